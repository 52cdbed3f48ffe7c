# Runs scripts/bench.sh (SCRIPT) over two benchmark programs already built, the fixture (PROGRAM)
# as "bench_first" and as "bench_second" (which has one benchmark more), in WORK_DIR/bench: a
# filter that matches nothing in any program fails the script, named; one that matches in one
# program only passes; a program that fails is named at the end with what it named.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/bench")
foreach(name bench_first bench_second)
  file(CREATE_LINK "${PROGRAM}" "${WORK_DIR}/bench/${name}" SYMBOLIC)
endforeach()

function(run_script status output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HARBOUR_BUILD=${WORK_DIR} bash ${SCRIPT} ${ARGN} --harbour_runs=1
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${status} "${code}" PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_in output)
  foreach(expected ${ARGN})
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "no \"${expected}\" in:\n${output}")
    endif()
  endforeach()
endfunction()

run_script(status output --benchmark_filter=^BM_NoSuchBenchmark$)
if(status EQUAL 0)
  message(FATAL_ERROR "a filter matching nothing passed:\n${output}")
endif()
expect_in("${output}" "bench_first: no benchmark matches the filter '^BM_NoSuchBenchmark$'"
          "bench_second: no benchmark matches the filter '^BM_NoSuchBenchmark$'" "bench.sh: failed:"
          "the filter '^BM_NoSuchBenchmark$' matches no benchmark of any program")

run_script(status output --benchmark_filter=^BM_OnlyInTheSecondProgram)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a filter matching in one program failed:\n${output}")
endif()

# Each program's failure after its figures, then again in the script's last lines.
run_script(status output --benchmark_filter=^BM_ErrsAtOnce)
string(FIND "${output}" "bench.sh: failed:" summary)
if(status EQUAL 0 OR summary EQUAL -1)
  message(FATAL_ERROR "an erring benchmark passed:\n${output}")
endif()
string(SUBSTRING "${output}" ${summary} -1 last)
expect_in("${last}" "bench_first (status 1)" "bench_first: FAILED: BM_ErrsAtOnce/iterations:10: the work went wrong"
          "bench_second (status 1)" "bench_second: FAILED: BM_ErrsAtOnce/iterations:10: the work went wrong")
