/*
 * Runs camera property requests one at a time and keeps the latest reply as the list of controls
 * offered to the user. Public calls update the device, scene and generation and then queue a
 * request; drain takes requests from the queue and run makes the channel call. accept replaces the
 * controls from the reply, after which run restores remembered values, saves the new ones or
 * reports a moved zoom. The controller may be destroyed during a wait, so drain, run and restore
 * hold a QPointer to it and test it before they touch members again.
 */
#include "calibration/camera_hardware_controller.h"

#include "calibration/camera_calibration.h"
#include "platform/async_flow.h"

#include <QPointer>

#include <algorithm>
#include <coroutine>
#include <stdexcept>
#include <utility>

namespace velkor {

namespace {

// Status texts stay in Polish here; the panel passes them through displayedNativeStatus when it
// shows them.
const QString chooseCamera = QStringLiteral("Wybierz kamerę.");
const QString readingCamera = QStringLiteral("Odczyt ustawień kamery…");
const QString cameraChanged = QStringLiteral("Zmieniła się wybrana kamera.");
const QString cameraRefused = QStringLiteral("Kamera odrzuciła ustawienie.");
const QString noAnswer = QStringLiteral("Brak odpowiedzi kamery.");
const QString notAvailable = QStringLiteral("Sterowanie ustawieniami tej kamery jest niedostępne.");
const QString readOrSaveFailed = QStringLiteral("Nie udało się odczytać lub zapisać ustawień kamery.");

// A reply that does not fit the request: wrong camera, refused, or no reply map.
class StateFailure : public std::runtime_error {
public:
    explicit StateFailure(QString message)
        : std::runtime_error(message.toStdString())
        , m_message(std::move(message))
    {
    }
    const QString &message() const { return m_message; }

private:
    // Kept beside what() so that run can put the text into m_status without converting it back
    // from std::string.
    QString m_message;
};

// The parameters are taken by value because they live in the coroutine frame: the caller's own
// arguments may be gone before the reply arrives.
QCoro::Task<ChannelReply> callChannel(MethodChannel channel, QString method, ChannelValue arguments)
{
    QCoro::Task<ChannelReply> reply = channel.invokeMethod(method, std::move(arguments));
    co_return co_await reply;
}

// Modes first, so that a mode restored to manual makes its dependent value writable for the ids after it.
bool isModeId(const QString &id)
{
    // Matches exposureMode, focusAuto and whiteBalanceAuto, the three ids that canWrite consults.
    return id == u"exposureMode" || id.endsWith(u"Auto");
}

ChannelValue writeArguments(const QString &deviceId, const QString &controlId, std::int64_t value)
{
    return ChannelMap{{QStringLiteral("deviceId"), deviceId},
                      {QStringLiteral("controlId"), controlId},
                      {QStringLiteral("value"), value}};
}

} // namespace

// The end of one queued request, for the caller that waits for it.
struct CameraHardwareController::Completion {
    // Covers a request that ends before its caller awaits it: await_ready then returns true and
    // the caller does not suspend.
    bool finished = false;
    std::coroutine_handle<> waiter;

    // Resumes the waiter on the spot, so the caller's code runs before drain takes the next
    // request. The handle is taken out first, so a second finish cannot resume it again.
    void finish()
    {
        finished = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

struct CameraHardwareController::CompletionAwaiter {
    // Shared with the queue entry, so the completion lives until both the waiter and the queue
    // have let go of it.
    std::shared_ptr<Completion> done;
    bool await_ready() const noexcept { return done->finished; }
    void await_suspend(std::coroutine_handle<> handle) { done->waiter = handle; }
    void await_resume() const noexcept {}
};

CameraHardwareController &CameraHardwareController::instance()
{
    static auto *controller = new CameraHardwareController();
    return *controller;
}

CameraHardwareController::Invoke CameraHardwareController::channelInvoke(MethodChannel channel)
{
    // The channel is captured by value, so the returned function does not depend on the caller's
    // object.
    return [channel](QString method, ChannelValue arguments) {
        return callChannel(channel, std::move(method), std::move(arguments));
    };
}

CameraHardwareController::CameraHardwareController(Invoke invoke, QString settingsFile, QObject *parent)
    : QObject(parent)
    , m_invoke(invoke ? std::move(invoke) : channelInvoke(MethodChannel(channelName)))
    , m_settingsFile(std::move(settingsFile))
    , m_onGeometryChanged([] { CameraCalibration::instance().run().invalidate(geometryReason); })
    , m_status(chooseCamera)
{
}

CameraHardwareController::~CameraHardwareController()
{
    // A request in flight stops at its next check; callers still waiting for queued ones are let go.
    ++m_generation;
    // The queue is moved out before the loop because finish runs the waiter at once, and a waiter
    // that calls back must not change the deque being walked.
    std::deque<Pending> queue = std::exchange(m_queue, {});
    for (Pending &pending : queue)
        pending.done->finish();
}

// Searches from the end and returns a copy, which stays valid when accept later replaces
// m_controls.
std::optional<CameraHardwareControl> CameraHardwareController::byId(const QString &id) const
{
    for (auto control = m_controls.crbegin(); control != m_controls.crend(); ++control) {
        if (control->id == id)
            return *control;
    }
    return std::nullopt;
}

bool CameraHardwareController::canWrite(const CameraHardwareControl &control) const
{
    if (!control.writable)
        return false;
    // A mode the camera does not report counts as off, so a focus control without focusAuto
    // depends on its writable flag alone.
    const auto automaticOn = [this](const QString &id) {
        const auto mode = byId(id);
        return mode && mode->value == 1;
    };
    if (control.id == u"whiteBalance" && automaticOn(QStringLiteral("whiteBalanceAuto")))
        return false;
    if (control.id == u"focus" && automaticOn(QStringLiteral("focusAuto")))
        return false;
    if (control.id == u"exposure") {
        // Here value 1 opens the control, while for the two modes above it locks it. Modes 1 and 4
        // allow a write, 2 does not, and without an exposureMode control the exposure stays
        // writable.
        if (const auto mode = byId(QStringLiteral("exposureMode")))
            return mode->value == 1 || mode->value == 4;
    }
    return true;
}

CameraHardwareValues CameraHardwareController::remembered() const
{
    CameraHardwareValues values;
    for (const CameraHardwareControl &control : m_controls) {
        if (control.geometry || !canWrite(control))
            continue;
        // A repeated id overwrites the earlier entry, so the last value wins as it does in byId
        // and the id appears once.
        const auto known = std::find_if(values.begin(), values.end(),
                                        [&](const auto &entry) { return entry.first == control.id; });
        if (known != values.end())
            known->second = control.value;
        else
            values.append({control.id, control.value});
    }
    return values;
}

void CameraHardwareController::preparingCamera(const QString &deviceId, const QString &deviceName)
{
    // connect calls this as well, so a repeat for the same device must leave its controls and
    // generation alone.
    if (m_deviceId == deviceId)
        return;
    ++m_generation;
    m_deviceId = deviceId;
    m_deviceName = deviceName;
    // Forgotten here so that the next connect does not take the new device for one already read.
    m_connectedDevice.reset();
    m_controls.clear();
    // Nothing is queued yet, so the flag stays set until a later request completes or disconnect
    // clears it.
    m_busy = true;
    m_status = readingCamera;
    notify();
}

QCoro::Task<> CameraHardwareController::connect(QString deviceId, QString deviceName, bool restart)
{
    preparingCamera(deviceId, deviceName);
    if (m_connectedDevice == deviceId && !restart)
        co_return;
    // Set before the read is answered, so a second connect for the same device returns at once
    // instead of queueing another read.
    m_connectedDevice = deviceId;
    ++m_generation;
    QCoro::Task<> request = enqueue(m_generation, true);
    co_await request;
}

void CameraHardwareController::disconnect(std::optional<QString> expectedDevice, std::optional<QString> reason)
{
    if (expectedDevice && expectedDevice != m_deviceId)
        return;
    // Queued requests stay in the queue but are now outdated: run leaves them at its first check
    // and drain still releases their waiters. As they do not touch m_busy, it is cleared here.
    // m_sceneKey is kept for the next camera.
    ++m_generation;
    m_deviceId.reset();
    m_connectedDevice.reset();
    m_deviceName.clear();
    m_controls.clear();
    m_busy = false;
    m_status = reason ? *reason : noWorkingCameraStatus;
    notify();
}

QCoro::Task<> CameraHardwareController::activateScene(std::optional<QString> sceneKey)
{
    if (m_sceneKey == sceneKey)
        co_return;
    // Stored even without a camera, so that the request of a later connect carries this scene.
    m_sceneKey = sceneKey;
    ++m_generation;
    if (!m_deviceId)
        co_return;
    QCoro::Task<> request = enqueue(m_generation, true);
    co_await request;
}

void CameraHardwareController::refresh()
{
    ++m_generation;
    // Without restore the camera's present values are shown as they are and nothing is written
    // back.
    runDetached(enqueue(m_generation, false), QStringLiteral("camera hardware refresh"));
}

void CameraHardwareController::setValue(const QString &controlId, std::int64_t value)
{
    // enqueue sets m_busy before it first suspends, so a second change made before the answer is
    // dropped here.
    if (m_busy)
        return;
    const auto control = byId(controlId);
    if (!control || !canWrite(*control) || !control->accepts(value))
        return;
    // Under the current generation: any newer camera, scene or read makes this write void.
    runDetached(enqueue(m_generation, false, controlId, value), QStringLiteral("camera hardware write"));
}

QCoro::Task<> CameraHardwareController::enqueue(quint64 generation, bool restore, std::optional<QString> controlId,
                                                std::int64_t value)
{
    if (!m_deviceId)
        co_return;
    m_busy = true;
    notify();
    auto done = std::make_shared<Completion>();
    // Device and scene are copied now, so a request that waits keeps the ones it was made for.
    Request request{generation, restore, std::move(controlId), value, *m_deviceId, m_sceneKey};
    m_queue.push_back(Pending{std::move(request), done});
    // One drain serves the whole queue; a second one would let two channel calls overlap.
    if (!m_draining) {
        m_draining = true;
        runDetached(drain(), QStringLiteral("camera hardware queue"));
    }
    CompletionAwaiter awaiter{done}; // named: see async_flow.h on GCC 12
    // No member is used after this point, because the waiter may be resumed by the destructor.
    co_await awaiter;
}

QCoro::Task<> CameraHardwareController::drain()
{
    QPointer<CameraHardwareController> self(this);
    co_await nextTurn(); // the caller finishes its own state change first
    // self is tested first, since the controller may have gone while a job ran or a waiter was
    // resumed.
    while (self && !m_queue.empty()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        QCoro::Task<> job = run(next.request);
        co_await job;
        // Reached for outdated and failed requests too, so their callers do not wait forever.
        next.done->finish();
    }
    if (self)
        m_draining = false;
}

QCoro::Task<> CameraHardwareController::run(Request request)
{
    QPointer<CameraHardwareController> self(this);
    if (!isCurrent(request.generation))
        co_return; // a newer request owns `busy`
    const bool write = request.controlId.has_value();
    std::optional<std::int64_t> valueBefore;
    bool geometry = false;
    if (write) {
        if (const auto control = byId(*request.controlId)) {
            // Read before the call, because accept replaces m_controls and the old value would be
            // lost. A zoom at 100 that is asked for 120 but still reports 100 counts as not moved.
            valueBefore = control->value;
            geometry = control->geometry;
        }
    }

    enum class Failure { none, notImplemented, state, other } failure = Failure::none;
    QString stateMessage;
    try {
        const QString method = write ? QStringLiteral("setControl") : QStringLiteral("getControls");
        const ChannelValue arguments = write ? writeArguments(request.deviceId, *request.controlId, request.value)
                                             : ChannelValue(ChannelMap{{QStringLiteral("deviceId"), request.deviceId}});
        QCoro::Task<ChannelReply> call = m_invoke(method, arguments);
        const ChannelReply reply = co_await call;
        // Checked before accept, so a late answer for an earlier camera or scene cannot overwrite
        // the current controls.
        if (!self || !isCurrent(request.generation))
            co_return;
        accept(reply, request.deviceId);
        if (!write) {
            if (request.restore && !m_controls.isEmpty()) {
                QCoro::Task<> restoring = restore(request);
                co_await restoring;
                if (!self)
                    co_return;
            }
        } else if (geometry) {
            // Only a zoom the camera really moved invalidates the calibration; zoom is never remembered.
            const auto after = byId(*request.controlId);
            if (after && valueBefore && after->value != *valueBefore && m_onGeometryChanged)
                m_onGeometryChanged();
        } else if (request.sceneKey) {
            // Saves the whole set as it stands after the reply, not just the value written,
            // because a changed mode also changes which controls remembered includes.
            const CameraHardwareSettingsStore scene(request.deviceId, *request.sceneKey, {}, m_settingsFile);
            QCoro::Task<WriteResult> saving = scene.save(remembered());
            const WriteResult saved = co_await saving;
            if (!self)
                co_return;
            if (!saved)
                throw std::runtime_error(saved.error.toStdString());
        }
    } catch (const MethodNotImplemented &) {
        failure = Failure::notImplemented;
    } catch (const StateFailure &error) {
        failure = Failure::state;
        stateMessage = error.message();
    } catch (...) {
        failure = Failure::other;
    }
    // Checked again because restoring may have suspended and a newer request may have taken over
    // the status and m_busy.
    if (!self || !isCurrent(request.generation))
        co_return;
    switch (failure) {
    case Failure::none:
        break;
    case Failure::notImplemented:
        m_controls.clear();
        m_status = notAvailable;
        break;
    case Failure::state:
    case Failure::other:
        m_status = failure == Failure::state ? stateMessage : readOrSaveFailed;
        // A failed write keeps the last known controls on show with the error as status; a failed
        // read leaves none to rely on.
        if (!write)
            m_controls.clear();
        break;
    }
    // accept has already notified listeners while still busy, so editing stays locked through the
    // restore steps until here.
    m_busy = false;
    notify();
}

QCoro::Task<> CameraHardwareController::restore(Request request)
{
    QPointer<CameraHardwareController> self(this);
    // remembered() is taken before the first restoring write, so it holds the values the camera
    // itself has just reported.
    const CameraHardwareSettingsStore scene(request.deviceId, request.sceneKey, remembered(), m_settingsFile);
    QCoro::Task<CameraHardwareValues> reading = scene.load();
    CameraHardwareValues values = co_await reading;
    if (!self)
        co_return;
    // For example exposure, gain, exposureMode, focusAuto becomes exposureMode, focusAuto,
    // exposure, gain; within each group the order is kept.
    std::stable_partition(values.begin(), values.end(), [](const auto &entry) { return isModeId(entry.first); });
    for (const auto &[id, stored] : values) {
        if (!isCurrent(request.generation))
            co_return;
        // Looked up anew for each value, because the previous reply replaced the list and may have
        // made this control writable.
        const auto control = byId(id);
        if (!control || control->geometry || !canWrite(*control) || !control->accepts(stored) ||
            stored == control->value)
            continue;
        const ChannelValue arguments = writeArguments(request.deviceId, id, stored);
        QCoro::Task<ChannelReply> call = m_invoke(QStringLiteral("setControl"), arguments);
        const ChannelReply reply = co_await call;
        if (!self || !isCurrent(request.generation))
            co_return;
        accept(reply, request.deviceId);
    }
}

void CameraHardwareController::accept(const ChannelReply &reply, const QString &deviceId)
{
    const ChannelValue value = reply.valueOrThrow();
    if (value.isMap() && value[u"ok"].toBool() == true) {
        // A reply without a deviceId also differs and is refused. The throw comes before any
        // member changes, so the earlier controls and status survive it.
        if (value[u"deviceId"].toString() != deviceId)
            throw StateFailure(cameraChanged);
        QList<CameraHardwareControl> controls;
        // An entry that does not parse is left out and the others are still used.
        for (const ChannelValue &entry : value[u"controls"].toList()) {
            if (auto control = CameraHardwareControl::parse(entry))
                controls.append(std::move(*control));
        }
        m_controls = std::move(controls);
        m_status = value[u"status"].toString().value_or(QString());
        notify();
        return;
    }
    if (value.isMap()) {
        const auto status = value[u"status"].toString();
        throw StateFailure(status ? *status : cameraRefused);
    }
    throw StateFailure(noAnswer);
}

} // namespace velkor
