# Settings every target of our own gets; third-party headers are included as system headers
# by their imported targets, so these warnings never fire on them.
function(army_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Libraries whose components (or script commands) register themselves when the program starts.
# Nothing names a registration, so a plain static link would drop it. Libraries link one
# another plainly; each executable and test calls army_link_components(), which loads every
# library declared here whole.
function(army_component_library target)
  set_property(GLOBAL APPEND PROPERTY ARMY_COMPONENT_LIBRARIES ${target})
endfunction()

function(army_link_components target)
  get_property(libraries GLOBAL PROPERTY ARMY_COMPONENT_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libraries})
  set(archives "")
  foreach(library IN LISTS libraries)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  # Before the program's own objects and libraries: every member is loaded, and the symbols
  # they need are found in the libraries that follow on the command line.
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives}
                      "LINKER:--no-whole-archive")
endfunction()
