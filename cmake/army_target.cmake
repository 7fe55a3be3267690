# Settings every target of our own gets; third-party headers are included as system headers
# by their imported targets, so these warnings never fire on them.
function(army_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  army_private_areas(${target})
endfunction()

# The repository root is every target's include folder, so the detail/ headers keep themselves
# private: each refuses to compile unless its area's definition is set. A target gets the
# definitions of the folder it is defined in, and they are set nowhere else:
#   platform/AREA, tests/platform/AREA   ARMY_INSIDE_PLATFORM_AREA, for platform/AREA/detail/
#                                        (platform/services/ads: ARMY_INSIDE_PLATFORM_SERVICES_ADS)
#   under platform/, app/, tests/platform/   ARMY_INSIDE_PLATFORM, for platform/core/detail/
# A detail header that admits a friend names the friend's definition in its guard.
function(army_private_areas target)
  get_target_property(folder ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
  set(areas "")
  if(folder MATCHES "^(platform|app|tests/platform)(/|$)")
    list(APPEND areas platform)
  endif()
  if(folder MATCHES "^(tests/)?(platform/.+)$")
    list(APPEND areas ${CMAKE_MATCH_2})
  endif()
  foreach(area IN LISTS areas)
    string(TOUPPER "ARMY_INSIDE_${area}" definition)
    string(REPLACE "/" "_" definition ${definition})
    target_compile_definitions(${target} PRIVATE ${definition})
  endforeach()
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
