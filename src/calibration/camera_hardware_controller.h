#pragma once

// The camera's own image properties (exposure, gain, white balance, focus, zoom, …) over the camera-controls
// channel: reads them from the camera in use, writes the user's changes, remembers the values per camera and
// scene and puts them back whenever the camera or the scene changes.
//
// Channel calls run one after another in a queue. Every new camera, forgotten camera, scene change, connect
// and refresh takes a new generation number; a request whose number is no longer current when its turn comes,
// or when an answer arrives, stops without changing anything. While a request is queued or in flight the
// controller is busy, and laser hits are dropped, since a property change disturbs the picture.

#include "calibration/camera_hardware_control.h"
#include "calibration/camera_hardware_settings_store.h"
#include "platform/method_channel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class CameraHardwareController : public QObject {
    Q_OBJECT

public:
    // One channel call: the reply, or a thrown failure.
    using Invoke = std::function<QCoro::Task<ChannelReply>(QString method, ChannelValue arguments)>;

    static inline const QString channelName = QStringLiteral("velkor/camera_controls");
    static inline const QString geometryReason =
        QStringLiteral("Zmieniono zbliżenie kamery. Powtórz kalibrację QR.");
    // The status after disconnect without a reason: the home screen has no camera to offer.
    static inline const QString noWorkingCameraStatus = QStringLiteral("Wybierz działającą kamerę.");

    // The program's controller over the program's channel; created on first use.
    static CameraHardwareController &instance();
    // Calls of `channel`.
    static Invoke channelInvoke(MethodChannel channel);

    // A separate controller (tests): without `invoke` it calls the program's channel, without `settingsFile` it
    // keeps the values in the settings file in its default place.
    explicit CameraHardwareController(Invoke invoke = {}, QString settingsFile = {}, QObject *parent = nullptr);
    ~CameraHardwareController() override;

    // What a changed geometry property (zoom) does; by default it invalidates the calibration.
    void setOnGeometryChanged(std::function<void()> reaction) { m_onGeometryChanged = std::move(reaction); }

    const std::optional<QString> &deviceId() const { return m_deviceId; }
    const std::optional<QString> &sceneKey() const { return m_sceneKey; }
    const QString &deviceName() const { return m_deviceName; }
    const QString &status() const { return m_status; }
    bool busy() const { return m_busy; }
    // Disconnected without a reason: the home screen has no camera to offer, so no frame will come.
    bool hasNoCamera() const { return !m_deviceId && m_status == noWorkingCameraStatus; }
    const QList<CameraHardwareControl> &controls() const { return m_controls; }
    quint64 generation() const { return m_generation; }
    const std::optional<QString> &connectedDevice() const { return m_connectedDevice; }

    // The control with this id (a later duplicate wins).
    std::optional<CameraHardwareControl> byId(const QString &id) const;
    // Whether the user may change the control now: it must be writable, and white balance, focus and exposure
    // time only while their automatic mode is off.
    bool canWrite(const CameraHardwareControl &control) const;
    // The values worth remembering: every control that can be written now and does not move the picture.
    CameraHardwareValues remembered() const;

    // The camera is about to be configured: a new one forgets the old one's properties and makes the controller
    // busy until connect reads them.
    void preparingCamera(const QString &deviceId, const QString &deviceName);
    // The camera runs: reads its properties and restores the remembered values, once per camera unless
    // `restart`. Completes when that request has run.
    QCoro::Task<> connect(QString deviceId, QString deviceName, bool restart);
    // No camera in use (any camera, or only `expectedDevice`); `reason` becomes the status.
    void disconnect(std::optional<QString> expectedDevice = std::nullopt,
                    std::optional<QString> reason = std::nullopt);
    // A scene became active, or none: restores its values (the camera's baseline for none or for a scene without
    // values of its own) on the camera in use. Completes when that request has run.
    QCoro::Task<> activateScene(std::optional<QString> sceneKey);
    // Reads the properties again.
    void refresh();
    // Writes one value, when the controller is idle and the control takes it.
    void setValue(const QString &controlId, std::int64_t value);

signals:
    void changed();

private:
    struct Request {
        quint64 generation = 0;
        bool restore = false;
        std::optional<QString> controlId; // a write when set
        std::int64_t value = 0;
        QString deviceId;
        std::optional<QString> sceneKey;
    };
    struct Completion;
    struct CompletionAwaiter;
    struct Pending {
        Request request;
        std::shared_ptr<Completion> done;
    };

    QCoro::Task<> enqueue(quint64 generation, bool restore, std::optional<QString> controlId = std::nullopt,
                          std::int64_t value = 0);
    QCoro::Task<> drain();
    QCoro::Task<> run(Request request);
    QCoro::Task<> restore(Request request);
    // Takes a successful reply for `deviceId`, or throws the failure it stands for.
    void accept(const ChannelReply &reply, const QString &deviceId);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    void notify() { emit changed(); }

    Invoke m_invoke;
    QString m_settingsFile; // empty: the default one
    std::function<void()> m_onGeometryChanged;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_sceneKey;
    QString m_deviceName;
    QString m_status;
    bool m_busy = false;
    QList<CameraHardwareControl> m_controls;
    quint64 m_generation = 0;
    std::optional<QString> m_connectedDevice;
    std::deque<Pending> m_queue;
    bool m_draining = false;
};

} // namespace velkor
