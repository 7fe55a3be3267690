# Two autopilot runs with the same seed from fresh data folders print the same log, line for line.
#   cmake -DGAME=... -DCONTENT=... -DBUILD_LIST=... -DDATA_DIR=... -P same_seed.cmake
foreach(run a b)
  file(REMOVE_RECURSE "${DATA_DIR}-${run}")
  execute_process(
    COMMAND "${GAME}" --headless --autopilot --autopilot-levels 5 --seed 11 --content "${CONTENT}"
            --build-list "${BUILD_LIST}" --data-dir "${DATA_DIR}-${run}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out_${run} ERROR_VARIABLE err)
  message(STATUS "run ${run}: ${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${result}")
  endif()
endforeach()
if(NOT out_a STREQUAL out_b)
  file(WRITE "${DATA_DIR}-a.log" "${out_a}")
  file(WRITE "${DATA_DIR}-b.log" "${out_b}")
  message(FATAL_ERROR "the two runs differ: compare ${DATA_DIR}-a.log and ${DATA_DIR}-b.log")
endif()
string(REGEX MATCHALL "\n" lines "${out_a}")
list(LENGTH lines count)
message(STATUS "both runs printed the same ${count} lines")
