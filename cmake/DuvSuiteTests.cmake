# Run by ctest (see duv_test in DuvHelpers.cmake) when a test program is newer than its
# list: registers one test per suite of the program, run as one process with a filter.
# A process per case would spend more on starting Qt than most cases spend on testing.
# Inputs: TEST_EXECUTABLE, WORKING_DIR, CTEST_FILE, TEST_LABEL, TEST_TIMEOUT, SOURCE_DIR.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 30
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_errors}")
endif()

set(_properties " LABELS [==[${TEST_LABEL}]==] TIMEOUT ${TEST_TIMEOUT} ENVIRONMENT"
  " [==[QT_QPA_PLATFORM=offscreen;DUV_SOURCE_DIR=${SOURCE_DIR}]==]")
string(CONCAT _properties ${_properties})

set(_script "")
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # Suites start the line and end in a dot ("Suite." or "Codes/Suite.  # TypeParam…");
  # their cases follow, indented.
  if(_line MATCHES "^([^ #]+)\\.( |$)")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _script
      "add_test([=[${_suite}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
      "set_tests_properties([=[${_suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      "${_properties})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${_script}")
