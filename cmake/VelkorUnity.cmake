# Unity builds: the .cpp files of one folder are compiled in batches, each batch as one unit, so the Qt and standard
# headers are read once per batch instead of once per file. Batches never mix folders; files that share a
# file-local name with another file of their folder are kept apart (cmake/VelkorUnityLanes.cmake, written by
# scripts/unity_lanes). Turn it off with -DVELKOR_UNITY=OFF to compile file by file.

option(VELKOR_UNITY "Compile the files of a folder in batches, each as one unit" ON)
set(VELKOR_UNITY_BATCH 12 CACHE STRING "How many .cpp files make one unit")

include(${CMAKE_CURRENT_LIST_DIR}/VelkorUnityLanes.cmake)
set(VELKOR_UNITY_LANE_OF "")
foreach(lane RANGE 1 ${VELKOR_UNITY_LANE_COUNT})
  foreach(path IN LISTS VELKOR_UNITY_LANE_${lane})
    set_property(GLOBAL PROPERTY "velkor_unity_lane:${path}" ${lane})
  endforeach()
endforeach()

# Gives every .cpp of `sources` (absolute paths below the source root) a unity group named after its folder, lane
# and batch. Files with their own compile options are left out by CMake and compiled alone.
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
