# Runs the suite registration over stub test binaries (shell scripts printing a listing) with
# add_test and set_tests_properties recording what they are given, and compares the record.
# Run as: cmake -D WORK=<scratch folder> -P RegisterTestSuitesCheck.cmake

set(recorded "")
function(add_test name)
  set(line "test ${name}:")
  foreach(argument IN LISTS ARGN)
    string(APPEND line " ${argument}")
  endforeach()
  set(recorded "${recorded}${line}\n" PARENT_SCOPE)
endfunction()
function(set_tests_properties name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "ENVIRONMENT" ${ARGN})
  set(recorded "${recorded}props ${name}: dir=${ARG_WORKING_DIRECTORY} env=${ARG_ENVIRONMENT}\n" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# register(<listing text> <exit status>) writes the stub and runs the registration on it.
macro(register listing status)
  file(WRITE "${WORK}/stub_tests" "#!/bin/sh\ncat <<'END'\n${listing}END\nexit ${status}\n")
  file(CHMOD "${WORK}/stub_tests" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(recorded "")
  set(TEST_BINARY "${WORK}/stub_tests")
  set(TEST_PREFIX "area.")
  set(TEST_WORKING_DIRECTORY "${WORK}")
  set(TEST_ENVIRONMENT "FIXTURES=/f")
  include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/RegisterTestSuites.cmake")
endmacro()

macro(expect label expected)
  if(NOT recorded STREQUAL "${expected}")
    string(APPEND failures "${label}:\n--- expected\n${expected}--- got\n${recorded}")
  endif()
endmacro()

# Plain, typed and parameterised suites run together while their cases fit one test; an
# empty suite adds nothing.
register("Plain.\n  One\n  Two\nTyped/0.  # TypeParam = int\n  Case\nSizes/Param.\n  Shows/0  # GetParam() = 1\nEmpty.\n" 0)
expect("suites" "test area.Plain+Typed/0+Sizes/Param: ${WORK}/stub_tests --gtest_filter=Plain.*:Typed/0.*:Sizes/Param.*
props area.Plain+Typed/0+Sizes/Param: dir=${WORK} env=FIXTURES=/f
")

# A suite that would take a group past 24 cases starts the next one; 24 fit one test.
set(listing "")
foreach(suite IN ITEMS Ten:10 Fourteen:14 Twelve:12)
  string(REPLACE ":" ";" pair "${suite}")
  list(GET pair 0 name)
  list(GET pair 1 count)
  string(APPEND listing "${name}.\n")
  foreach(n RANGE 1 ${count})
    string(APPEND listing "  Case${n}\n")
  endforeach()
endforeach()
register("${listing}" 0)
expect("groups" "test area.Ten+Fourteen: ${WORK}/stub_tests --gtest_filter=Ten.*:Fourteen.*
props area.Ten+Fourteen: dir=${WORK} env=FIXTURES=/f
test area.Twelve: ${WORK}/stub_tests --gtest_filter=Twelve.*
props area.Twelve: dir=${WORK} env=FIXTURES=/f
")

# 25 cases are more than one test takes: two parts through the framework's sharding.
set(big "Big.\n")
foreach(n RANGE 1 25)
  string(APPEND big "  Case${n}\n")
endforeach()
register("${big}" 0)
expect("parts" "test area.Big.part1of2: ${WORK}/stub_tests --gtest_filter=Big.*
props area.Big.part1of2: dir=${WORK} env=FIXTURES=/f;GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=0
test area.Big.part2of2: ${WORK}/stub_tests --gtest_filter=Big.*
props area.Big.part2of2: dir=${WORK} env=FIXTURES=/f;GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=1
")

# What would leave cases unrun fails as a test of its own: a line the listing should not
# have, a binary that cannot list, a binary that is not there.
register("Plain.\n  One\nsome log line\n" 0)
expect("stray line" "test area.UNREADABLE_LISTING: sh -c echo \"unexpected line in the test listing: $0\" && exit 1 some log line
")
register("Plain.\n  One\n" 3)
expect("lister fails" "test area.LIST_FAILED: ${WORK}/stub_tests --gtest_list_tests
props area.LIST_FAILED: dir=${WORK} env=
")
file(REMOVE "${WORK}/stub_tests")
set(recorded "")
set(TEST_BINARY "${WORK}/stub_tests")
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/RegisterTestSuites.cmake")
expect("not built" "test area.NOT_BUILT: ${WORK}/stub_tests
")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "suite registration: every case passed")
