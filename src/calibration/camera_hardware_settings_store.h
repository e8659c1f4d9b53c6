#pragma once

// The camera properties the user left, per camera and per scene, in ".velkor/camera_hardware_settings.json"
// of the calibration folder:
//     {device key: {"baseline": {property id: int}, "scenes": {scene key: {property id: int}}}}
// "baseline" holds the camera's own values from the first time its properties were restored. Keys this store
// does not know are kept as they are. Every operation reads the file afresh, changes it and writes it back
// through a temporary sibling; operations run one at a time on the file's write chain, and a failed one does not
// stop the next. A file that cannot be read, or a device or scenes entry that is not an object where one is
// written, is moved aside ("<name>.bad-<stamp>") and the operation goes on with what could be read, so that one
// broken file never blocks the camera.

#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace velkor {

class WriteChain;

// Property id to value, in order.
using CameraHardwareValues = QList<std::pair<QString, std::int64_t>>;

class CameraHardwareSettingsStore {
public:
    using Value = CameraHardwareValues;
    using Loaded = CameraHardwareValues;

    // The settings file, looked up on every call.
    static QString defaultFile();

    // The values of camera `deviceId` for `sceneKey`, or without a scene the camera's baseline. `cameraNow` is
    // what the camera holds now: the first load for a camera records it as the baseline, in the same job as the
    // read, so that no second load can record another. `file` replaces the default location (tests).
    CameraHardwareSettingsStore(QString deviceId, std::optional<QString> sceneKey, CameraHardwareValues cameraNow = {},
                                QString file = {});

    // The values to restore: the scene's stored values, else the camera's baseline (recording it first when the
    // camera has none). Throws when the file cannot be written.
    QCoro::Task<CameraHardwareValues> load() const;
    // Stores `values` as the scene's values on the camera. A store without a scene refuses: only the first load
    // records a baseline. Neither uses the store after its wait: the store may be destroyed meanwhile.
    QCoro::Task<WriteResult> save(CameraHardwareValues values) const;

    // The file's write chain, shared by every store object on the file and living as long as the process.
    WriteChain &writes() const;

private:
    QString file() const;

    QString m_deviceId;
    std::optional<QString> m_sceneKey;
    CameraHardwareValues m_cameraNow;
    QString m_file;
};

static_assert(FileStore<CameraHardwareSettingsStore>);

} // namespace velkor
