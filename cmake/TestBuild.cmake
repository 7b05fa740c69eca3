# What keeps the sanitizer builds (the test build and the ThreadSanitizer build) short on the
# two cores CI has: scripts/configure-test-build.sh and tsan.sh turn these on.

# Compile options of the test executables' own sources, after the build type's flags. The test
# build compiles them unoptimised: a test's code runs once per case, while optimising it costs
# more than half of a test source's compile time under the sanitizers. The libraries under test
# keep the build type's optimisation, so the tests and the fuzz targets run as fast as before.
set(BRIVEL_TEST_SOURCE_OPTIONS "" CACHE STRING
    "Compile options of the test executables' own sources (for example -O0)")

# The unity build (CMAKE_UNITY_BUILD) compiles the sources of a library in batches, one compiler
# run per batch, which spares parsing the same headers again for each source. A batch is one
# translation unit, so two sources of a library must not both define a name at file scope (a
# constant, a helper in an unnamed namespace), and no source may use a Qt keyword (slots) as a
# name after another has included Qt. The sources that do are compiled alone; so are the
# libraries where most sources do, and those whose parts are linked apart (a fuzz target links
# the DXF reader without the import that calls the program). The test executables are not
# batched: their sources share helpers' names too often, and they are compiled unoptimised.
set(BRIVEL_UNITY_ALONE_SOURCES
    platform/MetafileDc.cpp
    core/ExprEvaluator.cpp
    core/Undo.cpp
    shapes/CircleDimension.cpp
    shapes/CircleShape.cpp
    shapes/DimensionStyle.cpp
    shapes/HatchStyle.cpp
    shapes/LabelShape.cpp
    shapes/MultiTextShape.cpp
    shapes/PolygonShape.cpp
    shapes/ShapeStyleMenu.cpp
    shapes/SizeShape.cpp
    tools/CircleTool.cpp
    tools/SelectToolCommands.cpp
    tools/SizeTool.cpp
    app/BrivelDocDispatch.cpp
    app/BrivelDocFile.cpp
    app/BrivelDocParts.cpp
    app/BrivelDocSettings.cpp
    app/BrivelDocSwitches.cpp
    app/MainFrame.cpp
    app/MessageBox.cpp
    app/OverviewView.cpp
    app/PaneToolBar.cpp
    app/PrintBWDialog.cpp
    app/SelectDialogs.cpp
    app/SnapSetupDialog.cpp
    app/TabFrame.cpp
    Plugin/Spindra/SpindraFrame.cpp
    Plugin/Wendric/CorvaneWriter.cpp)
set(BRIVEL_UNITY_OFF_TARGETS brivel_standard brivel_pallomar brivel_tomberl)

# Applies the above to the targets defined below the given directory.
function(brivel_test_build_settings directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        brivel_test_build_settings(${subdirectory})
    endforeach()
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        if(target MATCHES "^(.+_tests|thread_tests)$")
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
            target_compile_options(${target} PRIVATE ${BRIVEL_TEST_SOURCE_OPTIONS})
        elseif(target IN_LIST BRIVEL_UNITY_OFF_TARGETS)
            set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
        endif()
    endforeach()
    if(directory STREQUAL PROJECT_SOURCE_DIR AND CMAKE_UNITY_BUILD)
        foreach(source IN LISTS BRIVEL_UNITY_ALONE_SOURCES)
            get_filename_component(folder ${PROJECT_SOURCE_DIR}/${source} DIRECTORY)
            set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} DIRECTORY ${folder}
                                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endforeach()
    endif()
endfunction()
