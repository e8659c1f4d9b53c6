# Pictures and sounds are made at build time by asset_forge (tools/asset_forge) and join velkor_app as one Qt
# resource bundle under ":/assets/…". Nothing binary lives in the source tree.

file(GLOB VELKOR_FORGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/asset_forge/*.cpp ${CMAKE_SOURCE_DIR}/tools/asset_forge/*.h)
add_executable(asset_forge ${VELKOR_FORGE_SOURCES})
target_link_libraries(asset_forge PRIVATE Qt6::Core Qt6::Gui)
set_target_properties(asset_forge PROPERTIES AUTOMOC OFF AUTORCC OFF)
velkor_warnings(asset_forge)
velkor_unity(asset_forge "${VELKOR_FORGE_SOURCES}")
# The forge runs on every clean build; it is compiled with optimisation whatever the build type so that its
# pixel passes stay quick in Debug builds too.
if(NOT MSVC)
  target_compile_options(asset_forge PRIVATE -O2)
  target_compile_definitions(asset_forge PRIVATE QT_NO_DEBUG)
endif()

set(VELKOR_ASSET_OUT ${CMAKE_BINARY_DIR}/assets_out)
set(VELKOR_ASSET_QRC ${VELKOR_ASSET_OUT}/velkor_assets.qrc)
set(VELKOR_ASSET_RCC ${CMAKE_BINARY_DIR}/velkor_assets.rcc)

add_custom_command(
  OUTPUT ${VELKOR_ASSET_QRC}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:asset_forge> --out ${VELKOR_ASSET_OUT} --qrc ${VELKOR_ASSET_QRC}
  DEPENDS asset_forge
  COMMENT "Drawing pictures and making sounds"
  VERBATIM)

# A binary resource file, embedded below with .incbin: no multi-megabyte C++ array to compile.
add_custom_command(
  OUTPUT ${VELKOR_ASSET_RCC}
  COMMAND $<TARGET_FILE:Qt6::rcc> --binary --no-compress -o ${VELKOR_ASSET_RCC} ${VELKOR_ASSET_QRC}
  DEPENDS ${VELKOR_ASSET_QRC}
  COMMENT "Bundling assets"
  VERBATIM)
add_custom_target(velkor_asset_files DEPENDS ${VELKOR_ASSET_RCC})

set(VELKOR_ASSET_EMBED ${CMAKE_SOURCE_DIR}/tools/asset_forge/bundle/asset_bundle_embed.cpp)
add_library(velkor_asset_bundle OBJECT ${VELKOR_ASSET_EMBED})
target_link_libraries(velkor_asset_bundle PRIVATE Qt6::Core)
set_target_properties(velkor_asset_bundle PROPERTIES
  POSITION_INDEPENDENT_CODE ON AUTOMOC OFF
  # The object's content comes from the bundle, which a compiler cache cannot see.
  CXX_COMPILER_LAUNCHER "")
target_compile_definitions(velkor_asset_bundle PRIVATE VELKOR_ASSET_RCC_FILE="${VELKOR_ASSET_RCC}")
set_source_files_properties(${VELKOR_ASSET_EMBED} PROPERTIES OBJECT_DEPENDS ${VELKOR_ASSET_RCC})
add_dependencies(velkor_asset_bundle velkor_asset_files)
target_sources(velkor_app PRIVATE $<TARGET_OBJECTS:velkor_asset_bundle>)
add_dependencies(velkor_app velkor_asset_bundle)
