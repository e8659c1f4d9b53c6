/*
 * Turns plain facts about a run into the texts of the status lines, the START control and the shot
 * cards. Both status lines are chosen from the same facts, but each by its own chain of checks in
 * which the first match wins, so the order of the checks is their priority. The wording is held in
 * Polish and passed through the localising helpers with the catalogue, except where a text is
 * composed here or returned as a bare literal. Nothing is stored between calls.
 */
#include "scene_framework/reactive_host_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/reactive_status.h"
#include "l10n/training_status.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_framework/arena_session.h"
#include "scene_framework/arena_shot.h"

namespace velkor {

namespace {

// An unknown or empty mode falls through to the general goal of hitting all targets.
QString scoringGoal(const QString &mode)
{
    if (mode == QLatin1String("rings"))
        return QStringLiteral("ODDAJ 10 STRZAŁÓW");
    if (mode == QLatin1String("clays"))
        return QStringLiteral("TRAFIAJ RZUTKI W LOCIE");
    if (mode == QLatin1String("decision") || mode == QLatin1String("survival"))
        return QStringLiteral("PRZECIWNIK +5 • PIESI −10");
    return QStringLiteral("TRAF WSZYSTKIE CELE");
}

// A run the shooter lost is announced by the label its record gives that outcome; every other end completes the
// series.
QString completionText(const std::optional<QString> &outcome)
{
    // Only these two outcomes count as lost. If the session has no label for one of them, the text
    // falls back to the completed series.
    if (outcome && (*outcome == QLatin1String("reached_player") || *outcome == QLatin1String("duel_loss"))) {
        if (std::optional<QString> label = ArenaSession::labelOfOutcome(*outcome))
            return *label;
    }
    return QStringLiteral("SERIA UKOŃCZONA");
}

QString firstLine(const AppLocalizations *catalogue, const ReactiveStatusFacts &facts)
{
    // A message from the start controller outranks even a finished run. This line only asks for
    // the sound to be checked, while secondLine carries the message itself.
    if (!facts.startMessage.isEmpty())
        return localizedLiteral(catalogue, QStringLiteral("SPRAWDŹ DŹWIĘK"));
    // An empty phase text means there is nothing to announce, and the later checks decide. It
    // stands before the waiting check so that a sequence under way shows its phase even if the
    // model still awaits the signal.
    if (const QString phase = timerStartPhaseText(facts.phase); !phase.isEmpty())
        return displayedTrainingStatus(catalogue, phase);
    if (facts.awaitSignal)
        return localizedLiteral(catalogue, QStringLiteral("GOTOWY DO STARTU"));
    // Tested before the lead-in, so a run paused during its lead-in reads as paused.
    if (facts.paused)
        return localizedLiteral(catalogue, QStringLiteral("PAUZA"));
    if (!facts.leadInOver)
        return localizedLiteral(catalogue, QStringLiteral("PRZYGOTUJ SIĘ"));
    // Tested before the demonstration, so a demonstration that has ended is announced as complete.
    if (facts.complete)
        return localizedLiteral(catalogue, completionText(facts.outcome));
    if (facts.demonstration)
        return localizedLiteral(catalogue, QStringLiteral("POKAZ AUTOMATYCZNY"));
    if (facts.statusLine)
        return displayedReactiveStatus(catalogue, *facts.statusLine);
    return localizedLiteral(catalogue, scoringGoal(facts.scoringMode));
}

// Has no case of its own for the start phase, a pause or the lead-in. A paused run in progress,
// for example, keeps its hint or the click instruction under the pause line.
QString secondLine(const AppLocalizations *catalogue, const ReactiveStatusFacts &facts)
{
    // A null catalogue counts as Polish here, which matters for the texts below that are put
    // together without a lookup.
    const bool english = catalogue && catalogue->isEnglish();
    if (!facts.startMessage.isEmpty())
        return localizedLiteral(catalogue, facts.startMessage);
    if (facts.awaitSignal)
        return localizedLiteral(catalogue, QStringLiteral("Czas serii ruszy wraz z sygnałem timera"));
    // Accuracy is already a percentage and is not scaled: 12.5 seconds and 80 give "12.50 s  •
    // 80% accuracy" in English.
    if (facts.complete)
        return formatFixed(facts.elapsed, 2) + QStringLiteral(" s  •  ") + formatFixed(facts.accuracy, 0) + QStringLiteral("% ") +
               (english ? QStringLiteral("accuracy") : QStringLiteral("celności"));
    if (facts.demonstration)
        return localizedLiteral(catalogue, QStringLiteral("Obserwuj ruch celów lub rozpocznij własną serię"));
    if (facts.hintLine)
        return displayedReactiveStatus(catalogue, *facts.hintLine);
    // Composed here rather than translated: the laser half depends on the calibration.
    if (english)
        return QStringLiteral("Click targets") + (facts.laserReady ? QStringLiteral(" or use the calibrated laser") : QString());
    return QStringLiteral("Klikaj w cele") + (facts.laserReady ? QStringLiteral(" lub użyj skalibrowanego lasera") : QString());
}

} // namespace

ReactiveStatusLines reactiveStatusLines(const AppLocalizations *catalogue, const ReactiveStatusFacts &facts)
{
    // The flag is passed on so that the view can pick the style without comparing texts.
    return {firstLine(catalogue, facts), secondLine(catalogue, facts), facts.complete};
}

QString reactiveStartLiteral(bool sequenceActive, bool demonstration, bool awaitSignal)
{
    // A running sequence comes first because pressing START then means starting it over. The last
    // label is left for a series that is in progress or finished. The literal is returned
    // untranslated.
    if (sequenceActive)
        return QStringLiteral("PONÓW START");
    if (demonstration || awaitSignal)
        return QStringLiteral("START SERII");
    return QStringLiteral("NOWA SERIA");
}

QString reactiveStartStatus(const AppLocalizations *catalogue, TimerStartPhase phase, bool sequenceActive,
                            bool awaitSignal)
{
    // As in firstLine, the phase outranks waiting, so the status follows the sequence even while
    // awaitSignal is still set.
    if (sequenceActive)
        return displayedTrainingStatus(catalogue, timerStartPhaseText(phase));
    if (awaitSignal)
        return localizedLiteral(catalogue, QStringLiteral("GOTOWY DO STARTU"));
    return QString();
}

ShotCardTexts shotCardTexts(const ArenaShot &shot)
{
    ShotCardTexts texts;
    texts.number = QStringLiteral("#") + QString::number(shot.number);
    // The penalty is tested before the target, so a no-shoot hit that also carries a target index
    // is not shown as a scored target. Target indexes count from zero: index 1 is shown as "CEL
    // 2".
    if (shot.noShoot)
        texts.tag = QStringLiteral("NO-SHOOT −10");
    else if (!shot.target)
        texts.tag = QStringLiteral("MISS");
    else
        texts.tag = QStringLiteral("CEL ") + QString::number(*shot.target + 1);
    // A no-shoot shot is a penalty even though it struck a figure.
    texts.amber = shot.noShoot || !shot.target;
    // A shot without a split has no earlier shot to be measured from, so its time of 0.9 seconds
    // reads "0.90 s  /  START".
    texts.timing = formatFixed(shot.time, 2) + QStringLiteral(" s  /  ") +
                   (shot.split ? QStringLiteral("+") + formatFixed(*shot.split, 2) : QStringLiteral("START"));
    return texts;
}

} // namespace velkor
