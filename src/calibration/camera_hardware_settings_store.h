#pragma once

// The camera properties the user left, per camera and per scene, in ".velkor/camera_hardware_settings.json"
// of the calibration folder:
//     {device key: {"baseline": {property id: int}, "scenes": {scene key: {property id: int}}}}
// "baseline" holds the camera's own values from the first time its properties were restored. Keys this store
// does not know are kept as they are. Every operation reads the file afresh, changes it and writes it back
// through a temporary sibling; operations run one at a time, and a failed one does not stop the next.

#include "platform/write_chain.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace velkor {

// Property id to value, in order.
using CameraHardwareValues = QList<std::pair<QString, std::int64_t>>;

class CameraHardwareSettingsStore {
public:
    // The settings file, looked up on every call.
    static QString defaultFile();
    // Content that is not a JSON object, or a device or scene entry that is not one where one is written.
    static inline const QString formatFailure = QStringLiteral("Nieprawidłowy zapis kamery");

    // `file` replaces the default location (tests).
    explicit CameraHardwareSettingsStore(QString file = {});

    // The values to restore on `deviceId` for `sceneKey`: the scene's stored values, else the camera's baseline.
    // The first call for a camera records `current` as its baseline. Throws on a file failure.
    QCoro::Task<CameraHardwareValues> settings(QString deviceId, std::optional<QString> sceneKey,
                                               CameraHardwareValues current);
    // Stores `current` as the scene's values on `deviceId`. Throws on a file failure.
    QCoro::Task<> save(QString deviceId, QString sceneKey, CameraHardwareValues current);

    WriteChain &writes() { return m_writes; }

private:
    QString file() const;

    QString m_file;
    WriteChain m_writes;
};

} // namespace velkor
