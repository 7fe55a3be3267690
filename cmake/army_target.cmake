# Settings every target of our own gets; third-party headers are included as system headers
# by their imported targets, so these warnings never fire on them.
function(army_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
