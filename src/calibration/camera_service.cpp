#include "calibration/camera_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "calibration/qt_camera_capture.h"

Q_LOGGING_CATEGORY(lcCameraService, "velkor.camera")

namespace velkor {

namespace {

constexpr int markerSide = 96;
// More markers than any calibration board uses; a larger count would only burn memory.
constexpr int maxMarkerCount = 64;

[[noreturn]] void failArgument(QStringView key, const char *expected)
{
    throw MethodCallError(ChannelError{QStringLiteral("error"),
                                       QStringLiteral("Argument \"%1\" is not %2").arg(key, QLatin1String(expected)),
                                       {}});
}

// A number argument: none when missing or null; a value of another kind, or a number that is not
// finite, fails the call.
std::optional<double> numberArgument(const ChannelMap &arguments, QStringView key)
{
    const ChannelValue &value = arguments.value(key);
    if (value.isNull())
        return std::nullopt;
    const std::optional<double> number = value.toNumber();
    if (!number || !std::isfinite(*number))
        failArgument(key, "a finite number");
    return number;
}

int clampedInt(double value)
{
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int truncatedArgument(const ChannelMap &arguments, QStringView key, int fallback)
{
    const std::optional<double> number = numberArgument(arguments, key);
    return number ? clampedInt(std::trunc(*number)) : fallback;
}

// value x factor, rounded half away from zero in double precision.
int scaledArgument(const ChannelMap &arguments, QStringView key, double fallback, double factor)
{
    const double value = numberArgument(arguments, key).value_or(fallback);
    return clampedInt(std::round(value * factor));
}

std::optional<QString> textArgument(const ChannelMap &arguments, QStringView key)
{
    const ChannelValue &value = arguments.value(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        failArgument(key, "text");
    return value.toString();
}

ChannelMap formatMap(int width, int height)
{
    return ChannelMap{{QStringLiteral("width"), width},
                      {QStringLiteral("height"), height},
                      {QStringLiteral("maxFps"), 30},
                      {QStringLiteral("label"), QStringLiteral("%1×%2 @ 30 fps").arg(width).arg(height)}};
}

QList<DisplayInfo> applicationScreens()
{
    QList<DisplayInfo> displays;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const double ratio = screens[i]->devicePixelRatio();
        // Qt gives screens no numeric id of their own; their place in the list serves as one.
        displays.append(DisplayInfo{i, QSizeF(screens[i]->geometry().size()) * ratio, ratio});
    }
    return displays;
}

// Marks a camera being opened or closed for as long as it lives; the last mark to go wakes the waiting starts.
class ActivityMark {
public:
    explicit ActivityMark(std::shared_ptr<CameraActivity> activity) : m_activity(std::move(activity))
    {
        ++m_activity->busy;
    }
    ActivityMark(const ActivityMark &) = delete;
    ActivityMark &operator=(const ActivityMark &) = delete;
    ~ActivityMark()
    {
        if (--m_activity->busy == 0)
            for (const std::coroutine_handle<> waiter : std::exchange(m_activity->waiting, {}))
                detail::resumeLater(waiter, {});
    }

private:
    std::shared_ptr<CameraActivity> m_activity;
};

// Resumes once no camera is being opened or closed (at once when none is).
struct ActivityIdle {
    std::shared_ptr<CameraActivity> activity;
    bool await_ready() const noexcept { return activity->busy == 0; }
    void await_suspend(std::coroutine_handle<> handle) { activity->waiting.push_back(handle); }
    void await_resume() const noexcept {}
};

// Runs a receiver of the service's reports: a failing one must not take the frame callback down with it.
template <typename Call>
void callGuarded(const QString &report, Call &&call)
{
    try {
        call();
    } catch (const std::exception &error) {
        qCWarning(lcCameraService) << "camera event handler failed on" << report << error.what();
    } catch (...) {
        qCWarning(lcCameraService) << "camera event handler failed on" << report << "with an unknown exception";
    }
}

} // namespace

// The preview's side of the stream callbacks: it announces kept frames to the service, throttled.
struct PreviewFrameNotice {
    std::mutex mutex;
    CameraService *service = nullptr; // null once the service is gone
    bool pending = false;                   // an announcement is on its way to the user-interface thread
    std::optional<qint64> lastArrivalMs;

    // Capture thread, after the frame was kept.
    static void frameKept(const std::shared_ptr<PreviewFrameNotice> &notice, const CameraFrame &frame)
    {
        const std::lock_guard lock(notice->mutex);
        if (notice->service == nullptr || notice->pending)
            return;
        // A clock that went back (or a frame without a time) is not held against the next frame.
        if (notice->lastArrivalMs && frame.arrivalMs >= *notice->lastArrivalMs &&
            frame.arrivalMs - *notice->lastArrivalMs < CameraService::previewFrameIntervalMs)
            return;
        notice->pending = true;
        notice->lastArrivalMs = frame.arrivalMs;
        // Posted under the lock: once the service has cleared `service` nothing more is posted, and what was
        // posted before goes with the service's own events when it is destroyed.
        QMetaObject::invokeMethod(
            notice->service,
            [notice] {
                CameraService *service = nullptr;
                {
                    const std::lock_guard lock(notice->mutex);
                    notice->pending = false;
                    service = notice->service;
                }
                if (service != nullptr)
                    emit service->previewFrameReady();
            },
            Qt::QueuedConnection);
    }
};

CameraService &CameraService::instance()
{
    // Lives for the whole process, like the camera it holds.
    static auto *service = new CameraService(std::make_unique<QtCameraCapture>());
    return *service;
}

CameraService::CameraService(std::unique_ptr<CameraCapture> capture, DisplayLister displays,
                                           LaserSpotDetector::Clock clock, QObject *parent)
    : QObject(parent), m_capture(std::move(capture)), m_displays(displays ? std::move(displays) : applicationScreens),
      m_clock(clock ? clock : LaserSpotDetector::Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      m_analyzer(std::make_shared<LaserFrameAnalyzer>(std::move(clock))),
      m_previewNotice(std::make_shared<PreviewFrameNotice>())
{
    m_previewNotice->service = this;
    m_frameWatch.setInterval(frameWatchIntervalMs);
    connect(&m_frameWatch, &QTimer::timeout, this, &CameraService::checkFrameFlow);
    // Called on the capture thread; the service is alive for as long as the forward is set (see the destructor).
    m_analyzer->setForward([this](const LaserSpotResult &result) {
        QMetaObject::invokeMethod(this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    });
}

CameraService::~CameraService()
{
    // A closing camera may still deliver a frame: from here on its results go nowhere. The open camera's
    // stream ends with its controller, below.
    m_analyzer->setForward({});
    m_analyzer->closeStream();
    const std::lock_guard lock(m_previewNotice->mutex);
    m_previewNotice->service = nullptr;
}

QCoro::Task<ChannelValue> CameraService::handle(QString method, ChannelValue arguments)
{
    const ChannelMap args = arguments.toMap();
    if (method == u"listDevices" || method == u"requestPermission")
        co_return co_await listDevices();
    if (method == u"listDisplays")
        co_return listDisplays();
    if (method == u"configureLaserDetector")
        co_return co_await configureLaserDetector(args);
    if (method == u"stopLaserDetector") {
        co_await stop();
        co_return true;
    }
    if (method == u"setScreenMapping" || method == u"cancelCalibration")
        co_return true;
    if (method == u"detectCalibrationBoard")
        co_return ChannelMap{
            {QStringLiteral("ok"), false},
            {QStringLiteral("status"), m_texts.boardDetectionStatus}};
    if (method == u"calibrationMarkers")
        co_return calibrationMarkers(args);
    if (method == u"cameraSnapshot")
        co_return cameraSnapshot();
    if (method == u"prepareLaserExposure")
        co_return ChannelMap{{QStringLiteral("ok"), true}, {QStringLiteral("status"), QStringLiteral("Ekspozycja automatyczna")}};
    if (method == u"recordCameraDiagnostics")
        co_return ChannelMap{
            {QStringLiteral("ok"), false},
            {QStringLiteral("error"), m_texts.diagnosticsUnavailable}};
    if (method == u"recordDetectionDecision")
        co_return true;
    // Their native service is another channel.
    if (method == u"speakCommand" || method == u"playTrainingSound")
        throw MethodNotImplemented();
    throw MethodNotImplemented(m_texts.unknownMethodPrefix + method);
}

QCoro::Task<ChannelValue> CameraService::listDevices()
{
    QPointer<CameraService> self(this);
    const CameraSystemTexts texts = m_texts; // the reply is built after the wait, when the service may be gone
    QList<CameraDescription> cameras;
    try {
        cameras = co_await m_capture->listCameras();
    } catch (const CameraError &error) {
        co_return ChannelMap{{QStringLiteral("permission"), texts.emptyListingPermission},
                             {QStringLiteral("devices"), ChannelList{}},
                             {QStringLiteral("error"), error.text()}};
    }
    if (self)
        m_cameras = cameras;
    ChannelList devices;
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        const QString &name = cameras[i].name;
        devices.append(ChannelMap{{QStringLiteral("id"), name},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("index"), i},
                                  {QStringLiteral("deviceType"), texts.deviceType},
                                  {QStringLiteral("position"), QStringLiteral("external")},
                                  {QStringLiteral("modelId"), name},
                                  {QStringLiteral("connected"), true},
                                  {QStringLiteral("suspended"), false},
                                  {QStringLiteral("formats"), ChannelList{formatMap(640, 480), formatMap(1280, 720)}}});
    }
    co_return ChannelMap{{QStringLiteral("permission"),
                          cameras.isEmpty() ? texts.emptyListingPermission : QStringLiteral("authorized")},
                         {QStringLiteral("devices"), devices}};
}

ChannelValue CameraService::listDisplays() const
{
    ChannelList displays;
    const QList<DisplayInfo> list = m_displays();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const DisplayInfo &display = list[i];
        displays.append(ChannelMap{{QStringLiteral("id"), QString::number(display.id)},
                                   {QStringLiteral("name"), m_texts.displayNamePrefix + QString::number(i + 1)},
                                   {QStringLiteral("index"), i},
                                   {QStringLiteral("width"), qRound64(display.physicalSize.width())},
                                   {QStringLiteral("height"), qRound64(display.physicalSize.height())},
                                   {QStringLiteral("scale"), display.devicePixelRatio},
                                   {QStringLiteral("primary"), i == 0}});
    }
    return ChannelMap{{QStringLiteral("displays"), displays}};
}

QCoro::Task<ChannelValue> CameraService::configureLaserDetector(ChannelMap arguments)
{
    LaserSpotSettings settings;
    settings.redThreshold = scaledArgument(arguments, u"redThreshold", 72, 2.55);
    settings.sensitivity = scaledArgument(arguments, u"sensitivity", 58, 130.0 / 100.0);
    settings.brightRiseMinimum = truncatedArgument(arguments, u"brightRiseMinimum", 14);
    settings.brightChromaRiseMinimum = truncatedArgument(arguments, u"brightChromaRiseMinimum", 8);
    settings.minArea = truncatedArgument(arguments, u"minArea", 4);
    settings.maxArea = truncatedArgument(arguments, u"maxArea", 4200);
    // Read everything before changing anything, so that a bad argument leaves the service as it was.
    const std::optional<QString> device = textArgument(arguments, u"deviceId");
    const int width = truncatedArgument(arguments, u"width", 640);
    const int height = truncatedArgument(arguments, u"height", 480);
    const int fps = truncatedArgument(arguments, u"fps", 30);
    const bool restartAsked = arguments.value(u"restart").toBool().value_or(false);
    m_analyzer->setSettings(settings);

    const ChannelMap notRunning{{QStringLiteral("running"), false},
                                {QStringLiteral("status"), QStringLiteral("Kamera nieuruchomiona")}};
    QPointer<CameraService> self(this);
    const QString startFailurePrefix = m_texts.startFailurePrefix; // read after waits the service may not outlive
    bool restart = !m_controller || width != m_width || height != m_height || fps != m_fps || restartAsked;
    if (!restart) {
        const bool same = co_await isOpenCamera(device);
        if (!self)
            co_return notRunning;
        restart = !same;
    }
    if (restart) {
        try {
            co_await start(device, width, height, fps);
        } catch (const CameraError &error) {
            co_return ChannelMap{{QStringLiteral("running"), false},
                                 {QStringLiteral("status"), startFailurePrefix + error.text()}};
        }
        if (!self)
            co_return notRunning;
    }
    const std::optional<QSize> size = m_controller ? m_controller->previewSize() : std::nullopt;
    const QString status = size ? QStringLiteral("Kamera uruchomiona: %1×%2 @ %3 fps")
                                      .arg(size->width())
                                      .arg(size->height())
                                      .arg(fps)
                                : QStringLiteral("Kamera nieuruchomiona");
    co_return ChannelMap{{QStringLiteral("running"), m_controller != nullptr}, {QStringLiteral("status"), status}};
}

QCoro::Task<bool> CameraService::isOpenCamera(std::optional<QString> device)
{
    if (!m_controller)
        co_return false;
    if (device == m_deviceId)
        co_return true;
    if (device != m_requestedDeviceId)
        co_return false;
    // No camera named: whichever opened will do.
    if (!device)
        co_return true;
    // The camera named last time was missing and another one opened in its place. That stands only while
    // the named camera is still missing: one plugged in since then is opened now.
    QPointer<CameraService> self(this);
    QList<CameraDescription> cameras;
    try {
        cameras = co_await m_capture->listCameras();
    } catch (const CameraError &) {
        co_return true; // nothing known of the named camera: keep the open one
    }
    if (!self)
        co_return true;
    m_cameras = cameras;
    co_return std::none_of(cameras.cbegin(), cameras.cend(),
                           [&](const CameraDescription &camera) { return camera.name == *device; });
}

QCoro::Task<void> CameraService::start(std::optional<QString> device, int width, int height, int fps)
{
    QPointer<CameraService> self(this);
    co_await stop();
    if (!self)
        co_return;
    const FlowTicket ticket = m_openings.start(this);
    const std::shared_ptr<CameraActivity> activity = m_activity;
    ActivityIdle idle{activity}; // named: see async_flow.h on GCC 12
    co_await idle;
    if (!ticket.isCurrent())
        co_return; // a newer start or a stop came meanwhile, or the service is gone
    const ActivityMark opening(activity);
    if (m_cameras.isEmpty()) {
        QList<CameraDescription> cameras = co_await m_capture->listCameras();
        if (!ticket.isCurrent())
            co_return;
        m_cameras = std::move(cameras);
    }
    if (m_cameras.isEmpty())
        throw CameraError(QStringLiteral("Brak kamery"));
    CameraDescription chosen = m_cameras.front();
    if (device) {
        const auto named = std::find_if(m_cameras.cbegin(), m_cameras.cend(),
                                        [&](const CameraDescription &camera) { return camera.name == *device; });
        if (named != m_cameras.cend())
            chosen = *named;
    }
    std::unique_ptr<CameraController> controller = m_capture->createController(
        chosen, width < 1200 ? CameraResolutionPreset::Medium : CameraResolutionPreset::High, fps, false);
    co_await controller->initialize();
    if (!ticket.isCurrent()) {
        // A newer start or a stop came while this camera opened (or the service went): it must not be
        // published. The device counts as busy until it is closed.
        co_await controller->dispose();
        co_return;
    }
    m_deviceId = chosen.name;
    m_requestedDeviceId = device;
    m_width = width;
    m_height = height;
    m_fps = fps;
    const quint64 stream = m_analyzer->openStream();
    m_controller = std::move(controller);
    m_droppedReported = 0;
    m_frameWatch.start();
    emit cameraControllerChanged();
    if (!self || m_controller == nullptr || !ticket.isCurrent())
        co_return; // a listener closed it again
    m_controller->startImageStream([analyzer = m_analyzer, notice = m_previewNotice, stream](const CameraFrame &frame) {
        analyzer->analyse(stream, frame);
        PreviewFrameNotice::frameKept(notice, frame);
    });
}

QCoro::Task<void> CameraService::stop()
{
    m_openings.next();
    std::unique_ptr<CameraController> controller = std::move(m_controller);
    m_analyzer->closeStream();
    // Whoever closes the camera says what comes next (the home screen waits for the frames of the next one).
    m_frameWatch.stop();
    m_frameReportMs.reset();
    if (!controller)
        co_return;
    const ActivityMark closing(m_activity);
    emit cameraControllerChanged();
    co_await controller->dispose(); // the service may be gone from here on: nothing of it is touched
}

void CameraService::deliver(const LaserSpotResult &result)
{
    if (const auto &d = result.diagnostics) {
        emitEvent(QStringLiteral("laserDiagnostics"),
                  ChannelMap{{QStringLiteral("fps"), d->fps},
                             {QStringLiteral("exposure"), QStringLiteral("auto")},
                             {QStringLiteral("brightPixels"), d->changedPixels},
                             {QStringLiteral("redPixels"), d->markedPixels},
                             {QStringLiteral("relativePixels"), d->markedPixels},
                             {QStringLiteral("area"), 0},
                             {QStringLiteral("minArea"), d->minArea},
                             {QStringLiteral("candidates"), d->candidates},
                             {QStringLiteral("lighting"),
                              ChannelMap{{QStringLiteral("samples"), d->lighting.samples},
                                         {QStringLiteral("red95"), d->lighting.red95},
                                         {QStringLiteral("clippedFraction"), d->lighting.clippedFraction},
                                         {QStringLiteral("shiftMax"), d->lighting.shiftMax}}}});
        reportFrameRate(*d);
    }
    if (const std::optional<LaserHitSpots> hit = laserHitSpots(result))
        handOver(*hit);
}

void CameraService::reportFrameRate(const LaserSpotDiagnostics &diagnostics)
{
    // A report of a camera closed meanwhile would override what its closer said.
    if (!m_controller)
        return;
    const quint64 dropped = m_controller->droppedFrames();
    const quint64 droppedSince = dropped >= m_droppedReported ? dropped - m_droppedReported : dropped;
    m_droppedReported = dropped;
    m_frameReportMs = m_clock();
    m_reportedFrameSize = QSize(diagnostics.width, diagnostics.height);
    emitEvent(QStringLiteral("cameraFrameRate"),
              ChannelMap{{QStringLiteral("fps"), diagnostics.fps},
                         {QStringLiteral("width"), diagnostics.width},
                         {QStringLiteral("height"), diagnostics.height},
                         {QStringLiteral("analysisDropped"), static_cast<qint64>(droppedSince)}});
}

void CameraService::checkFrameFlow()
{
    if (!m_frameReportMs || m_clock() - *m_frameReportMs < frameStallMs)
        return;
    m_frameReportMs.reset();
    emitEvent(QStringLiteral("cameraFrameRate"),
              ChannelMap{{QStringLiteral("fps"), 0.0},
                         {QStringLiteral("width"), m_reportedFrameSize.width()},
                         {QStringLiteral("height"), m_reportedFrameSize.height()},
                         {QStringLiteral("analysisDropped"), 0}});
}

void CameraService::emitEvent(const QString &method, ChannelMap arguments)
{
    if (!m_handler)
        return;
    CameraEventHandler handler = m_handler; // the handler may replace itself while it runs
    callGuarded(method, [&] { handler(MethodCall{method, ChannelValue(std::move(arguments))}); });
}

void CameraService::handOver(const LaserHitSpots &hit)
{
    if (!m_laserHits)
        return;
    LaserHitReceiver receiver = m_laserHits; // the receiver may replace itself while it runs
    callGuarded(QStringLiteral("laserHit"), [&] { receiver(hit); });
}

ChannelValue CameraService::calibrationMarkers(const ChannelMap &arguments) const
{
    const int count = std::clamp(truncatedArgument(arguments, u"count", 0), 0, maxMarkerCount);
    ChannelList markers;
    for (int n = 1; n <= count; ++n)
        markers.append(markerPng(n));
    return markers;
}

ChannelValue CameraService::cameraSnapshot() const
{
    const std::optional<CameraFrame> frame = m_analyzer->lastFrame();
    if (!frame || frame->planes.isEmpty())
        return {};
    const QByteArray png = framePng(*frame);
    if (png.isEmpty())
        return {};
    return ChannelMap{{QStringLiteral("image"), png},
                      {QStringLiteral("meta"), ChannelMap{{QStringLiteral("deviceId"), m_deviceId.value_or(QString())},
                                                          {QStringLiteral("width"), frame->width},
                                                          {QStringLiteral("height"), frame->height}}}};
}

QByteArray CameraService::markerPng(int number)
{
    QImage image(markerSide, markerSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QPen frame(Qt::black, 9);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(5, 5, 86, 86));

        QFont font = QGuiApplication::font();
        font.setPixelSize(46);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const QString text = QString::number(number);
        const double textWidth = metrics.horizontalAdvance(text);
        const double textHeight = metrics.height();
        const QPointF topLeft((markerSide - textWidth) / 2, (markerSide - textHeight) / 2);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray CameraService::framePng(const CameraFrame &frame)
{
    if (frame.planes.isEmpty() || frame.width <= 0 || frame.height <= 0
        || frame.width > LaserSpotDetector::maxFrameSide || frame.height > LaserSpotDetector::maxFrameSide)
        return {};
    const CameraPlane &plane = frame.planes.front();
    if (plane.bytesPerRow < 4 * static_cast<qsizetype>(frame.width)
        || static_cast<std::size_t>(plane.bytes.size())
               < static_cast<std::size_t>(frame.height) * static_cast<std::size_t>(plane.bytesPerRow))
        return {};
    // Format_ARGB32 keeps blue, green, red, alpha in memory on little-endian machines: the frame's own order.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    const QImage image(reinterpret_cast<const uchar *>(plane.bytes.constData()), frame.width, frame.height,
                       plane.bytesPerRow, QImage::Format_ARGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace velkor
