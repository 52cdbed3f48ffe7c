# Run by CTest before the tests (through a directory's TEST_INCLUDE_FILES): lists the tests of
# one GoogleTest binary and registers each test suite as one CTest test, so that a suite's
# cases share one process. Starting a test process (the sanitizers' set-up, loading the GL
# driver, the fixtures) costs far more than most cases; with a process per case it was most
# of the test run. A suite of more than kCasesPerTest cases is split into parts through the
# framework's own sharding, so the parallel run still has pieces small enough to spread; small
# suites are grouped up to the same size.
#
# Expects: TEST_BINARY, TEST_PREFIX (such as "core."), TEST_WORKING_DIRECTORY, TEST_ENVIRONMENT.

set(kCasesPerTest 24)

if(NOT EXISTS "${TEST_BINARY}")
  # Not built: one test that fails and says so, rather than silently running nothing.
  add_test("${TEST_PREFIX}NOT_BUILT" "${TEST_BINARY}")
  return()
endif()

execute_process(
  COMMAND "${TEST_BINARY}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
  RESULT_VARIABLE listResult
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listErrors)
if(NOT listResult EQUAL 0)
  # A binary that cannot even list its tests fails visibly as one test.
  add_test("${TEST_PREFIX}LIST_FAILED" "${TEST_BINARY}" --gtest_list_tests)
  set_tests_properties("${TEST_PREFIX}LIST_FAILED" PROPERTIES WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}")
  return()
endif()

# Suite lines start at the margin and end with '.' (a typed suite adds "  # TypeParam = ...");
# case lines are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# Any other line would mean cases that no registered test runs, so it fails as a test.
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("cases_${suite}" 0)
  elseif(line MATCHES "^  [A-Za-z_]" AND DEFINED suite)
    math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
  elseif(NOT line STREQUAL "")
    add_test("${TEST_PREFIX}UNREADABLE_LISTING" sh -c "echo \"unexpected line in the test listing: $0\" && exit 1"
             "${line}")
    return()
  endif()
endforeach()

# One CTest test running the cases of the filter's suites (a macro: the registration's check
# records add_test calls in this scope).
macro(add_suite_test name filter environment)
  add_test("${name}" "${TEST_BINARY}" "--gtest_filter=${filter}")
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}" ENVIRONMENT
                                            "${environment}")
endmacro()

# Small suites next to each other in the listing share a test while their cases together stay
# within kCasesPerTest: most suites hold a few cases, and their process starts were a third of
# the sanitizer pass's test time. The test's name joins the suites' names with '+'.
set(groupName "")
set(groupFilter "")
set(groupCases 0)
macro(flush_group)
  if(groupCases GREATER 0)
    add_suite_test("${TEST_PREFIX}${groupName}" "${groupFilter}" "${TEST_ENVIRONMENT}")
  endif()
  set(groupName "")
  set(groupFilter "")
  set(groupCases 0)
endmacro()

foreach(suite IN LISTS suites)
  set(count "${cases_${suite}}")
  if(count EQUAL 0)
    continue()
  endif()
  # A parameterised suite's name carries its instance ("Sizes/ScreenSmokeTest"); the test
  # name keeps it, with '/' read as the separator it is.
  if(count GREATER kCasesPerTest)
    math(EXPR parts "(${count} + ${kCasesPerTest} - 1) / ${kCasesPerTest}")
    math(EXPR lastPart "${parts} - 1")
    foreach(part RANGE ${lastPart})
      math(EXPR shown "${part} + 1")
      add_suite_test("${TEST_PREFIX}${suite}.part${shown}of${parts}" "${suite}.*"
                     "${TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${parts};GTEST_SHARD_INDEX=${part}")
    endforeach()
    continue()
  endif()
  math(EXPR together "${groupCases} + ${count}")
  if(together GREATER kCasesPerTest)
    flush_group()
  endif()
  if(groupCases EQUAL 0)
    set(groupName "${suite}")
    set(groupFilter "${suite}.*")
  else()
    string(APPEND groupName "+${suite}")
    string(APPEND groupFilter ":${suite}.*")
  endif()
  math(EXPR groupCases "${groupCases} + ${count}")
endforeach()
flush_group()
