# The literal catalogue and the scene guide texts are data files; a small host tool turns them into C++ at build
# time (static texts and the catalogue's named getters), which joins velkor_app.

set(VELKOR_L10N_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src/l10n)
set(VELKOR_L10N_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(VELKOR_L10N_GENERATOR_SOURCE ${VELKOR_L10N_SOURCE_DIR}/generator/l10n_table_generator.cpp)

# The library globs every .cpp below src/; the tool has its own main() and is built from a copy instead.
set_source_files_properties(${VELKOR_L10N_GENERATOR_SOURCE} PROPERTIES HEADER_FILE_ONLY TRUE)
configure_file(${VELKOR_L10N_GENERATOR_SOURCE}
  ${CMAKE_BINARY_DIR}/l10n_generator/l10n_table_generator.cpp COPYONLY)
add_executable(velkor_l10n_generator ${CMAKE_BINARY_DIR}/l10n_generator/l10n_table_generator.cpp)
set_target_properties(velkor_l10n_generator PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

set(VELKOR_L10N_OUTPUTS
  ${VELKOR_L10N_GENERATED_DIR}/l10n/literal_catalogue_data.cpp
  ${VELKOR_L10N_GENERATED_DIR}/l10n/app_localizations_getters.inc)
add_custom_command(
  OUTPUT ${VELKOR_L10N_OUTPUTS}
  COMMAND velkor_l10n_generator
    ${VELKOR_L10N_SOURCE_DIR}/data/literal_catalogue.tsv
    ${VELKOR_L10N_SOURCE_DIR}/data/scene_guide_texts.tsv
    ${VELKOR_L10N_GENERATED_DIR}
  DEPENDS velkor_l10n_generator
    ${VELKOR_L10N_SOURCE_DIR}/data/literal_catalogue.tsv
    ${VELKOR_L10N_SOURCE_DIR}/data/scene_guide_texts.tsv
  COMMENT "Generating the literal catalogue"
  VERBATIM)

# velkor_app is defined after this file is included; attach the generated sources once it exists.
function(velkor_l10n_attach)
  target_sources(velkor_app PRIVATE ${VELKOR_L10N_OUTPUTS})
  target_include_directories(velkor_app PUBLIC ${VELKOR_L10N_GENERATED_DIR})
endfunction()
cmake_language(DEFER CALL velkor_l10n_attach)
