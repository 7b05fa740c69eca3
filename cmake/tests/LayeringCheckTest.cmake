# The layering check on sources written for the purpose: each row is a folder, the include
# line of its source and whether the check refuses it.
# cmake -Dwork=<scratch folder> -P this.

set(rows
    "platform|#include \"Plugin/common/Cp932Text.h\"|refused"
    "platform|#  include <Plugin/Standard/GlyphOutline.h>|refused"
    "app|#include \"Plugin/Standard/StandardApi.h\"|refused"
    "pluginhost|#include \"Plugin/common/PluginFrame.h\"|refused"
    "platform|#include \"core/CadObject.h\"|refused"
    "core|#include \"platform/Dc.h\"|accepted"
    "platform|#include \"BrivelFaces.h\"|accepted"
    "platform|#include \"contract/BrivelFaces.h\"|refused"
    "core|#include \"BrivelPlugin.h\"|refused"
    "app|#include \"pluginhost/PluginManager.h\"|accepted")

file(MAKE_DIRECTORY ${work})
set(failures 0)
set(index 0)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 folder)
    list(GET fields 1 include)
    list(GET fields 2 expected)
    math(EXPR index "${index} + 1")
    set(source ${work}/Source${index}.cpp)
    file(WRITE ${source} "// A source of ${folder}.\n${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -Dfolder=${folder} -Dsource=${source} -P
                            ${CMAKE_CURRENT_LIST_DIR}/CheckSource.cmake
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE message)
    if(result EQUAL 0)
        set(outcome accepted)
    else()
        set(outcome refused)
    endif()
    if(NOT outcome STREQUAL expected)
        message(SEND_ERROR "${folder} with ${include}: ${outcome}, expected ${expected}\n${message}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
list(LENGTH rows count)
math(EXPR passed "${count} - ${failures}")
message("${passed} passed, ${failures} failed")
