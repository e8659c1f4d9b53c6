/*
 * Turns the camera's loosely typed event maps into display texts and a checked lighting reading,
 * and drives the diagnostic recording through an injected camera call. A laser event sets the
 * lighting first and the texts after it, so lightingChanged() goes out before changed(). The
 * recording is a coroutine that holds m_recordingDiagnostics as its lock across the camera call
 * and writes the outcome back only if the object still lives.
 */
#include "calibration/calibration_diagnostics.h"

#include "calibration/calibration_run.h"

#include "calibration/channel_json.h"
#include "platform/method_channel.h"
#include "platform/number_format.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QString question = QStringLiteral("?");
const QString waitingForAnalysisText = QStringLiteral("Oczekiwanie na analizę obrazu…");

QString captureHealthText(qint64 dropped)
{
    return QStringLiteral("Pominięte klatki analizy: ") + QString::number(dropped)
        + QStringLiteral(" (ostatnia sekunda)");
}

// The minimum of samples behind a lighting block before its figures mean anything.
constexpr double lightingSampleMinimum = 100;

std::optional<double> finiteNumber(const ChannelMap &map, QStringView key)
{
    // NaN and infinity count as absent. NaN makes comparisons false, so it would otherwise slip
    // through the range checks in lightingOf().
    const std::optional<double> number = map.value(key).toNumber();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

// Gives a reading only when the block is a map with enough samples and all three figures are
// present and in range; otherwise nothing. The time in it is the caller's clock, not a value from
// the event.
std::optional<CameraLightingReading> lightingOf(const ChannelMap &event, std::int64_t now)
{
    const ChannelValue &block = event.value(u"lighting");
    if (!block.isMap())
        return std::nullopt;
    const ChannelMap &lighting = block.toMap();
    // A count that is not a number reads as 0 and refuses the block; 99 samples are too few, 100
    // are enough.
    if (lighting.value(u"samples").toNumber().value_or(0) < lightingSampleMinimum)
        return std::nullopt;
    const auto red95 = finiteNumber(lighting, u"red95");
    const auto clipped = finiteNumber(lighting, u"clippedFraction");
    const auto shift = finiteNumber(lighting, u"shiftMax");
    if (!red95 || !clipped || !shift)
        return std::nullopt;
    // One figure out of range refuses the whole reading instead of being clamped. The limits
    // themselves pass, such as 255 for red95 and 1 for clippedFraction; shiftMax has no upper
    // limit.
    if (*red95 < 0 || *red95 > 255 || *clipped < 0 || *clipped > 1 || *shift < 0)
        return std::nullopt;
    return CameraLightingReading{*red95, *clipped, *shift, now};
}

} // namespace

// The run is kept by reference, so it must outlive this object.
CalibrationDiagnostics::CalibrationDiagnostics(CameraMethod camera, Clock clock, const CalibrationRun &run,
                                               QObject *parent)
    : QObject(parent),
      m_camera(std::move(camera)),
      m_clock(std::move(clock)),
      m_run(run),
      m_detectorStatus(waitingForAnalysisText),
      m_captureHealth(captureHealthText(0))
{
}

CalibrationDiagnostics::~CalibrationDiagnostics() = default;

void CalibrationDiagnostics::setLastSpot(const QString &text)
{
    // An unchanged text emits nothing, so clearing an already empty text wakes no view.
    if (text == m_lastSpot)
        return;
    m_lastSpot = text;
    emit changed();
}

// ---- diagnostics -------------------------------------------------------------------------------------------------

void CalibrationDiagnostics::updateLaserDiagnostics(const ChannelMap &event)
{
    // An event without a usable lighting block clears the former reading, so an old one does not
    // outlast the event that failed to renew it.
    setLighting(lightingOf(event, m_clock()));

    const std::optional<double> fps = finiteNumber(event, u"fps");
    QString status = QStringLiteral("Analiza: ") + (fps ? formatFixed(*fps, 1) : question)
        + QStringLiteral(" kl./s • ekspozycja: ") + channelText(event.value(u"exposure"), question)
        + QStringLiteral(" • nowe jasne punkty: ") + channelText(event.value(u"brightPixels"), question)
        + QStringLiteral(" • czerwone: ") + channelText(event.value(u"redPixels"), question)
        + QStringLiteral(" • obszar: ") + channelText(event.value(u"area"), QStringLiteral("0"))
        + QStringLiteral(" px (minimum ") + channelText(event.value(u"minArea"), question) + QStringLiteral(")");
    // The second line appears only when the event carries a map of reasons.
    if (const ChannelValue &reasons = event.value(u"reasons"); reasons.isMap()) {
        const ChannelMap &counts = reasons.toMap();
        const QString zero = QStringLiteral("0");
        status += QStringLiteral("\nKlatki odrzucone w ostatniej sekundzie: ruch ")
            + channelText(counts.value(u"movingObject"), zero) + QStringLiteral(", słaby mały błysk ")
            + channelText(counts.value(u"tinyBrightFlicker"), zero) + QStringLiteral(", zmiana całego obrazu ")
            + channelText(counts.value(u"globalChange"), zero) + QStringLiteral(".");
    }
    m_detectorStatus = status;

    // An event without a spot leaves the former text, so the last spot stays readable. The member
    // is set directly instead of through setLastSpot(), because the one changed() below covers
    // both texts.
    if (event.value(u"area").toNumber().value_or(0) > 0) {
        m_lastSpot = QStringLiteral("Ostatnia plamka: ") + channelText(event.value(u"area"), QStringLiteral("0"))
            + QStringLiteral(" px • zaakceptowane w tej sekundzie: ") + channelText(event.value(u"candidates"), question)
            + QStringLiteral(" • słabsze czerwone piksele: ")
            + channelText(event.value(u"relativePixels"), QStringLiteral("0"));
    }
    // About once a second; only the views of these texts listen.
    emit changed();
}

void CalibrationDiagnostics::updateCaptureHealth(const ChannelMap &event)
{
    // The finite check has to guard the cast, since converting NaN to an integer is undefined and
    // std::clamp does not remove it. 12.7 gives 12, -3 gives 0, 2000000 gives 999999, and infinity
    // gives 0.
    const double dropped = event.value(u"analysisDropped").toNumber().value_or(0);
    const qint64 count = std::isfinite(dropped) ? static_cast<qint64>(std::clamp(std::trunc(dropped), 0.0, 999999.0))
                                                : 0;
    const QString text = captureHealthText(count);
    if (text == m_captureHealth)
        return;
    m_captureHealth = text;
    emit captureHealthChanged();
}

void CalibrationDiagnostics::setLighting(std::optional<CameraLightingReading> reading)
{
    if (reading == m_lighting)
        return;
    m_lighting = reading;
    emit lightingChanged();
}

// ---- diagnostic recording ----------------------------------------------------------------------------------------

QCoro::Task<> CalibrationDiagnostics::recordCameraDiagnostics(bool includeFrames)
{
    if (m_recordingDiagnostics)
        co_return;
    // Refused before the flag is set, so there is nothing to undo on this way out.
    if (m_run.calibrating()) {
        m_recordingStatus =
            QStringLiteral("Poczekaj na zakończenie lub przerwij kalibrację, aby zapisać obraz kamery.");
        emit changed();
        co_return;
    }
    // Read once before the wait: the closing text tells of the state in which the recording began,
    // even if the mapping changes meanwhile.
    const bool calibrated = m_run.mapping().has_value();
    // Set before the first co_await, so that a second call made while the camera records meets the
    // check at the top.
    m_recordingDiagnostics = true;
    if (!calibrated)
        m_recordingStatus =
            QStringLiteral("Zapis obrazu przez 8 sekund bez ważnej kalibracji — trafienia nie są oceniane.");
    else if (includeFrames)
        m_recordingStatus = QStringLiteral("Zapis obrazu kamery przez 8 sekund.");
    else
        m_recordingStatus = QStringLiteral("Lekki zapis decyzji i czasów przez 8 sekund — bez plików obrazu.");
    emit changed();

    ChannelMap arguments;
    arguments.insert(QStringLiteral("includeFrames"), includeFrames);
    ChannelValue argumentsValue = arguments;
    // The object can be destroyed during the wait. From the reply up to the check of this pointer,
    // only locals and the parameter may be used.
    const QPointer<CalibrationDiagnostics> self(this);
    QString status;
    // Exceptions derived from std::exception end as a status text, so control reaches the lines
    // that clear the flag. A flag left set would refuse all later recordings.
    try {
        const ChannelValue reply = co_await m_camera(QStringLiteral("recordCameraDiagnostics"), argumentsValue);
        const ChannelMap &result = reply.toMap();
        if (result.value(u"ok").toBool().value_or(false)) {
            if (!calibrated)
                status += QStringLiteral("Zapis bez ważnej kalibracji.\n");
            if (includeFrames)
                status += QStringLiteral("Zapisano obrazy ") + channelText(result.value(u"saved"), question)
                    + QStringLiteral(" z ") + channelText(result.value(u"received"), question)
                    + QStringLiteral(" klatek");
            else
                status += QStringLiteral("Zapisano metadane ") + channelText(result.value(u"received"), question)
                    + QStringLiteral(" klatek bez obrazów");
            status += QStringLiteral(" (pominięte przy zapisie: ") + channelText(result.value(u"dropped"), question)
                + QStringLiteral("; analiza: ") + channelText(result.value(u"analysisDropped"), question)
                + QStringLiteral("; kamera: ") + channelText(result.value(u"cameraDropped"), question)
                + QStringLiteral(").\n") + channelText(result.value(u"path"), QString());
        } else {
            // The reason is sought under two keys and then replaced by a fixed text, so that the
            // message does not end after its colon.
            QString error = channelText(result.value(u"error"), QString());
            if (error.isEmpty())
                error = channelText(result.value(u"errors"), QString());
            if (error.isEmpty())
                error = QStringLiteral("brak obrazu");
            status = QStringLiteral("Zapis nie powiódł się: ") + error;
        }
    } catch (const MethodCallError &error) {
        status = QStringLiteral("Nie udało się zapisać próby: ")
            + (error.error().message.isEmpty() ? error.error().code : error.error().message);
    } catch (const MethodNotImplemented &error) {
        status = QStringLiteral("Nie udało się zapisać próby: ")
            + (error.message().isEmpty() ? QString::fromUtf8(error.what()) : error.message());
    } catch (const std::exception &error) {
        status = QStringLiteral("Nie udało się zapisać próby: ") + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // Text and flag both change before the one signal, so a listener does not see the finished
    // state with the old text.
    m_recordingStatus = status;
    m_recordingDiagnostics = false;
    emit changed();
}

} // namespace velkor
