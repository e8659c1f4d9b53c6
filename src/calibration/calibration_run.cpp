/*
 * Carries out the camera-to-window calibration as coroutines and keeps its profile on disk. A run
 * empties the camera's mapping, takes a new one from picked marker pairs or from the stored
 * profile, tests it on a second grid, publishes it to the camera, and only then activates and
 * saves it. A run holds a ticket from m_runs; invalidate() makes that ticket stale, and a step
 * that wakes with a stale ticket throws RunStopped and leaves the state alone. The loaded or saved
 * m_profile is what reuse and the brightness save build on.
 */
#include "calibration/calibration_run.h"

#include "calibration/channel_json.h"
#include "calibration/scene_visual_values.h"
#include "calibration/screen_mapping_fit.h"
#include "platform/atomic_file.h"
#include "platform/method_channel.h"
#include "platform/number_format.h"
#include "platform/storage_paths.h"
#include "platform/time_format.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <exception>
#include <utility>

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

// A failed step's text for the status line: format errors carry the user's text already, anything else is
// explained after a fixed prefix.
QString failureText(std::exception_ptr failure)
{
    // Rethrowing recovers the exception's type. Handlers are tried in order, so the general ones
    // must stay last.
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
QCoro::Task<> callIgnoringFailure(CalibrationRun::CameraMethod camera, QString method, ChannelValue arguments)
{
    // The parameters are held by value in the coroutine's frame, so the call can finish even after
    // the run object is destroyed.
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
    // Only these three values decide; the rest of the meta may differ between two snapshots of the
    // same camera.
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

// A stored profile as the load takes it: the object and its visual values (`current` where it has none).
struct StoredProfile {
    Json object;
    SceneVisualSettings values;
};

// Parses and checks a profile without touching any member, so the load and storedProfileRefused()
// judge a file by the same rules. Exceptions count as a refusal, as does a missing mapping.
std::optional<StoredProfile> storedProfileOf(const QByteArray &bytes, const SceneVisualSettings &current)
{
    try {
        std::optional<Json> parsed = tryParseJson(bytes, maxJsonTreeNodesFor(file_size_limit::settings));
        if (!parsed || !parsed->is_object())
            return std::nullopt;
        StoredProfile stored{std::move(*parsed), current};
        const Json *mapping = findMember(stored.object, "mapping");
        if (!mapping)
            return std::nullopt;
        // Called only as a check: the result is dropped, and an exception from it refuses the
        // whole profile.
        ScreenMapping::fromJson(*mapping);
        // A missing or null value means true, not the caller's current setting, while a value of
        // another type refuses the profile.
        if (const Json *neutral = findMember(stored.object, "neutralProjection"); neutral && !neutral->is_null()) {
            if (!neutral->is_boolean())
                return std::nullopt;
            stored.values.paletteEnabled = neutral->get<bool>();
        } else {
            stored.values.paletteEnabled = true;
        }
        // A number out of range is pulled to the nearer limit and does not refuse the profile.
        // Without a number the caller's current brightness stays.
        if (const auto brightness = optionalNumber(stored.object, "sceneBrightness"))
            stored.values.brightness =
                std::clamp(*brightness, SceneVisualSettings::minBrightness, SceneVisualSettings::maxBrightness);
        if (const auto strength = optionalNumber(stored.object, "filterStrength"))
            stored.values.filterStrength =
                std::clamp(*strength, SceneVisualSettings::minFilterStrength, SceneVisualSettings::maxFilterStrength);
        return stored;
    } catch (...) {
        return std::nullopt;
    }
}

// The file at the profile's place is there but would not load: a later write must keep it aside, since whatever
// it held (a newer program's profile, a hand edit gone wrong) is not ours to destroy.
bool storedProfileRefused()
{
    // The file is read again at each call, so the answer fits what is on disk just before the
    // write. No file means nothing to keep aside, but one that cannot be read counts as refused.
    // Default settings suffice for the check, since they only fill gaps and do not decide whether
    // a profile is accepted.
    const FileReadResult read = readFile(CalibrationRun::profileFile());
    if (read.status == FileReadResult::Status::missing)
        return false;
    return !read.ok() || !storedProfileOf(read.bytes, SceneVisualSettings{});
}

} // namespace

// What one showing of a grid yields: the snapshot's meta and the camera-to-scene pairs in marker
// order.
struct CalibrationRun::GridCapture {
    ChannelMap meta;
    std::vector<CalibrationPair> pairs;
};

// The one profile load that every caller of load() waits for. The waiting coroutines share it, so a load that
// ends after the run object is gone still wakes them.
struct CalibrationRun::ProfileLoad {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        // Set before the waiters are woken, so a load() called from then on passes straight
        // through and does not join a list that nobody will wake again.
        done = true;
        // The list is emptied before the loop, so no handle is resumed twice and the loop does not
        // walk a vector that is being changed.
        for (std::coroutine_handle<> waiter : std::exchange(waiters, {}))
            detail::resumeLater(waiter, {});
    }
};

namespace {

// Holds its own share of the load, so the list of waiters stays alive while a coroutine is
// suspended on it.
template <typename Load>
struct LoadFinished {
    std::shared_ptr<Load> load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> handle) { load->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

} // namespace

// ---- construction ------------------------------------------------------------------------------------------------

CalibrationRun::CalibrationRun(CameraMethod camera, ViewRectLookup views, Clock clock, SceneVisualValues &visuals,
                               QObject *parent)
    : QObject(parent),
      m_camera(std::move(camera)),
      m_views(std::move(views)),
      m_clock(std::move(clock)),
      m_visuals(visuals),
      m_status(startText)
{
}

CalibrationRun::~CalibrationRun() = default;

// Logical size times pixel ratio: 1280 x 720 at 1.5 gives 1920 x 1080. The error limits and the
// viewport size in the profile are in these units.
QSizeF CalibrationRun::pixels() const
{
    return {m_viewport.width() * m_devicePixelRatio, m_viewport.height() * m_devicePixelRatio};
}

QString CalibrationRun::profileFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QStringLiteral("calibration_v2.json"));
}

// ---- the calibration run -----------------------------------------------------------------------------------------

QCoro::Task<> CalibrationRun::calibrate(PickCallback pick, std::optional<double> widthCm, bool lens, bool reuse)
{
    // A second start is ignored without a message, and the run in progress keeps its own callback
    // and options.
    if (m_calibrating)
        co_return;
    if (!nonEmpty(m_viewport)) {
        m_status = noSurfaceText;
        emit changed();
        co_return;
    }
    // The ticket, the flag and the dropped mapping all come before the first co_await. From here
    // map() answers nothing until the new mapping has passed its check.
    const FlowTicket run = m_runs.start(this);
    m_calibrating = true;
    m_mapping.reset();
    m_lastError.reset();
    emit runStarted();
    m_status = measuringText;
    emit changed();

    std::exception_ptr failure;
    try {
        co_await runSteps(run, std::move(pick), widthCm, lens, reuse);
    } catch (const RunStopped &) {
        co_return; // the invalidation that stopped the run has already set the state
    } catch (...) {
        // Kept for later because co_await is not allowed inside a catch block, and the clean-up
        // has to call the camera.
        failure = std::current_exception();
    }
    // A run can be stopped and still fail with some other exception. Its failure text must then
    // not replace the reason that invalidate() has set.
    if (!run.isCurrent())
        co_return;

    if (failure) {
        // The profile write comes after the mapping is activated, so a failed write arrives here
        // with m_mapping set. It has to go, together with the camera's copy below.
        m_mapping.reset();
        m_invalidated = true;
        m_status = failureText(failure);
        ChannelValue cleared = ChannelMap();
        // m_calibrating is still true during this call, so no new run can start and have its own
        // mapping emptied by it. A failure here is ignored to keep the status text of the real
        // cause.
        co_await callIgnoringFailure(m_camera, QStringLiteral("setScreenMapping"), cleared);
        if (!run.isCurrent())
            co_return;
    }
    // The board may still be up when the snapshot failed, so it is taken down here for every way
    // the run can end by itself.
    m_calibrating = false;
    m_board.reset();
    emit changed();
}

QCoro::Task<> CalibrationRun::runSteps(FlowTicket run, PickCallback pick, std::optional<double> widthCm, bool lens,
                                          bool reuse)
{
    // Called after the waits: a cancel, a new window size or another camera may have ended the run
    // meanwhile, and going on would write over the state that invalidate() left.
    const auto checkRun = [&run] {
        if (!run.isCurrent())
            throw RunStopped{};
    };

    ChannelValue cleared = ChannelMap();
    co_await m_camera(QStringLiteral("setScreenMapping"), cleared);
    checkRun();

    // Taken once, so that the error limits and the saved profile refer to one size. A change of
    // the window ends the run through setViewport().
    const QSizeF devicePixels = pixels();
    std::optional<ScreenMapping> mapping;
    ChannelMap referenceMeta;
    // Asking for reuse without a loaded profile falls through to the full measurement.
    if (reuse && m_profile) {
        const std::optional<double> width = optionalNumber(*m_profile, "viewportWidth");
        const std::optional<double> height = optionalNumber(*m_profile, "viewportHeight");
        // The comparison is exact, so a profile made at 1920 x 1080 is refused at 1920 x 1079.
        if (!width || !height || *width != devicePixels.width() || *height != devicePixels.height())
            throw FormatError(otherViewportText);
        const Json *stored = findMember(*m_profile, "mapping");
        mapping = ScreenMapping::fromJson(stored ? *stored : Json());
        const Json *camera = findMember(*m_profile, "camera");
        // The stored camera meta stands where the fit snapshot's would, so the check grid must
        // still come from the same device at the same frame size.
        referenceMeta = camera ? jsonToChannel(*camera).toMap() : ChannelMap();
    } else {
        GridCapture fit = co_await manualCapture(CalibrationBoard::fitLetter, CalibrationBoard::fitGrid(), run, pick);
        referenceMeta = fit.meta;
        // manualCapture() refuses a frame without positive sides, so the divisor is not zero here.
        // A frame of 1920 x 1080 gives about 1.78.
        const double aspect = referenceMeta.value(u"width").toNumber().value_or(0)
            / referenceMeta.value(u"height").toNumber().value_or(0);
        mapping = lens ? fitRadialMapping(fit.pairs, aspect) : fitMapping(fit.pairs, aspect);
    }

    checkRun();
    m_status = checkGridText;
    emit changed();

    // Both ways lead through this second grid, so a reused mapping is measured afresh as well.
    GridCapture check = co_await manualCapture(CalibrationBoard::checkLetter, CalibrationBoard::checkGrid(), run, pick);
    if (!sameCamera(referenceMeta, check.meta))
        throw FormatError(cameraSwitchedText);

    // Stored before the verdict: after a failed check the measured figures stay in m_lastError
    // until the next run or invalidation.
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
    // The camera gets the mapping before this object does. If the call throws or the run is
    // stopped during it, m_mapping is still empty and the file untouched.
    ChannelMap published;
    published.insert(QStringLiteral("mapping"), jsonToChannel(mapping->toJson()));
    published.insert(QStringLiteral("camera"), referenceMeta);
    ChannelValue publishedValue = published;
    co_await m_camera(QStringLiteral("setScreenMapping"), publishedValue);
    checkRun();

    m_mapping = mapping;
    m_invalidated = false;
    // Without an active scene the values in use are the profile's own and are adopted before the
    // save. With a scene they belong to that scene, and the profile keeps its former values.
    if (!m_visuals.activeSceneKey())
        m_visuals.adoptActiveAsProfileValues();

    const SceneVisualSettings &values = m_visuals.profileValues();
    // Built from an empty object, so keys of the former profile that are not set below are lost,
    // unlike in saveSceneBrightness().
    Json profile = Json::object();
    profile["sceneBrightness"] = values.brightness;
    profile["filterStrength"] = values.filterStrength;
    profile["neutralProjection"] = values.paletteEnabled;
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
    // run never leaves a half-made profile behind. A profile the load refused is kept aside, not overwritten.
    const WriteResult written =
        replaceUnreadableAndWrite(profileFile(), storedProfileRefused(), toCompactJsonBytes(profile));
    // Hands a failed write to calibrate(), which drops the mapping activated above. m_profile
    // still holds the former profile at this point.
    if (!written)
        throw std::runtime_error(toUtf8(written.error));

    m_profile = std::move(profile);
    m_status = successText;
}

// Gets the marker pictures from the camera side, shows them as the board, takes a snapshot and
// lets the callback pick the markers on that still image. The picks are paired with the points by
// index.
QCoro::Task<CalibrationRun::GridCapture> CalibrationRun::manualCapture(QChar letter, std::vector<QPointF> points,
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
    // Both counts are needed: nine entries of which one is not bytes leave eight pictures, and the
    // gap would shift the later markers against their points.
    if (!markerReply.isList() || markerReply.toList().size() != static_cast<qsizetype>(points.size())
        || markers.size() != static_cast<qsizetype>(points.size()))
        throw FormatError(noMarkersText);
    // From here until the board is taken down, progress events bearing this tag may change the
    // status.
    m_board = CalibrationBoard{tag, points, markers};
    emit changed();

    // Gives the new board time to appear in the projected picture; without the wait the snapshot
    // could show the window as it was before.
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
    // Picking works on the still image, so the board need not cover the window any longer.
    m_board.reset();
    emit changed();

    const std::optional<std::vector<QPointF>> picked = co_await pick(*image.toBytes(), points, snapshotSize);
    checkRun();
    // No result means the picking was broken off, and a different number of picks could not be
    // paired with the points.
    if (!picked || picked->size() != points.size())
        throw FormatError(pickCancelledText);

    GridCapture capture;
    capture.meta = meta;
    // The callback must return its picks in marker order. Index 4 of the fit grid, for example, is
    // paired with (0.5, 0.5); swapped picks would give a wrong mapping.
    for (std::size_t i = 0; i < points.size(); ++i)
        capture.pairs.push_back(CalibrationPair{(*picked)[i], points[i]});
    co_return capture;
}

// ---- profile load ------------------------------------------------------------------------------------------------

QCoro::Task<> CalibrationRun::load()
{
    // m_load is not reset afterwards, so the file is loaded once per object: later calls wait for
    // that load or, once it is done, return at once.
    if (m_load) {
        // Nothing of this object is touched after the wait, so the wait needs no guard.
        LoadFinished<ProfileLoad> finished{m_load};
        co_await finished;
        co_return;
    }
    m_load = std::make_shared<ProfileLoad>();
    // The object may be destroyed during the load. The local share lets the waiters be woken all
    // the same, and the signal is sent only if the object is still there.
    const std::shared_ptr<ProfileLoad> load = m_load;
    const QPointer<CalibrationRun> self(this);
    co_await loadProfile();
    load->finish();
    if (self)
        emit profileLoadFinished();
}

QCoro::Task<> CalibrationRun::loadProfile()
{
    removeLeftoverTemporaries(profileFile()); // what a save killed before its rename left beside the file
    // A missing or unreadable file is no error here: the start text stays and there is no profile
    // to reuse.
    const FileReadResult read = readFile(profileFile());
    if (!read.ok())
        co_return;
    // Everything is checked before anything is taken, so a bad profile leaves the controller as it was.
    std::optional<StoredProfile> stored = storedProfileOf(read.bytes, m_visuals.active());
    if (!stored)
        co_return;

    // The stored mapping is not activated: m_mapping stays as it is until calibrate() with reuse
    // has checked the profile against the camera.
    m_profile = std::move(stored->object);
    m_visuals.takeProfileValues(stored->values);

    const QPointer<CalibrationRun> self(this);
    ChannelMap arguments;
    arguments.insert(QStringLiteral("strength"), stored->values.filterStrength);
    ChannelValue argumentsValue = arguments;
    // The outcome is ignored, so the profile counts as loaded even if the camera does not take the
    // filter strength.
    co_await callIgnoringFailure(m_camera, QStringLiteral("setLaserFilterStrength"), argumentsValue);
    if (!self)
        co_return;

    m_status = profileLoadedText;
    emit changed();
}

// ---- the visual values' save -------------------------------------------------------------------------------------

QCoro::Task<> CalibrationRun::saveSceneBrightness()
{
    const SceneVisualSettings values = m_visuals.active();
    // An active scene owns the values, so they go to its store and the profile file is left alone.
    if (const std::optional<QString> &scene = m_visuals.activeSceneKey()) {
        const QPointer<CalibrationRun> self(this);
        const WriteResult written = co_await m_visuals.visualSettingsStore(*scene).save(values);
        if (self && !written)
            showStatus(QStringLiteral("Nie udało się zapisać ustawień sceny."));
        co_return;
    }
    // Without a scene the values belong to the profile; without a profile there is nowhere to keep them.
    if (!m_profile || m_calibrating)
        co_return;
    // A run in progress has already returned above: if it succeeds, its own save writes the
    // values.
    m_visuals.adoptActiveAsProfileValues();

    // Works on a copy, so that the mapping and other keys not named below carry over, and
    // m_profile changes only after the write has succeeded.
    Json profile = *m_profile;
    profile["sceneBrightness"] = values.brightness;
    profile["filterStrength"] = values.filterStrength;
    profile["neutralProjection"] = values.paletteEnabled;
    profile.erase("stationTuning");

    const WriteResult written =
        replaceUnreadableAndWrite(profileFile(), storedProfileRefused(), toCompactJsonBytes(profile));
    if (!written) {
        showStatus(QStringLiteral("Nie udało się zapisać jasności sceny."));
        co_return;
    }
    m_profile = std::move(profile);
}

// ---- invalidation, window and camera -----------------------------------------------------------------------------

void CalibrationRun::cancel()
{
    invalidate(cancelledText);
}

void CalibrationRun::invalidate(const QString &reason)
{
    // Listeners are told while the old mapping and status can still be read. The ticket then goes
    // stale before the fields are reset, so the stopped run cannot write into the new state.
    emit calibrationDropped();
    m_runs.next();
    m_mapping.reset();
    m_board.reset();
    // Cleared here because the stopped coroutine returns without touching it; left set, it would
    // refuse every later run.
    m_calibrating = false;
    m_invalidated = true;
    m_lastError.reset();
    m_status = reason;
    emit changed();

    // Neither call is waited for, so this works from plain event handlers. The local state is
    // already reset, whatever the camera answers.
    fireAndForget(QStringLiteral("cancelCalibration"), ChannelValue());
    fireAndForget(QStringLiteral("setScreenMapping"), ChannelMap());
}

void CalibrationRun::fireAndForget(const QString &method, ChannelValue arguments)
{
    runDetached(callIgnoringFailure(m_camera, method, std::move(arguments)), method);
}

void CalibrationRun::setViewport(QSizeF size, double devicePixelRatio)
{
    if (size == m_viewport && devicePixelRatio == m_devicePixelRatio)
        return;
    // The first real size must not drop anything: going from empty to 1280 x 720 only stores it. A
    // later change of size or pixel ratio drops an active mapping or run, since both were measured
    // on the old window.
    const bool hadViewport = nonEmpty(m_viewport);
    m_viewport = size;
    m_devicePixelRatio = devicePixelRatio;
    if (hadViewport && (m_mapping || m_calibrating)) {
        // Layout is still running; invalidate once it is done.
        QMetaObject::invokeMethod(this, [this] { invalidate(windowChangedText); }, Qt::QueuedConnection);
    }
}

void CalibrationRun::selectDevice(const std::optional<QString> &deviceId)
{
    // Choosing the same camera again keeps the calibration.
    if (deviceId == m_selectedDeviceId)
        return;
    m_selectedDeviceId = deviceId;
    if (m_mapping || m_calibrating)
        invalidate(cameraChangedText);
}

void CalibrationRun::updateDetectionProgress(const ChannelMap &event)
{
    // A late event for an earlier showing carries another tag and is dropped, as is one that comes
    // when no board is up.
    if (!m_calibrating || !m_board || event.value(u"tag").toString() != m_board->tag)
        return;
    // The total is fixed because both grids have nine points; a new grid size would need a change
    // here too.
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

std::optional<QPointF> CalibrationRun::map(QPointF cameraPoint) const
{
    // Without an active mapping there is no scene point, so the caller has to treat the hit as
    // unmapped.
    if (!m_mapping)
        return std::nullopt;
    return m_mapping->map(cameraPoint, true);
}

std::optional<QPointF> CalibrationRun::scenePoint(QPointF point, const QString &key) const
{
    // Without a mapping the point comes back unchanged for whatever key, so a result alone does
    // not prove that it lies on the view. Callers that need that must have a mapping first, as the
    // hit test does by passing a point from map().
    if (!m_mapping)
        return point;
    // An unset lookup is treated like a view that is not found: the answer is nothing.
    const std::optional<QRectF> rect = m_views ? m_views(key) : std::nullopt;
    if (!rect)
        return std::nullopt;
    return pointInViewRect(point, m_viewport, *rect);
}

void CalibrationRun::showStatus(const QString &text)
{
    m_status = text;
    emit changed();
}

} // namespace velkor
