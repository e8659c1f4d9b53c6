#pragma once

// Answers "getControls" and "setControl" of the camera-controls channel over a property backend. Every call
// opens the camera named by "deviceId", answers and closes it again, so nothing is shared between calls.
// Failures are never error replies: they answer {"ok": false, "status": Polish text}. Only a method other than
// the two gets the not-implemented reply. Reply maps list their keys in ascending order.
//
// The handler blocks on the camera; the service runs it on a worker thread.

#include "platform/channel_value.h"
#include "platform/method_channel.h"
#include "runner/camera_controls_backend.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace velkor {

namespace cameraControlsText {
inline const QString chooseCamera = QStringLiteral("Wybierz kamerę.");
inline const QString cannotRead = QStringLiteral("Nie można odczytać ustawień wybranej kamery.");
inline const QString invalidValue = QStringLiteral("Nieprawidłowa wartość ustawienia.");
inline const QString unavailable = QStringLiteral("To ustawienie jest niedostępne lub sterowane automatycznie.");
inline const QString refused = QStringLiteral("Kamera odrzuciła zmianę ustawienia.");
inline const QString noControls = QStringLiteral("Kamera nie udostępnia regulacji obrazu.");
} // namespace cameraControlsText

// {"ok": false, "status": text}
ChannelMap cameraErrorResult(const QString &status);

// The string under `key`, else the empty string.
QString readStringArgument(const ChannelMap &arguments, QStringView key);

// The controls map: every table row the session answers consistently, read now.
ChannelMap readCameraControls(CameraPropertySession &session, const CameraPropertyBackend &backend,
                              const QString &deviceKey);

// Sets one control and answers the controls map read afresh, or an error map.
ChannelMap writeCameraControl(CameraPropertySession &session, const CameraPropertyBackend &backend,
                              const QString &deviceKey, const QString &controlId, std::int64_t value);

class CameraControlsHandler {
public:
    explicit CameraControlsHandler(std::shared_ptr<CameraPropertyBackend> backend);

    ChannelReply handle(const MethodCall &call) const;

private:
    std::shared_ptr<CameraPropertyBackend> m_backend;
};

} // namespace velkor
