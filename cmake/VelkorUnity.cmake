# Unity builds: the .cpp files of one folder are compiled in batches, each batch as one unit, so the Qt and standard
# headers are read once per batch instead of once per file. Batches never mix folders. In one unit a file that
# leaves a name, a using-directive or a macro at namespace scope reaches the files after it: scripts/unity_clashes
# names the two files and the name and fails (the CTest entry unity_clashes, and scripts/test before the build).
# Turn it off with -DVELKOR_UNITY=OFF to compile file by file.

option(VELKOR_UNITY "Compile the files of a folder in batches, each as one unit" ON)
# 24: a folder of up to 24 files is one unit, which reads its headers once; smaller batches cost a clean build more
# compiler time than they save in a rebuild after one edit.
set(VELKOR_UNITY_BATCH 24 CACHE STRING "How many .cpp files make one unit")

# Gives every .cpp of `sources` (absolute paths below the source root) a unity group named after its folder and
# batch, cut by the sorted order. Files marked SKIP_UNITY_BUILD_INCLUSION (velkor_optimise_in_debug) are still
# compiled alone. The batched files are listed on the target (VELKOR_BATCHED_SOURCES) and the target in the global
# VELKOR_BATCHED_TARGETS, so that the include check gives each of them a unit of its own
# (cmake/VelkorHeaderCheck.cmake).
function(velkor_unity target sources)
  if(NOT VELKOR_UNITY)
    return()
  endif()
  list(SORT sources)
  set(batched)
  foreach(source IN LISTS sources)
    get_source_file_property(header_only ${source} HEADER_FILE_ONLY)
    if(NOT source MATCHES "\\.cpp$" OR header_only)
      continue()
    endif()
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
    get_filename_component(folder ${path} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${VELKOR_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${key}_${batch}")
    list(APPEND batched ${source})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_property(TARGET ${target} PROPERTY VELKOR_BATCHED_SOURCES ${batched})
  set_property(GLOBAL APPEND PROPERTY VELKOR_BATCHED_TARGETS ${target})
  # A class of one file with a member of another file's file-local type is fine on its own; in a batch GCC
  # warns about every such member.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
