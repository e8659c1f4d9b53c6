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
    // The settings file, looked up on every call.
    static QString defaultFile();
    // `file` replaces the default location (tests).
    explicit CameraHardwareSettingsStore(QString file = {});

    // The values to restore on `deviceId` for `sceneKey`: the scene's stored values, else the camera's baseline.
    // The first call for a camera records `current` as its baseline. Throws when the file cannot be written.
    QCoro::Task<CameraHardwareValues> settings(QString deviceId, std::optional<QString> sceneKey,
                                               CameraHardwareValues current);
    // Stores `current` as the scene's values on `deviceId`. Throws when the file cannot be written.
    // Neither uses the store after its wait: the store may be destroyed meanwhile.
    QCoro::Task<> save(QString deviceId, QString sceneKey, CameraHardwareValues current);

    // The file's write chain, shared by every store object on the file and living as long as the process.
    WriteChain &writes() const;

private:
    QString file() const;

    QString m_file;
};

} // namespace velkor
