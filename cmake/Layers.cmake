# One static library per folder of src/. A folder links the folders below it
# PRIVATE, so the link graph is the architecture (ARCHITECTURE.md);
# scripts/check-layers.sh holds the include lines to the same rule.
#
#   kerovane_layer(<folder> [DEPENDS <folders below>...] [LIBRARIES <external targets>...])
#
# Every folder sees the source root as its include root and links `common`
# PUBLIC: its JSON type is in every interface.
function(kerovane_layer folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  set(target kerovane_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  if(NOT folder STREQUAL "common")
    target_link_libraries(${target} PUBLIC kerovane_common)
  endif()
  target_link_libraries(${target} PRIVATE kerovane_warnings ${ARG_LIBRARIES})
  foreach(dependency IN LISTS ARG_DEPENDS)
    target_link_libraries(${target} PRIVATE kerovane_${dependency})
  endforeach()
endfunction()
