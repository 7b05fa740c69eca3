# The subsystem folders from the bottom layer up: a folder's sources may include headers of
# its own folder and of the folders before it, never of one after it.
set(BRIVEL_LAYERS platform core shapes tools pluginhost app)

# Stops the configuration when a source of the folder includes a header of a higher layer,
# so that an include across the layering fails to build.
function(brivel_check_layering folder sources)
    list(FIND BRIVEL_LAYERS ${folder} position)
    if(position LESS 0)
        return()
    endif()
    list(SUBLIST BRIVEL_LAYERS ${position} -1 higher)
    list(REMOVE_AT higher 0)
    if(NOT higher)
        return()
    endif()
    list(JOIN higher "|" alternatives)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} wrong REGEX "^[ \t]*#[ \t]*include[ \t]+\"(${alternatives})/")
        if(wrong)
            message(FATAL_ERROR "${source} includes a header of a higher layer: ${wrong}")
        endif()
    endforeach()
endfunction()

# Each subsystem is one static library made of the sources in its folder (tests excluded);
# the program and the tests link the same libraries. Link dependencies are stated here, and
# includes across the layering are refused by brivel_check_layering.
function(brivel_subsystem_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER sources EXCLUDE REGEX "/tests/")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    brivel_check_layering(${folder} "${sources}")
    list(FILTER sources INCLUDE REGEX "\\.(cpp|qrc)$")
    if(sources)
        add_library(${name} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} ${scope} ${ARG_DEPS})
endfunction()

# One GoogleTest executable per subsystem from the files in its tests/ folder.
function(brivel_subsystem_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    if(NOT BRIVEL_TESTS)
        return()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Qt6::Test
                          Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE
        BRIVEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
