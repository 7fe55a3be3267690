# Plays the autopilot from a fresh data folder and checks what the levels left behind.
#   cmake -DGAME=... -DCONTENT=... -DBUILD_LIST=... -DDATA_DIR=... -DLEVELS=N -DCOMPLETED=N
#         [-DFAIL=KIND -DFAIL_LEVEL=N -DCAUSE=TEXT] [-DKEYS=ON] -P run_autopilot.cmake
# KEYS: the screens' and dialogs' buttons pressed by the keys, never tapped.
# Levels 1 to COMPLETED must each complete exactly once, XP growing by 500 and unlockLevel by
# one each time; with FAIL, level FAIL_LEVEL must then end in one failure dialog of that kind,
# one Level_Fail event with its number, the one log line "Level failed: TEXT" and neither XP nor
# an unlock.
file(REMOVE_RECURSE "${DATA_DIR}")
set(command "${GAME}" --headless --autopilot --autopilot-levels ${LEVELS} --seed 5
    --content "${CONTENT}" --build-list "${BUILD_LIST}" --data-dir "${DATA_DIR}")
if(FAIL)
  list(APPEND command --autopilot-fail ${FAIL})
endif()
if(KEYS)
  list(APPEND command --autopilot-keys)
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "autopilot: [^\n]*" progress "${out}")
list(JOIN progress "\n" progress_text)
message(STATUS "${progress_text}\n${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the autopilot run ended with ${result}")
endif()

function(expect_count regex wanted what)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found count)
  if(NOT count EQUAL wanted)
    message(FATAL_ERROR "expected ${wanted} ${what}, found ${count}")
  endif()
endfunction()

set(events_file "${DATA_DIR}/events.jsonl")
set(events "")
if(EXISTS "${events_file}")
  file(READ "${events_file}" events)
endif()

set(text "${events}")
expect_count("\"Level_Complete[0-9]+\"" ${COMPLETED} "Level_Complete events")
set(xp 0)
if(COMPLETED GREATER 0)
  foreach(level RANGE 1 ${COMPLETED})
    math(EXPR xp "${level} * 500")
    math(EXPR unlock "${level} + 1")
    set(text "${events}")
    expect_count("\"Level_Complete${level}\"" 1 "Level_Complete${level} events")
    set(text "${out}")
    expect_count("autopilot: level ${level}: end dialogs: 1 complete, 0 failure, 0 time-up: XP ${xp}, unlockLevel ${unlock}\n"
                 1 "completions of level ${level} with XP ${xp} and unlockLevel ${unlock}")
  endforeach()
endif()

set(text "${events}")
if(NOT FAIL)
  expect_count("\"Level_Fail" 0 "Level_Fail events")
  set(text "${out}")
  expect_count("Level failed" 0 "failure log lines")
  expect_count("autopilot: done: ${COMPLETED} levels complete\n" 1 "closing lines")
  return()
endif()
expect_count("\"Level_Fail[0-9]+\"" 1 "Level_Fail events")
expect_count("\"Level_Fail${FAIL_LEVEL}\"" 1 "Level_Fail${FAIL_LEVEL} events")
set(text "${out}")
set(unlock ${FAIL_LEVEL})
if(FAIL STREQUAL "timeout")
  set(dialogs "0 complete, 0 failure, 1 time-up")
else()
  set(dialogs "0 complete, 1 failure, 0 time-up")
endif()
expect_count("autopilot: level ${FAIL_LEVEL}: started, XP ${xp}, unlockLevel ${unlock}\n" 1
             "starts of level ${FAIL_LEVEL}")
expect_count("autopilot: level ${FAIL_LEVEL}: end dialogs: ${dialogs}: XP ${xp}, unlockLevel ${unlock}\n"
             1 "endings of level ${FAIL_LEVEL} with ${dialogs} and nothing gained")
expect_count("autopilot: done: level ${FAIL_LEVEL} failed as asked" 1 "closing lines")

# Another cause (the truck in the water instead of its cargo on the ground, a time-out on the way)
# would show the same dialog and event.
string(REGEX MATCHALL "Level failed[^\n]*" causes "${out}")
if(NOT causes STREQUAL "Level failed: ${CAUSE}")
  message(FATAL_ERROR "expected the one failure log line \"Level failed: ${CAUSE}\", found "
                      "\"${causes}\"")
endif()
