# Run by ctest before the tests (the test executable's include file): lists the cases of one
# GoogleTest executable and adds one test per suite that runs exactly the listed cases of that
# suite in one process. Each case still reports on its own in the suite's XML report under
# REPORT_DIR; a process per suite rather than per case spares the start-up of the sanitizers
# and of Qt, which costs more than most cases.
#
# Expects EXECUTABLE, FILTER (a GoogleTest filter, may be empty), TIMEOUT, REPORT_DIR and
# PROPERTIES (a list of property names and values for every suite's test).

if(NOT EXISTS "${EXECUTABLE}")
    add_test("${EXECUTABLE}_NOT_BUILT" "${EXECUTABLE}_NOT_BUILT")
    return()
endif()

set(list_arguments --gtest_list_tests)
if(FILTER)
    list(APPEND list_arguments "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${EXECUTABLE}" ${list_arguments} TIMEOUT ${TIMEOUT}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} cannot list its tests (${result}):\n${listing}\n${errors}")
endif()

# The listing: a suite line "Suite." (a comment may follow) and its cases indented below it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(cases_${suite})
    elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED suite)
        list(APPEND cases_${suite} "${suite}.${CMAKE_MATCH_1}")
    endif()
endforeach()

get_filename_component(program "${EXECUTABLE}" NAME)
foreach(suite IN LISTS suites)
    list(JOIN cases_${suite} ":" cases)
    string(REPLACE "/" "_" report "${suite}")
    add_test("${suite}" "${EXECUTABLE}" "--gtest_filter=${cases}"
             "--gtest_output=xml:${REPORT_DIR}/${program}/${report}.xml")
    set_tests_properties("${suite}" PROPERTIES ${PROPERTIES})
endforeach()
