# Unity builds: the .cpp files of one folder are compiled in batches, each batch as one unit, so the Qt and standard
# headers are read once per batch instead of once per file. Batches never mix folders; a file that leaves a name,
# a using-directive or a macro to another file of its folder is kept apart from it in another lane, which
# scripts/unity_lanes finds on every configure (and the test unity_clashes fails, naming the files and the name).
# Turn it off with -DVELKOR_UNITY=OFF to compile file by file.

option(VELKOR_UNITY "Compile the files of a folder in batches, each as one unit" ON)
# 24: a folder of up to 24 files of a lane is one unit, which reads its headers once; smaller batches cost a clean
# build more compiler time than they save in a rebuild after one edit.
set(VELKOR_UNITY_BATCH 24 CACHE STRING "How many .cpp files make one unit")

set(VELKOR_UNITY_LANE_COUNT 0)
if(VELKOR_UNITY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/unity_lanes ${CMAKE_BINARY_DIR}/unity_lanes.cmake
    RESULT_VARIABLE lanes_status)
  if(NOT lanes_status EQUAL 0)
    message(FATAL_ERROR "scripts/unity_lanes failed")
  endif()
  include(${CMAKE_BINARY_DIR}/unity_lanes.cmake)
  if(VELKOR_UNITY_LANE_COUNT GREATER 0)
    message(WARNING "Some .cpp files are kept out of their folder's unit: scripts/unity_lanes --clashes says which "
                    "and why (the CTest entry unity_clashes fails until they may share it)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/unity_lanes)
endif()
if(VELKOR_UNITY_LANE_COUNT GREATER 0)
  foreach(lane RANGE 1 ${VELKOR_UNITY_LANE_COUNT})
    foreach(path IN LISTS VELKOR_UNITY_LANE_${lane})
      set_property(GLOBAL PROPERTY "velkor_unity_lane:${path}" ${lane})
    endforeach()
  endforeach()
endif()

# Gives every .cpp of `sources` (absolute paths below the source root) a unity group named after its folder, lane
# and batch. Files marked SKIP_UNITY_BUILD_INCLUSION (velkor_optimise_in_debug) are still compiled alone.
function(velkor_unity target sources)
  if(NOT VELKOR_UNITY)
    return()
  endif()
  list(SORT sources)
  foreach(source IN LISTS sources)
    get_source_file_property(header_only ${source} HEADER_FILE_ONLY)
    if(NOT source MATCHES "\\.cpp$" OR header_only)
      continue()
    endif()
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    get_filename_component(folder ${path} DIRECTORY)
    get_property(lane GLOBAL PROPERTY "velkor_unity_lane:${path}")
    if(NOT lane)
      set(lane 0)
    endif()
    string(MAKE_C_IDENTIFIER "${folder}_${lane}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${VELKOR_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${key}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A class of one file with a member of another file's file-local type is fine on its own; in a batch GCC
  # warns about every such member.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
