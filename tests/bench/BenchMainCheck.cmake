# Runs the failing benchmark fixture (PROGRAM) through the benchmark main: every benchmark that
# erred, in whichever round or repetition, is named and the program fails; with only the sound
# ones (one of them repeated, in a ratio) it passes.

function(run_fixture status output)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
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
