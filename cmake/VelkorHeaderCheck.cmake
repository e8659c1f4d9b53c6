# The include check: every project header, and every .cpp that a unity batch compiles, also has a unit of its own
# (header_check/<path>.cpp below the build folder). In a batch, a file that leans on an include it lacks still
# compiles whenever an earlier file of the batch included it, and breaks later in another file when the batch
# changes (batches are cut by index: a new file moves others across an edge); compiled alone here, it fails under
# its own name. A header's unit includes it twice, so a header without `#pragma once` fails too.
#
# The units are left out of the default build: alone, each one reads Qt again, a few CPU-seconds apiece.
# scripts/header_check builds the units of the files a change may have broken (header_check/<target>.objects map
# the units to their objects); the target velkor_header_check builds them all.

function(velkor_include_check_target target)
  # No debug information: the objects are never linked.
  target_compile_options(${target} PRIVATE -g0)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/header_check/${target}.objects
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
  if(NOT TARGET velkor_header_check)
    add_custom_target(velkor_header_check)
  endif()
  add_dependencies(velkor_header_check ${target})
endfunction()

#   velkor_header_check(<target> <linked target> <include root> <headers...>)
#
# makes the object library <target> with one unit for each header, which includes it twice by its path below
# <include root> and sees what <linked target> sees (its include folders, definitions and options).
function(velkor_header_check target linked root)
  set(units)
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH included ${root} ${header})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
    set(unit ${CMAKE_BINARY_DIR}/header_check/${path}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${included}\"\n#include \"${included}\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${units})
  target_link_libraries(${target} PRIVATE ${linked})
  # Compiled as they are: no moc of their own (the headers' moc runs in the targets that build them), no batches.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
  velkor_warnings(${target})
  velkor_include_check_target(${target})
endfunction()

#   velkor_source_check(<prefix>)
#
# makes, for each target that velkor_unity batched (all of them made by now), the object library
# <prefix>_<target> with one unit for each of its batched .cpp files, which includes the file and is compiled as
# the target compiles it (its include folders, definitions and options, its own and those it links). A file that
# two targets batch (a fuzz target's sources are the library's too) gets one unit, from the first.
function(velkor_source_check prefix)
  get_property(batched_targets GLOBAL PROPERTY VELKOR_BATCHED_TARGETS)
  foreach(batched IN LISTS batched_targets)
    get_target_property(sources ${batched} VELKOR_BATCHED_SOURCES)
    set(units)
    foreach(source IN LISTS sources)
      # Compiled alone by the build itself.
      get_source_file_property(alone ${source} TARGET_DIRECTORY ${batched} SKIP_UNITY_BUILD_INCLUSION)
      file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${source})
      get_property(made GLOBAL PROPERTY "velkor_source_unit:${path}")
      if(alone OR made)
        continue()
      endif()
      set_property(GLOBAL PROPERTY "velkor_source_unit:${path}" ON)
      set(unit ${CMAKE_BINARY_DIR}/header_check/${path}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${source}\"\n" @ONLY)
      list(APPEND units ${unit})
    endforeach()
    if(NOT units)
      continue()
    endif()
    set(target ${prefix}_${batched})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${units})
    # The target's properties read through its links: Qt's include folders and definitions come with them.
    set_target_properties(${target} PROPERTIES
      INCLUDE_DIRECTORIES "$<TARGET_PROPERTY:${batched},INCLUDE_DIRECTORIES>"
      COMPILE_DEFINITIONS "$<TARGET_PROPERTY:${batched},COMPILE_DEFINITIONS>"
      COMPILE_OPTIONS "$<TARGET_PROPERTY:${batched},COMPILE_OPTIONS>"
      POSITION_INDEPENDENT_CODE ON
      AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
    # What the target generates before it compiles (the literal catalogue's getters) is there first.
    add_dependencies(${target} ${batched})
    velkor_include_check_target(${target})
  endforeach()
endfunction()
