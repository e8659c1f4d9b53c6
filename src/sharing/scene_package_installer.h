#pragma once

// Taking a read scene package into this installation: every value it holds is checked against the package's
// limits and this installation's catalogue, its images are written to a new "scene-…" folder under
// "imported-scenes", and its portable settings turn back into catalogue indexes. The package never names a file:
// the background and custom targets always point at the images written here.

#include "sharing/imported_scene_package.h"
#include "sharing/scene_package_catalog.h"

#include "platform/json_io.h"

#include <QString>

namespace velkor {

// The name of every installed package's folder begins with this.
inline constexpr const char *installedSceneFolderPrefix = "scene-";

// Throws FormatError with its user text for a package this installation cannot take, the stage readers' own
// errors for values of the wrong type, and file system errors as they are. After a failure no folder of the
// package is left behind.
ImportedScenePackage installScenePackage(const Json &root, const ScenePackageCatalog &catalog,
                                         const QString &storageFolder, const QString &name);

// Removes the folders of installs that were killed part way from "<storageFolder>/imported-scenes": those still
// under their temporary name, and complete ones whose stage never reached the stage library
// (removeUnusedSceneFolders). Gives the number removed.
int removeLeftoverSceneInstalls(const QString &storageFolder);

} // namespace velkor
