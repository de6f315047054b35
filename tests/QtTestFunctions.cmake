# Read by ctest before it runs anything (a TEST_INCLUDE_FILES script): one test entry per
# function of a Qt Test executable, so that each function runs in a process of its own and
# fails on its own. The executable's function list is asked for again only after a rebuild.
#
# Set by the include file that calls this: QT_TEST_NAME, QT_TEST_EXECUTABLE, QT_TEST_TIMEOUT,
# QT_TEST_LABELS, QT_TEST_ENVIRONMENT (a list), QT_TEST_CMAKE (the cmake program).

if(NOT EXISTS "${QT_TEST_EXECUTABLE}")
  add_test("${QT_TEST_NAME}_NOT_BUILT" "${QT_TEST_NAME}_NOT_BUILT")
  return()
endif()

set(list_file "${QT_TEST_EXECUTABLE}.functions")
if(NOT EXISTS "${list_file}" OR "${QT_TEST_EXECUTABLE}" IS_NEWER_THAN "${list_file}")
  execute_process(
    COMMAND "${QT_TEST_CMAKE}" -E env QT_QPA_PLATFORM=offscreen "${QT_TEST_EXECUTABLE}" -functions
    OUTPUT_VARIABLE listed
    ERROR_QUIET
    RESULT_VARIABLE rc
    TIMEOUT 60)
  if(NOT rc EQUAL 0)
    # Still one entry, which runs the whole executable and shows why it failed.
    add_test("${QT_TEST_NAME}" "${QT_TEST_EXECUTABLE}")
    set_tests_properties("${QT_TEST_NAME}" PROPERTIES
      TIMEOUT "${QT_TEST_TIMEOUT}" LABELS "${QT_TEST_LABELS}" ENVIRONMENT "${QT_TEST_ENVIRONMENT}")
    return()
  endif()
  file(WRITE "${list_file}" "${listed}")
endif()

file(STRINGS "${list_file}" functions REGEX "^[A-Za-z_][A-Za-z0-9_]*\\(\\)$")
foreach(line IN LISTS functions)
  string(REGEX REPLACE "\\(\\)$" "" function "${line}")
  set(name "${QT_TEST_NAME}.${function}")
  add_test("${name}" "${QT_TEST_EXECUTABLE}" "${function}")
  set_tests_properties("${name}" PROPERTIES
    TIMEOUT "${QT_TEST_TIMEOUT}"
    LABELS "${QT_TEST_LABELS}"
    ENVIRONMENT "${QT_TEST_ENVIRONMENT}")
endforeach()
