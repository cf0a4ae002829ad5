# One static library per folder of src/. A folder links the folders below it
# PRIVATE, so the link graph is the architecture (ARCHITECTURE.md) and its
# only statement: the build writes, for every folder, the folders its target
# links (PUBLIC or PRIVATE) to ${PROJECT_BINARY_DIR}/layers.txt, one line
# `folder: dependency...`, and scripts/check-layers.sh holds the include lines
# to that file.
#
#   kerovane_layer(<folder> [DEPENDS <folders below>...] [LIBRARIES <external targets>...])
#
# Every folder sees the source root as its include root and links `common`
# PUBLIC: its JSON type is in every interface.
#
# ui, shell and cli make their own targets (Qt's, an executable) and name
# them with kerovane_layer_target(<folder> <target>). kerovane_core only
# groups the core for the programs on top: it is no folder, and linking it
# allows no include.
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
  kerovane_layer_target(${folder} ${target})
endfunction()

function(kerovane_layer_target folder target)
  set_property(GLOBAL APPEND PROPERTY KEROVANE_LAYER_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY KEROVANE_LAYER_TARGET_${folder} ${target})
endfunction()

# The links are read when the build files are generated, so a
# target_link_libraries anywhere in the project, even after the folder's own
# CMakeLists.txt, is in the file; the call waits for the last folder to be
# named.
function(_kerovane_write_layers)
  get_property(folders GLOBAL PROPERTY KEROVANE_LAYER_FOLDERS)
  set(content "")
  foreach(folder IN LISTS folders)
    get_property(target GLOBAL PROPERTY KEROVANE_LAYER_TARGET_${folder})
    string(APPEND content "${folder}:")
    foreach(other IN LISTS folders)
      get_property(other_target GLOBAL PROPERTY KEROVANE_LAYER_TARGET_${other})
      string(APPEND content "$<$<IN_LIST:${other_target},$<TARGET_PROPERTY:${target},LINK_LIBRARIES>>: ${other}>")
    endforeach()
    string(APPEND content "\n")
  endforeach()
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/layers.txt" CONTENT "${content}")
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _kerovane_write_layers)
