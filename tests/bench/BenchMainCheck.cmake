# Runs the failing benchmark fixture (PROGRAM) through the benchmark main: every benchmark that
# erred, in whichever round or repetition, is named and the program fails; with only the sound
# ones (one of them repeated, in a ratio) it passes, also when asked for aggregates alone; a
# ratio is judged on the median of its rounds' own ratios, and the check's share on the median
# of its rounds quiet and loaded. WORK_DIR takes a result file.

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
        "FAILED: round 1 of BM_ErrsInAFreshProcess/iterations:10 and BM_Measures/iterations:10 in a fresh process failed"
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
set(expected "ratio set times +1\\.00x  \\(wall time; judged on the median of 3 rounds' ratios; rounds from 0\\.33x to 3\\.00x; best BM_OursAtSetTimes 1\\.000 ms / BM_PeerAtSetTimes 3\\.000 ms in one round, first 0\\.33x\\)")
if(NOT status EQUAL 0 OR NOT output MATCHES "${expected}")
  message(FATAL_ERROR "no \"${expected}\" in:\n${output}")
endif()

# The check's share: the median of its rounds (not their first), quiet and again while one
# process per processor streams through the caches, the loaded share above the most failing the
# program; no streaming process outlives its rounds.
run_fixture(status output --harbour_runs=1 --benchmark_filter=^BM_CheckShareOfSetTimes)
foreach(expected
        "check of a reply at set times over its parse \\(this thread's processor time, the median of 21 rounds\\): 0\\.300x as the machine was \\(load average [0-9.]+\\), 0\\.600x with [1-9][0-9]* processes streaming through the caches"
        "FAILED: the check of a reply at set times took 0\\.60x its parse with the caches loaded"
        "check of a reply at set times over its parse \\(this thread's processor time\\): 0\\.3 x its parse \\(goal\\) = 85\\.71% of its 0\\.35 x its parse \\(goal\\), judged on the median of 21 rounds' shares\n")
  if(status EQUAL 0 OR NOT output MATCHES "${expected}")
    message(FATAL_ERROR "no \"${expected}\" in:\n${output}")
  endif()
endforeach()
if(output MATCHES "as the machine was \\(this thread|outlived its rounds")
  message(FATAL_ERROR "the quiet share failed, or the cache load outlived its rounds:\n${output}")
endif()

# A cold figure is judged on the median of its runs (3 ms of 1, 5, 3, 2 and 4), with the median
# run's counters beside it.
run_fixture(status output --harbour_runs=5 --benchmark_filter=^BM_ColdAtSetTimes)
set(expected "cold at set times: 3\\.000 ms of wall time = 30\\.00% of its 0\\.01 s slot, judged on the median of 5 runs \\(best 1\\.000 ms, first 1\\.000 ms\\); the median run's set_ms 3\n")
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
