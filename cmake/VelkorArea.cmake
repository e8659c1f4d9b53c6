function(velkor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# Incremental builds miss the moc of a newly globbed Q_OBJECT header: the moc step only re-runs for files it has
# already seen. When the target's file list changes, its moc stamp is removed so the next build runs moc again.
function(velkor_rerun_moc_on_new_files target sources)
  string(REPLACE ";" "\n" listing "${sources}")
  set(list_file "${CMAKE_BINARY_DIR}/source_lists/${target}.txt")
  set(previous "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE "${list_file}" "${listing}\n")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# Compiles `sources` with optimisation in Debug builds too, each file on its own (outside the unity batches): code
# that tests run over thousands of simulated camera frames, which at -O0 holds the test run for minutes.
function(velkor_optimise_in_debug)
  if(MSVC)
    return()
  endif()
  set_source_files_properties(${ARGN} PROPERTIES
    COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
