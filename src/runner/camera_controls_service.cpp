#include "runner/camera_controls_service.h"

#include "runner/camera_controls_handler.h"

#ifdef __linux__
#include "runner/camera_controls_v4l2.h"
#endif

#include <QCoroFuture>
#include <QPromise>
#include <QThread>

#include <optional>

namespace velkor {

namespace {

const QString channelName = QStringLiteral("velkor/camera_controls");

QCoro::Task<ChannelReply> notImplementedReply()
{
    co_return ChannelReply::notImplemented();
}

} // namespace

struct CameraControlsService::Worker {
    explicit Worker(std::shared_ptr<CameraPropertyBackend> backend)
        : handler(std::move(backend))
    {
        thread.setObjectName(QStringLiteral("camera controls"));
        context.moveToThread(&thread);
        thread.start();
    }

    ~Worker()
    {
        // Calls still queued see the request and answer nothing; the one running finishes first.
        thread.requestInterruption();
        thread.quit();
        thread.wait();
    }

    CameraControlsHandler handler;
    QThread thread;
    QObject context; // lives on `thread`; calls are queued events to it, so they run in order
};

namespace {

QCoro::Task<ChannelReply> answerOnWorker(std::shared_ptr<CameraControlsService::Worker> worker, MethodCall call)
{
    // The reply travels in `slot`; the promise only says that the call is over. A call dropped before it ran
    // leaves the slot empty.
    auto slot = std::make_shared<std::optional<ChannelReply>>();
    // Finished however the call ends, run or dropped; finishing twice changes nothing.
    std::shared_ptr<QPromise<void>> promise(new QPromise<void>, [](QPromise<void> *done) {
        done->finish();
        delete done;
    });
    promise->start();
    QFuture<void> answered = promise->future();
    const CameraControlsService::Worker *target = worker.get();
    QMetaObject::invokeMethod(
        &worker->context,
        [target, call = std::move(call), slot, promise = std::move(promise)] { // only the call holds it
            if (QThread::currentThread()->isInterruptionRequested())
                return;
            *slot = target->handler.handle(call);
            promise->finish();
        },
        Qt::QueuedConnection);
    worker.reset(); // the service may go while the call waits
    co_await answered;
    if (!slot->has_value())
        co_return ChannelReply::error(QStringLiteral("unavailable"), QStringLiteral("camera controls stopped"));
    co_return std::move(**slot);
}

} // namespace

CameraControlsService::CameraControlsService(std::shared_ptr<CameraPropertyBackend> backend, QObject *parent)
    : QObject(parent)
    , m_worker(std::make_shared<Worker>(std::move(backend)))
{
}

CameraControlsService::~CameraControlsService()
{
    if (m_registry)
        m_registry->removeHandler(channelName);
}

QCoro::Task<ChannelReply> CameraControlsService::handle(MethodCall call) const
{
    return answerOnWorker(m_worker, std::move(call));
}

void CameraControlsService::registerWith(ChannelRegistry registry)
{
    std::weak_ptr<Worker> worker = m_worker;
    registry.setHandler(channelName, ChannelHandler([worker](MethodCall call) -> QCoro::Task<ChannelReply> {
                            if (auto alive = worker.lock())
                                return answerOnWorker(std::move(alive), std::move(call));
                            return notImplementedReply();
                        }));
    m_registry = std::move(registry);
}

std::shared_ptr<CameraPropertyBackend> platformCameraPropertyBackend()
{
#ifdef __linux__
    return std::make_shared<V4l2CameraPropertyBackend>();
#else
    return nullptr;
#endif
}

void startCameraControlsService(QObject *owner, ChannelRegistry registry)
{
    auto backend = platformCameraPropertyBackend();
    if (!backend)
        return;
    auto *service = new CameraControlsService(std::move(backend), owner);
    service->registerWith(std::move(registry));
}

} // namespace velkor
