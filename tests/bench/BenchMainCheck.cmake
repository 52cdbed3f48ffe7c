# Runs the failing benchmark fixture (PROGRAM) through the benchmark main: every benchmark that
# erred, in whichever round or repetition, is named and the program fails; with only the sound
# ones (one of them repeated, in a ratio) it passes, also when asked for aggregates alone, and a
# ratio is judged on the median of its rounds' own ratios. WORK_DIR takes a result file.

# ARGN: the fixture's arguments, after "ENV VAR=VALUE" to run it with that in its environment.
function(run_fixture status output)
  set(command ${PROGRAM} ${ARGN})
  if(ARGV2 STREQUAL "ENV")
    list(REMOVE_AT command 1 2)
    set(command ${CMAKE_COMMAND} -E env ${ARGV3} ${command})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status} "${code}" PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

run_fixture(status output --harbour_runs=2)
if(status EQUAL 0)
  message(FATAL_ERROR "the fixture passed with erring benchmarks:\n${output}")
endif()
foreach(expected
        "FAILED: BM_ErrsAtOnce/iterations:10: the work went wrong"
        "FAILED: BM_ErrsInALaterRound/iterations:10: the second run went wrong"
        "FAILED: BM_ErrsInAFreshProcess/iterations:10: the fresh process's run went wrong"
        "FAILED: round 1 of BM_Measures/iterations:10 and BM_ErrsInAFreshProcess/iterations:10 in a fresh process failed"
        "FAILED: BM_ErrsInOneRepetition/iterations:10/repeats:3: the second repetition went wrong"
        "FAILED: BM_ReportsAggregatesOnly/iterations:10/repeats:3: reported by its aggregates alone")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no \"${expected}\" in:\n${output}")
  endif()
endforeach()
string(FIND "${output}" "FAILED: BM_Measures" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the sound benchmark was named as failed:\n${output}")
endif()

run_fixture(status output --harbour_runs=2 --benchmark_filter=^BM_Measures)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture failed with only its sound benchmarks:\n${output}")
endif()

# A ratio is judged on the median of its rounds' own ratios (1/3, 3 and 1), not on the round in
# which the peer was slowed most; the best and the first stand beside it.
run_fixture(status output --harbour_runs=3 --benchmark_filter=AtSetTimes)
set(expected "ratio set times +1\\.00x  \\(wall time; judged on the median of 3 rounds' ratios; best 0\\.33x of BM_OursAtSetTimes 1\\.000 ms / BM_PeerAtSetTimes 3\\.000 ms in one round, first 0\\.33x\\)")
if(NOT status EQUAL 0 OR NOT output MATCHES "${expected}")
  message(FATAL_ERROR "no \"${expected}\" in:\n${output}")
endif()

# Aggregates alone asked for on the command line or in the environment, not declared: the sound
# benchmarks pass and an erring repetition is still named.
foreach(asked "--benchmark_report_aggregates_only=true" "--benchmark_display_aggregates_only=true"
        "--benchmark_report_aggregates_only" "ENV;BENCHMARK_REPORT_AGGREGATES_ONLY=yes")
  run_fixture(status output ${asked} --harbour_runs=2 --benchmark_filter=^BM_Measures)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the fixture failed with only its sound benchmarks and ${asked}:\n${output}")
  endif()
  run_fixture(status output ${asked} --harbour_runs=2 --benchmark_filter=^BM_ErrsInOneRepetition)
  string(FIND "${output}" "FAILED: BM_ErrsInOneRepetition/iterations:10/repeats:3: the second repetition went wrong" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "with ${asked} the erring repetition was not named:\n${output}")
  endif()
endforeach()

# The result file asked for aggregates alone holds a repeated benchmark's aggregates, no repetition.
set(file "${WORK_DIR}/aggregates-only.json")
file(REMOVE "${file}")
run_fixture(status output --benchmark_report_aggregates_only=true --benchmark_out=${file}
            --benchmark_filter=^BM_Measures)
if(NOT status EQUAL 0 OR NOT EXISTS "${file}")
  message(FATAL_ERROR "the fixture failed writing aggregates alone:\n${output}")
endif()
file(READ "${file}" written)
file(REMOVE "${file}")
if(NOT written MATCHES "\"BM_MeasuresRepeatedly/iterations:10/repeats:3_median\""
   OR written MATCHES "\"name\": \"BM_MeasuresRepeatedly/iterations:10/repeats:3\",")
  message(FATAL_ERROR "the result file is not of aggregates alone:\n${written}")
endif()
