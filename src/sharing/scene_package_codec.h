#pragma once

// The scene package codec: packing a library stage into ".vkscene" bytes, opening a package file, installing a
// read package into this installation, copying a picked picture into the image library, and the check every
// picture goes through. Each runs on a worker thread and completes on the caller's thread; failures arrive as
// exceptions: FormatError with the Polish text to show, or the file system's own error.
//
// The codec keeps nothing between calls.

#include "calibration/scene_visual_settings.h"
#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "sharing/imported_scene_package.h"
#include "sharing/scene_package_catalog.h"
#include "targets/stage_configuration.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

class ScenePackageCodec {
public:
    // The package bytes of `stage`, whose indexes point into `catalog`.
    static QCoro::Task<QByteArray> encode(StageConfiguration stage, ScenePackageCatalog catalog,
                                          std::optional<SceneVisualSettings> visualSettings);

    // Writes package bytes to `file` through a temporary file renamed over it, so that a failed write leaves
    // whatever file was there untouched. The temporaries that killed saves left beside packages in that folder
    // go with it.
    static QCoro::Task<WriteResult> save(QString file, QByteArray bytes);

    // The root object of the package file, after its size, stream, format and version checks.
    static QCoro::Task<Json> read(QString file);

    // Checks a read package against `catalog` and writes its images to a new folder under
    // "<storageFolder>/imported-scenes"; the stage takes `name`.
    static QCoro::Task<ImportedScenePackage> install(Json root, ScenePackageCatalog catalog, QString storageFolder,
                                                     QString name);
    // Removes what installs and picture copies killed part way left under "<storageFolder>/imported-scenes" and
    // "<storageFolder>/library-images" (the next start does).
    static QCoro::Task<int> removeInstallLeftovers(QString storageFolder);

    // Copies a picked picture into a new folder under "<storageFolder>/library-images" and gives the copy's path.
    static QCoro::Task<QString> copyImageToLibrary(QString file, QString storageFolder);

    // Completes when the bytes are an acceptable picture for a scene.
    static QCoro::Task<> validateImage(QByteArray bytes);
};

} // namespace velkor
