# Runs a scenario script through the game with a fresh data folder, then checks that the run
# wrote the analytics event EVENT exactly once.
#   cmake -DGAME=... -DCONTENT=... -DDATA_DIR=... -DSCRIPT=... -DEVENT=... -P run_with_event.cmake
file(REMOVE_RECURSE "${DATA_DIR}")
execute_process(
  COMMAND "${GAME}" --headless --seed 3 --content "${CONTENT}" --data-dir "${DATA_DIR}"
          --script "${SCRIPT}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the script run ended with ${result}")
endif()
set(events_file "${DATA_DIR}/events.jsonl")
if(NOT EXISTS "${events_file}")
  message(FATAL_ERROR "no analytics events were written: ${events_file} is missing")
endif()
file(STRINGS "${events_file}" events)
file(STRINGS "${events_file}" matching REGEX "^\\{\"name\":\"${EVENT}\",")
list(LENGTH matching found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "expected one analytics event ${EVENT}, found ${found} in: ${events}")
endif()
message(STATUS "analytics: ${matching}")
