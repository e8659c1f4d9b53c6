#include "calibration/camera_calibration.h"

#include "calibration/channel_json.h"
#include "calibration/platform_camera_channel.h"
#include "calibration/screen_mapping_fit.h"
#include "platform/atomic_file.h"
#include "platform/method_channel.h"
#include "platform/number_format.h"
#include "platform/storage_paths.h"
#include "platform/time_format.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <cmath>
#include <exception>

namespace velkor {

namespace {

const QString startText = QStringLiteral("Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
const QString profileLoadedText = QStringLiteral("Zapisany profil — sprawdź go po ustawieniu kamery.");
const QString noSurfaceText = QStringLiteral("Brak powierzchni projekcji");
const QString measuringText = QStringLiteral("Pomiar dziewięciu punktów…");
const QString checkGridText = QStringLiteral("Niezależna kontrola: nowe pozycje znaczników…");
const QString successText = QStringLiteral("Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
const QString failurePrefix = QStringLiteral("Nie udało się skalibrować: ");
const QString cancelledText = QStringLiteral("Kalibracja przerwana. Poprzedni profil pozostał na dysku.");
const QString windowChangedText = QStringLiteral("Rozmiar okna zmienił się. Powtórz kalibrację.");
const QString cameraChangedText = QStringLiteral("Zmieniono kamerę. Powtórz kalibrację.");
const QString otherViewportText = QStringLiteral("Profil ma inny rozmiar projekcji. Wykonaj pełną kalibrację.");
const QString noMarkersText = QStringLiteral("Nie udało się utworzyć znaczników");
const QString noImageText = QStringLiteral("Brak obrazu kamery");
const QString pickCancelledText = QStringLiteral("Przerwano ręczne wskazywanie");
const QString cameraSwitchedText = QStringLiteral("Zmieniła się kamera lub jej rozdzielczość");

const QString waitingForAnalysisText = QStringLiteral("Oczekiwanie na analizę obrazu…");

QString captureHealthText(qint64 dropped)
{
    return QStringLiteral("Pominięte klatki analizy: ") + QString::number(dropped)
        + QStringLiteral(" (ostatnia sekunda)");
}

// A failed step's text for the status line: format errors carry the user's text already, anything else is
// explained after a fixed prefix.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const FormatError &error) {
        return error.userText();
    } catch (const MethodCallError &error) {
        const QString detail = error.error().message.isEmpty() ? error.error().code : error.error().message;
        return failurePrefix + detail;
    } catch (const MethodNotImplemented &error) {
        return failurePrefix + (error.message().isEmpty() ? QString::fromUtf8(error.what()) : error.message());
    } catch (const std::exception &error) {
        return failurePrefix + QString::fromUtf8(error.what());
    } catch (...) {
        return failurePrefix + QStringLiteral("nieznany błąd");
    }
}

// A facade call whose outcome nobody waits for; it must not capture, so everything is a parameter.
QCoro::Task<> callIgnoringFailure(CameraCalibration::CameraMethod camera, QString method, ChannelValue arguments)
{
    try {
        co_await camera(method, arguments);
    } catch (...) {
    }
}

// The camera meta values compared by the check: numbers by value, so 640 and 640.0 count as the same size.
bool sameMetaValue(const ChannelValue &a, const ChannelValue &b)
{
    if (a.isNumber() && b.isNumber())
        return *a.toNumber() == *b.toNumber();
    return a == b;
}

bool sameCamera(const ChannelMap &a, const ChannelMap &b)
{
    for (const char16_t *key : {u"deviceId", u"width", u"height"}) {
        if (!sameMetaValue(a.value(key), b.value(key)))
            return false;
    }
    return true;
}

bool nonEmpty(QSizeF size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

struct CameraCalibration::GridCapture {
    ChannelMap meta;
    std::vector<CalibrationPair> pairs;
};

// ---- construction ------------------------------------------------------------------------------------------------

CameraCalibration &CameraCalibration::instance()
{
    static CameraCalibration *controller = new CameraCalibration(); // lives as long as the process
    return *controller;
}

CameraCalibration::CameraMethod &CameraCalibration::platformChannel()
{
    static CameraMethod channel = [](QString method, ChannelValue arguments) {
        return PlatformCameraChannel::instance().invokeMethod(std::move(method), std::move(arguments));
    };
    return channel;
}

CameraCalibration::CameraCalibration(CameraMethod camera, QObject *parent)
    : QObject(parent),
      m_camera(std::move(camera)),
      m_clock(currentMicrosecondsSinceEpoch),
      m_status(startText),
      m_testMarkerKey(QStringLiteral("calibration.testMarker")),
      m_detectorStatus(waitingForAnalysisText),
      m_captureHealth(captureHealthText(0))
{
    if (!m_camera) {
        m_camera = [](QString method, ChannelValue arguments) {
            return platformChannel()(std::move(method), std::move(arguments));
        };
    }
}

CameraCalibration::~CameraCalibration() = default;

void CameraCalibration::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(currentMicrosecondsSinceEpoch);
}

QSizeF CameraCalibration::pixels() const
{
    return {m_viewport.width() * m_devicePixelRatio, m_viewport.height() * m_devicePixelRatio};
}

QString CameraCalibration::profileFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QStringLiteral("calibration_v2.json"));
}

// ---- the calibration run -----------------------------------------------------------------------------------------

QCoro::Task<> CameraCalibration::calibrate(PickCallback pick, std::optional<double> widthCm, bool lens, bool reuse)
{
    if (m_calibrating)
        co_return;
    if (!nonEmpty(m_viewport)) {
        m_status = noSurfaceText;
        emit changed();
        co_return;
    }
    const FlowTicket run = m_runs.start(this);
    m_calibrating = true;
    m_mapping.reset();
    m_lastError.reset();
    m_testMode = false;
    m_status = measuringText;
    emit changed();

    std::exception_ptr failure;
    try {
        co_await runSteps(run, std::move(pick), widthCm, lens, reuse);
    } catch (const RunStopped &) {
        co_return; // the invalidation that stopped the run has already set the state
    } catch (...) {
        failure = std::current_exception();
    }
    if (!run.isCurrent())
        co_return;

    if (failure) {
        m_mapping.reset();
        m_invalidated = true;
        m_status = failureText(failure);
        ChannelValue cleared = ChannelMap();
        co_await callIgnoringFailure(m_camera, QStringLiteral("setScreenMapping"), cleared);
        if (!run.isCurrent())
            co_return;
    }
    m_calibrating = false;
    m_board.reset();
    emit changed();
}

QCoro::Task<> CameraCalibration::runSteps(FlowTicket run, PickCallback pick, std::optional<double> widthCm, bool lens,
                                          bool reuse)
{
    const auto checkRun = [&run] {
        if (!run.isCurrent())
            throw RunStopped{};
    };

    ChannelValue cleared = ChannelMap();
    co_await m_camera(QStringLiteral("setScreenMapping"), cleared);
    checkRun();

    const QSizeF devicePixels = pixels();
    std::optional<ScreenMapping> mapping;
    ChannelMap referenceMeta;
    if (reuse && m_profile) {
        const std::optional<double> width = optionalNumber(*m_profile, "viewportWidth");
        const std::optional<double> height = optionalNumber(*m_profile, "viewportHeight");
        if (!width || !height || *width != devicePixels.width() || *height != devicePixels.height())
            throw FormatError(otherViewportText);
        const Json *stored = findMember(*m_profile, "mapping");
        mapping = ScreenMapping::fromJson(stored ? *stored : Json());
        const Json *camera = findMember(*m_profile, "camera");
        referenceMeta = camera ? jsonToChannel(*camera).toMap() : ChannelMap();
    } else {
        GridCapture fit = co_await manualCapture(CalibrationBoard::fitLetter, CalibrationBoard::fitGrid(), run, pick);
        referenceMeta = fit.meta;
        const double aspect = referenceMeta.value(u"width").toNumber().value_or(0)
            / referenceMeta.value(u"height").toNumber().value_or(0);
        mapping = lens ? fitRadialMapping(fit.pairs, aspect) : fitMapping(fit.pairs, aspect);
    }

    checkRun();
    m_status = checkGridText;
    emit changed();

    GridCapture check = co_await manualCapture(CalibrationBoard::checkLetter, CalibrationBoard::checkGrid(), run, pick);
    if (!sameCamera(referenceMeta, check.meta))
        throw FormatError(cameraSwitchedText);

    m_lastError = CalibrationError::measure(*mapping, check.pairs, devicePixels, widthCm);
    if (!m_lastError->acceptable(devicePixels)) {
        const QString advice = lens ? QStringLiteral("Powiększ obraz ekranu w kadrze lub zmniejsz kąt ustawienia kamery.")
                                    : QStringLiteral("Włącz korekcję obiektywu i powtórz pomiar.");
        throw FormatError(QStringLiteral("Kontrola dokładności nie przeszła: średnio ")
                          + formatFixed(m_lastError->meanPixels, 1) + QStringLiteral(" px, maks. ")
                          + formatFixed(m_lastError->maxPixels, 1) + QStringLiteral(" px. ") + advice);
    }

    checkRun();
    m_board.reset();
    ChannelMap published;
    published.insert(QStringLiteral("mapping"), jsonToChannel(mapping->toJson()));
    published.insert(QStringLiteral("camera"), referenceMeta);
    ChannelValue publishedValue = published;
    co_await m_camera(QStringLiteral("setScreenMapping"), publishedValue);
    checkRun();

    m_mapping = mapping;
    m_invalidated = false;
    if (!m_activeSceneKey) {
        m_profileSceneBrightness = m_sceneBrightness;
        m_profileFilterStrength = m_filterStrength;
        m_profilePaletteEnabled = m_paletteEnabled;
    }

    Json profile = Json::object();
    profile["sceneBrightness"] = m_profileSceneBrightness;
    profile["filterStrength"] = m_profileFilterStrength;
    profile["neutralProjection"] = m_profilePaletteEnabled;
    profile["version"] = 2;
    profile["mapping"] = mapping->toJson();
    profile["camera"] = channelToJson(referenceMeta);
    profile["viewportWidth"] = devicePixels.width();
    profile["viewportHeight"] = devicePixels.height();
    profile["widthCm"] = widthCm ? Json(*widthCm) : Json(nullptr);
    profile["meanPixels"] = m_lastError->meanPixels;
    profile["maxPixels"] = m_lastError->maxPixels;
    profile["verifiedAt"] = jsonString(formatIsoLocal(m_clock()));

    // The write is synchronous: nothing can stop the run between the temporary file and the rename, so a stopped
    // run never leaves a half-made profile behind.
    const WriteResult written = writeFileAtomically(profileFile(), toCompactJsonBytes(profile));
    if (!written)
        throw std::runtime_error(toUtf8(written.error));

    m_profile = std::move(profile);
    m_status = successText;
}

QCoro::Task<CameraCalibration::GridCapture> CameraCalibration::manualCapture(QChar letter, std::vector<QPointF> points,
                                                                            FlowTicket run, PickCallback pick)
{
    const auto checkRun = [&run] {
        if (!run.isCurrent())
            throw RunStopped{};
    };

    const QString tag = CalibrationBoard::tagFor(m_clock(), letter);
    ChannelMap request;
    request.insert(QStringLiteral("tag"), tag);
    request.insert(QStringLiteral("count"), static_cast<qint64>(points.size()));
    ChannelValue requestValue = request;
    const ChannelValue markerReply = co_await m_camera(QStringLiteral("calibrationMarkers"), requestValue);
    checkRun();
    QList<QByteArray> markers;
    if (markerReply.isList()) {
        for (const ChannelValue &marker : markerReply.toList()) {
            if (marker.isBytes())
                markers.append(*marker.toBytes());
        }
    }
    if (!markerReply.isList() || markerReply.toList().size() != static_cast<qsizetype>(points.size())
        || markers.size() != static_cast<qsizetype>(points.size()))
        throw FormatError(noMarkersText);
    m_board = CalibrationBoard{tag, points, markers};
    emit changed();

    co_await sleepFor(m_boardSettleTime);
    checkRun();

    const ChannelValue snapshot = co_await m_camera(QStringLiteral("cameraSnapshot"), ChannelValue());
    checkRun();
    const ChannelValue &image = snapshot[u"image"];
    if (!snapshot.isMap() || !image.isBytes())
        throw FormatError(noImageText); // the board stays up until the run ends
    const ChannelMap meta = snapshot[u"meta"].toMap();
    const QSizeF snapshotSize(meta.value(u"width").toNumber().value_or(0),
                              meta.value(u"height").toNumber().value_or(0));
    // A frame without a size gives nothing to click on and no aspect to fit with.
    if (!nonEmpty(snapshotSize))
        throw FormatError(noImageText);
    m_board.reset();
    emit changed();

    const std::optional<std::vector<QPointF>> picked = co_await pick(*image.toBytes(), points, snapshotSize);
    checkRun();
    if (!picked || picked->size() != points.size())
        throw FormatError(pickCancelledText);

    GridCapture capture;
    capture.meta = meta;
    for (std::size_t i = 0; i < points.size(); ++i)
        capture.pairs.push_back(CalibrationPair{(*picked)[i], points[i]});
    co_return capture;
}

// ---- profile load ------------------------------------------------------------------------------------------------

QCoro::Task<> CameraCalibration::load()
{
    switch (m_loadState) {
    case LoadState::done:
        co_return;
    case LoadState::running:
        co_await qCoro(this, &CameraCalibration::profileLoadFinished);
        co_return;
    case LoadState::notStarted:
        break;
    }
    m_loadState = LoadState::running;
    co_await loadProfile();
    m_loadState = LoadState::done;
    emit profileLoadFinished();
}

QCoro::Task<> CameraCalibration::loadProfile()
{
    const FileReadResult read = readFile(profileFile());
    if (read.status == FileReadResult::Status::missing)
        co_return;

    // Everything is checked before anything is taken, so a bad profile leaves the controller as it was.
    Json profile;
    bool palette = true;
    double brightness = m_sceneBrightness;
    double strength = m_filterStrength;
    try {
        if (!read.ok())
            co_return;
        std::optional<Json> parsed = tryParseJson(read.bytes);
        if (!parsed || !parsed->is_object())
            co_return;
        profile = std::move(*parsed);
        const Json *mapping = findMember(profile, "mapping");
        if (!mapping)
            co_return;
        ScreenMapping::fromJson(*mapping);
        if (const Json *neutral = findMember(profile, "neutralProjection"); neutral && !neutral->is_null()) {
            if (!neutral->is_boolean())
                co_return;
            palette = neutral->get<bool>();
        }
        if (const auto stored = optionalNumber(profile, "sceneBrightness"))
            brightness = std::clamp(*stored, SceneVisualSettings::minBrightness, SceneVisualSettings::maxBrightness);
        if (const auto stored = optionalNumber(profile, "filterStrength"))
            strength = std::clamp(*stored, SceneVisualSettings::minFilterStrength,
                                  SceneVisualSettings::maxFilterStrength);
    } catch (...) {
        co_return;
    }

    m_profile = std::move(profile);
    setPaletteEnabled(palette);
    m_sceneBrightness = brightness;
    m_filterStrength = strength;
    m_profileSceneBrightness = m_sceneBrightness;
    m_profileFilterStrength = m_filterStrength;
    m_profilePaletteEnabled = m_paletteEnabled;

    ChannelMap arguments;
    arguments.insert(QStringLiteral("strength"), m_filterStrength);
    ChannelValue argumentsValue = arguments;
    co_await callIgnoringFailure(m_camera, QStringLiteral("setLaserFilterStrength"), argumentsValue);

    m_status = profileLoadedText;
    emit changed();
}

// ---- invalidation, window and camera -----------------------------------------------------------------------------

void CameraCalibration::cancel()
{
    invalidate(cancelledText);
}

void CameraCalibration::invalidate(const QString &reason)
{
    setLighting(std::nullopt);
    m_runs.next();
    m_mapping.reset();
    m_board.reset();
    m_calibrating = false;
    m_invalidated = true;
    m_testMode = false;
    m_lastError.reset();
    m_status = reason;
    emit changed();

    fireAndForget(QStringLiteral("cancelCalibration"), ChannelValue());
    fireAndForget(QStringLiteral("setScreenMapping"), ChannelMap());
}

void CameraCalibration::fireAndForget(const QString &method, ChannelValue arguments)
{
    runDetached(callIgnoringFailure(m_camera, method, std::move(arguments)), method);
}

void CameraCalibration::setViewport(QSizeF size, double devicePixelRatio)
{
    if (size == m_viewport && devicePixelRatio == m_devicePixelRatio)
        return;
    const bool hadViewport = nonEmpty(m_viewport);
    m_viewport = size;
    m_devicePixelRatio = devicePixelRatio;
    if (hadViewport && (m_mapping || m_calibrating)) {
        // Layout is still running; invalidate once it is done.
        QMetaObject::invokeMethod(this, [this] { invalidate(windowChangedText); }, Qt::QueuedConnection);
    }
}

void CameraCalibration::selectDevice(const std::optional<QString> &deviceId)
{
    if (deviceId == m_selectedDeviceId)
        return;
    m_selectedDeviceId = deviceId;
    if (m_mapping || m_calibrating)
        invalidate(cameraChangedText);
}

void CameraCalibration::updateDetectionProgress(const ChannelMap &event)
{
    if (!m_calibrating || !m_board || event.value(u"tag").toString() != m_board->tag)
        return;
    QString text = QStringLiteral("Stabilne znaczniki: ") + channelText(event.value(u"ready"), QStringLiteral("0"))
        + QStringLiteral("/9. ");
    const ChannelValue &missing = event.value(u"missing");
    if (missing.isList() && !missing.toList().isEmpty())
        text += QStringLiteral("Oczekiwanie na punkty: ") + channelText(missing, QString())
            + QStringLiteral(". Nie ruszaj kamerą.");
    else
        text += QStringLiteral("Sprawdzanie pomiaru…");
    m_status = text;
    emit changed();
}

// ---- mapping queries ---------------------------------------------------------------------------------------------

std::optional<QPointF> CameraCalibration::map(QPointF cameraPoint) const
{
    if (!m_mapping)
        return std::nullopt;
    return m_mapping->map(cameraPoint, true);
}

bool CameraCalibration::pointOnView(QPointF scenePoint, const QString &key, QPointF *local) const
{
    const std::optional<QRect> rect = m_viewKeys.rectInWindow(key);
    if (!rect || rect->width() <= 0 || rect->height() <= 0)
        return false;
    const QPointF window(scenePoint.x() * m_viewport.width(), scenePoint.y() * m_viewport.height());
    const QPointF inView = window - QPointF(rect->topLeft());
    // Right and bottom edges belong to the next view.
    if (!(inView.x() >= 0 && inView.x() < rect->width() && inView.y() >= 0 && inView.y() < rect->height()))
        return false;
    if (local)
        *local = QPointF(inView.x() / rect->width(), inView.y() / rect->height());
    return true;
}

std::optional<QPointF> CameraCalibration::scenePoint(QPointF point, const QString &key) const
{
    if (!m_mapping)
        return point;
    QPointF local;
    if (!pointOnView(point, key, &local))
        return std::nullopt;
    return local;
}

} // namespace velkor
