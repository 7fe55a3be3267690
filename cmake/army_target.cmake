# Settings every target of our own gets; third-party headers are included as system headers
# by their imported targets, so these warnings never fire on them.
function(army_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Libraries whose components (or script commands) register themselves when the program starts.
# Nothing names a registration, so a plain static link would drop it. Libraries link one
# another plainly; each executable and test calls army_link_components(), which loads the
# component libraries it uses whole.
function(army_component_library target)
  set_property(GLOBAL APPEND PROPERTY ARMY_COMPONENT_LIBRARIES ${target})
endfunction()

# The component libraries among the given libraries and everything they link. Only our own
# targets defined before the call are followed.
function(army_component_closure out)
  get_property(components GLOBAL PROPERTY ARMY_COMPONENT_LIBRARIES)
  set(pending ${ARGN})
  set(seen "")
  set(found "")
  while(pending)
    list(POP_FRONT pending library)
    if(NOT TARGET ${library} OR library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    if(library IN_LIST components)
      list(APPEND found ${library})
    endif()
    get_target_property(imported ${library} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${library} LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# army_link_components(target [LIBRARIES...]): loads whole the component libraries that the given
# libraries are or link; with no libraries, every component library declared so far.
function(army_link_components target)
  if(ARGN)
    army_component_closure(libraries ${ARGN})
  else()
    get_property(libraries GLOBAL PROPERTY ARMY_COMPONENT_LIBRARIES)
  endif()
  if(NOT libraries)
    return()
  endif()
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
