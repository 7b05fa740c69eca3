# How a plug-in library is built: a module "<Name>.so" in bin/plugin beside the program that
# sees only the public plug-in header (and the plug-ins' common code), resolves the CC_*
# functions from the program when it is loaded, and exports nothing but OnInitPlugin and
# OnExitPlugin. GEOMETRY compiles the plug-in geometry library in. OUTPUT_DIRECTORY builds a
# module for the tests instead, into that folder: the program neither loads nor depends on it.
set(BRIVEL_PLUGIN_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/PluginExports.map)

function(brivel_add_plugin name)
    cmake_parse_arguments(ARG "GEOMETRY" "OUTPUT_DIRECTORY" "SOURCES" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${BRIVEL_CONTRACT_DIR})
    target_link_libraries(${name} PRIVATE brivel_plugin_common)
    if(ARG_GEOMETRY)
        target_link_libraries(${name} PRIVATE brivel_plugin_geometry)
    endif()
    # The version script makes every symbol but the two entry points local, whatever a source
    # or a library compiled in declares.
    target_link_options(${name} PRIVATE
        "LINKER:--version-script=${BRIVEL_PLUGIN_EXPORT_MAP}")
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" AUTOMOC OFF
                          LINK_DEPENDS ${BRIVEL_PLUGIN_EXPORT_MAP})
    if(ARG_OUTPUT_DIRECTORY)
        set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
        return()
    endif()
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${BRIVEL_PLUGIN_DIR})
    # Building the program builds the plug-ins it loads.
    if(TARGET brivel)
        add_dependencies(brivel ${name})
    endif()
    set_property(GLOBAL APPEND PROPERTY BRIVEL_PLUGINS ${name})
endfunction()

# The application's tests load built plug-ins from the plug-in folder; those resolve the CC_*
# functions from the test executable as they do from the program.
if(TARGET app_tests)
    set_target_properties(app_tests PROPERTIES ENABLE_EXPORTS ON)
    target_compile_definitions(app_tests PRIVATE BRIVEL_PLUGIN_OUTPUT_DIR="${BRIVEL_PLUGIN_DIR}")
endif()
