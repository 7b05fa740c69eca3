include(${CMAKE_CURRENT_LIST_DIR}/Layering.cmake)

# The plug-in contract: the one folder of headers that plug-ins see, the ground floor below
# every layer. It includes nothing of the project; the layers and the plug-ins include its
# headers by their bare names. BrivelTypes.h holds the values, codes and records that the
# program and the plug-ins share, BrivelFaces.h the installed fonts that stand in for the
# drawings' face names; the contract's other headers declare the host's exported functions
# and the plug-in messages, and below the plug-in host nobody includes them.
set(BRIVEL_CONTRACT_DIR ${PROJECT_SOURCE_DIR}/contract)
set(BRIVEL_PLUGIN_SOURCE_DIR ${PROJECT_SOURCE_DIR}/Plugin)
add_library(brivel_contract INTERFACE)
target_include_directories(brivel_contract INTERFACE ${BRIVEL_CONTRACT_DIR})

# Stops the configuration when a contract header includes anything but another contract
# header or a standard header, so that the contract stays free of host dependencies.
function(brivel_check_contract)
    file(GLOB headers ${BRIVEL_CONTRACT_DIR}/*.h)
    foreach(header IN LISTS headers)
        file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(line IN LISTS includes)
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]+\"Brivel[A-Za-z]*\\.h\"")
                message(FATAL_ERROR "${header} includes more than the contract: ${line}")
            endif()
        endforeach()
    endforeach()
endfunction()
brivel_check_contract()

# Stops the configuration when a source of a stand-alone library (sxf) includes anything but
# its own headers and standard headers: such a library knows nothing of the program.
function(brivel_check_standalone folder sources)
    brivel_refuse_includes("${sources}" "\"[^\"]*/" "of ${folder} includes a header of another folder")
    brivel_refuse_includes("${sources}" "<Q" "of ${folder} includes Qt")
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
    if(NOT BRIVEL_TESTS OR BRIVEL_TSAN)
        return()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT sources)
        return()
    endif()
    cmake_path(IS_PREFIX BRIVEL_PLUGIN_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR} in_plugins)
    if(NOT in_plugins)
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        brivel_refuse_plugin_includes(${folder} "${sources}")
    endif()
    add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock Qt6::Test
                          Qt6::Widgets)
    target_compile_definitions(${name} PRIVATE
        BRIVEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    brivel_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds the cases of a GoogleTest executable to ctest, with gtest_discover_tests' arguments.
# With BRIVEL_TESTS_BY_SUITE each suite is one test, run in one process (see
# SuiteTests.cmake); otherwise each case is one test, which a single case can be picked by.
function(brivel_discover_tests target)
    if(NOT BRIVEL_TESTS_BY_SUITE)
        gtest_discover_tests(${target} ${ARGN})
        return()
    endif()
    cmake_parse_arguments(ARG "" "TEST_FILTER;DISCOVERY_TIMEOUT;DISCOVERY_MODE" "PROPERTIES"
                          ${ARGN})
    if(NOT ARG_DISCOVERY_TIMEOUT)
        set(ARG_DISCOVERY_TIMEOUT 120)
    endif()
    # One include file per call: an executable may be listed twice with different filters.
    get_property(calls TARGET ${target} PROPERTY BRIVEL_SUITE_LISTINGS)
    math(EXPR calls "0${calls} + 1")
    set_property(TARGET ${target} PROPERTY BRIVEL_SUITE_LISTINGS ${calls})
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${calls}.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(FILTER [==[${ARG_TEST_FILTER}]==])
set(TIMEOUT ${ARG_DISCOVERY_TIMEOUT})
set(REPORT_DIR [==[${CMAKE_BINARY_DIR}/test-reports]==])
set(PROPERTIES [==[${ARG_PROPERTIES}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Precompiles the headers that most sources include, once per target, for every target of
# several sources below the given directory. Not for core and the jw_cad plug-in: their sources
# name variables as Qt's keyword macros (slots), which the precompiled Qt headers would
# replace; nor for sxf, which knows nothing of Qt. Not with a compiler
# launcher such as ccache, which would then compile every source anew.
function(brivel_precompile_headers directory)
    if(CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
        return()
    endif()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        brivel_precompile_headers(${subdirectory})
    endforeach()
    if(directory MATCHES "/(core|sxf|Plugin/Quenby)$")
        return()
    endif()
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(sources ${target} SOURCES)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
           OR NOT sources)
            continue()
        endif()
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count LESS 4)
            continue()
        endif()
        if(target MATCHES "_tests$")
            target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/PrecompiledTests.h)
        else()
            target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
        endif()
    endforeach()
endfunction()

# The tests of the code that runs on several threads, in one executable for the
# ThreadSanitizer build, which builds nothing else: the thread pool, the page and the grid drawn
# in bands, and the shape index, whose trees are loaded side by side as a drawing is opened.
# Its tests carry the label "threads".
set(BRIVEL_THREAD_TEST_SOURCES
    platform/tests/SideBySideTest.cpp
    app/tests/BandDrawingTest.cpp
    app/tests/ShapeIndexTest.cpp)
# The index's edits and undo are searched on one thread: under ThreadSanitizer that test would
# take minutes and could find nothing.
set(BRIVEL_THREAD_TEST_FILTER "-IndexedSearch.AnswersAsTheWalkOfEveryShapeThroughEditsUndoAndRedo")

function(brivel_thread_tests)
    list(TRANSFORM BRIVEL_THREAD_TEST_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
    add_executable(thread_tests ${BRIVEL_THREAD_TEST_SOURCES}
                   ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_include_directories(thread_tests PRIVATE ${PROJECT_SOURCE_DIR}/app/tests)
    target_link_libraries(thread_tests PRIVATE brivel_app GTest::gtest GTest::gmock Qt6::Test
                          Qt6::Widgets)
    target_compile_definitions(thread_tests PRIVATE
        BRIVEL_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    set_target_properties(thread_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                  ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(thread_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        TEST_FILTER "${BRIVEL_THREAD_TEST_FILTER}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS threads)
endfunction()
