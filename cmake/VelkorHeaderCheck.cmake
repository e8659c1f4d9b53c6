# Every project header compiled alone, twice in one unit. In a unity batch a header that leans on an include it
# lacks still compiles whenever an earlier file of the batch included it, and breaks later in another file when the
# batch changes; compiled alone here, it fails under its own name (the unit is
# header_check/<path of the header>.cpp and holds nothing else). Included twice, a header without `#pragma once`
# fails too.
#
#   velkor_header_check(<target> <linked target> <include root> <headers...>)
#
# makes the object library <target> with one unit for each header, which includes it by its path below
# <include root> and sees what <linked target> sees (its include folders, definitions and options). The library is
# left out of the default build: alone, each header reads Qt again, a few CPU-seconds apiece. scripts/header_check
# builds the units of the headers a change may have broken (header_check/objects.txt maps the units to their
# objects); the target velkor_header_check builds them all.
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
  # No debug information: the objects are never linked.
  target_compile_options(${target} PRIVATE -g0)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/header_check/${target}.objects
       CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
  if(NOT TARGET velkor_header_check)
    add_custom_target(velkor_header_check)
  endif()
  add_dependencies(velkor_header_check ${target})
endfunction()
