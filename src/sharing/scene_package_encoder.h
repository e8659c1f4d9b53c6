#pragma once

// Writing a library stage as a scene package: the stage with its catalogue indexes made portable (distances in
// metres, options by name, target types as entries of the package), its background and custom target pictures
// as base64 images, each distinct picture once, all as gzip of compact JSON.

#include "calibration/scene_visual_settings.h"
#include "sharing/scene_package_catalog.h"
#include "targets/stage_configuration.h"

#include <QByteArray>

#include <optional>

namespace velkor {

// Throws FormatError with its user text for a stage that cannot be packed (an index outside the catalogue, a
// missing or unacceptable picture, a package over its limits).
QByteArray encodeScenePackage(const StageConfiguration &stage, const ScenePackageCatalog &catalog,
                              const std::optional<SceneVisualSettings> &visualSettings);

} // namespace velkor
