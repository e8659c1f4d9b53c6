/*
 * Turns a stored session and its course map into the display strings of the summary. The functions
 * keep no state and change nothing, so they can be called again whenever the language changes. The
 * run's lines choose between Polish and English through the catalogue, while the stage and shot
 * lines take no catalogue and stay Polish. The verdict and the pass test apply the same conditions
 * separately and have to be changed together.
 */
#include "qualification/qualification_report_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_framework/arena_display_texts.h"
#include "scene_framework/arena_session.h"

namespace velkor {

namespace {

// A null catalogue counts as Polish.
bool english(const AppLocalizations *catalogue)
{
    return catalogue && catalogue->isEnglish();
}

// Pads with a zero on the left: 7 becomes "07", 12 stays "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Converts to the time zone of the machine showing the summary, so one session can read
// differently on another computer. The parts are joined by hand, which keeps the format
// independent of the system locale.
QString localStartText(const Timestamp &startedAt)
{
    const QDateTime local = startedAt.toDateTime().toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day()) + u' '
        + twoDigits(time.hour()) + u':' + twoDigits(time.minute()) + u':' + twoDigits(time.second());
}

// A stored number as it was written: "3" for a whole number, "3.0" for a real.
QString storedNumberText(const std::optional<Json> &number)
{
    // A missing number shows as a dash, so it cannot be mistaken for a stored 0.
    return number ? fromUtf8(toCompactJson(*number)) : QStringLiteral("—");
}

QString seconds(double value)
{
    return formatFixed(value, 2) + QStringLiteral(" s");
}

} // namespace

// The order of the tests is the order of precedence: unfinished, changed scale, practice, extra
// shots, then points. A complete standard run with 95 points and one extra shot is therefore
// reported for the extra shot, not for the 90% threshold.
QString qualificationReportVerdict(const AppLocalizations *catalogue, const ArenaSession &session,
                                   const QualificationCourseMap &course)
{
    if (session.status() != QLatin1String("complete"))
        return localizedLiteral(catalogue, QStringLiteral("PRZEBIEG NIEUKOŃCZONY"));
    if (course.targetScale != 1.0) {
        const QString words = english(catalogue) ? QStringLiteral("TRAINING WITH ADJUSTED SCALE")
                                                 : QStringLiteral("TRENING ZE ZMIENIONĄ SKALĄ");
        // Rounding removes the floating-point remainder of the product, so a scale of 1.1 reads as
        // 110%.
        return words + QStringLiteral(" — ") + QString::number(roundToInteger(course.targetScale * 100)) + u'%';
    }
    if (course.practice)
        return localizedLiteral(catalogue, QStringLiteral("TRENING WYBRANEJ SERII"));
    if (course.extras() >= 1)
        return localizedLiteral(catalogue, QStringLiteral("POZA STANDARDEM — NADMIAR STRZAŁÓW"));
    const int total = session.totalPoints();
    // The higher threshold is tested first because 92 points would satisfy both; 89 falls through
    // to the 80% line and 79 to the last one.
    if (total >= 90)
        return localizedLiteral(catalogue, QStringLiteral("PRÓG 90% OSIĄGNIĘTY"));
    if (total >= 80)
        return localizedLiteral(catalogue, QStringLiteral("PRÓG 80% OSIĄGNIĘTY"));
    return localizedLiteral(catalogue, QStringLiteral("PONIŻEJ PROGU 80%"));
}

// Repeats the verdict's conditions as one test. If the two drift apart, the dialog colours a
// verdict in a way its words contradict. The 90 threshold needs no test of its own, since 80
// includes it.
bool qualificationReportPassed(const ArenaSession &session, const QualificationCourseMap &course)
{
    return session.status() == QLatin1String("complete") && course.targetScale == 1.0 && !course.practice
        && course.extras() < 1 && session.totalPoints() >= 80;
}

QString qualificationReportTotal(const AppLocalizations *catalogue, const ArenaSession &session,
                                 const QualificationCourseMap &course)
{
    // The maximum is taken from the course map rather than fixed at 100.
    return QString::number(session.totalPoints()) + QStringLiteral(" / ") + QString::number(course.maximumPoints)
        + u' ' + (english(catalogue) ? QStringLiteral("pts") : QStringLiteral("pkt"));
}

QString qualificationReportShotLine(const AppLocalizations *catalogue, const ArenaSession &session,
                                    const QualificationCourseMap &course)
{
    const bool en = english(catalogue);
    // The shot count covers the whole stored session, extra shots included, while the number of
    // runs comes from the course map's stages.
    return countWithNoun(static_cast<int>(session.shots().size()), shotsNoun, en) + QStringLiteral(" • ")
        + countWithNoun(static_cast<int>(course.stages.size()), runsNoun, en) + QStringLiteral(" • ")
        + localStartText(session.startedAt());
}

QString qualificationReportSetupLine(const AppLocalizations *catalogue, const QualificationCourseMap &course)
{
    const bool en = english(catalogue);
    return (en ? QStringLiteral("Position") : QStringLiteral("Stanowisko")) + QStringLiteral(": ")
        + storedNumberText(course.shooterDistanceMeters) + QStringLiteral(" m • ")
        + (en ? QStringLiteral("image width") : QStringLiteral("szerokość obrazu")) + QStringLiteral(": ")
        + storedNumberText(course.imageWidthMeters) + QStringLiteral(" m");
}

QString qualificationReportSourceLine(const AppLocalizations *catalogue, const ArenaSession &session)
{
    return (english(catalogue) ? QStringLiteral("Source") : QStringLiteral("Źródło")) + QStringLiteral(": ")
        + displayedArenaSource(catalogue, session);
}

QString qualificationStageTitle(const QualificationStageSummary &stage)
{
    // The index counts from zero and a round is worth two points: index 4 with 5 rounds and 8
    // points gives "Seria 5" and "8/10 pkt".
    return QStringLiteral("Seria ") + QString::number(stage.index + 1) + QStringLiteral(" • ")
        + QString::number(stage.yards) + QStringLiteral(" yd • ") + QString::number(stage.points) + u'/'
        + QString::number(2 * stage.rounds) + QStringLiteral(" pkt");
}

QString qualificationStageSubtitle(const QualificationStageSummary &stage)
{
    // The first number may exceed the second, as in 6/5. Missing and extra shots are taken from
    // the summary as they are, not worked out from that pair.
    QString text = QString::number(stage.shots.size()) + u'/' + QString::number(stage.rounds)
        + QStringLiteral(" strzałów • limit ") + QString::number(stage.limit) + QStringLiteral(" s • brak: ")
        + QString::number(stage.missing) + QStringLiteral(" • nadmiar: ") + QString::number(stage.extra);
    if (stage.interrupted)
        text += QStringLiteral(" • przerwana");
    return text;
}

QualificationShotLine qualificationShotLine(const ArenaShot &shot, std::int64_t rounds)
{
    QualificationShotLine line;
    line.number = QString(u'#' + QString::number(shot.number));
    // A shot without a split is shown as the first one. The explicit QString gives both branches
    // one type even where Qt's + yields a string-builder expression.
    line.timing = seconds(shot.time) + QStringLiteral("   •   ")
        + (shot.split ? QString(u'+' + seconds(*shot.split)) : QStringLiteral("pierwszy strzał"));
    // Shot numbers start at 1, so with 5 rounds shot 5 still counts and shot 6 is extra. An extra
    // shot shows 0 points whatever it has stored, and a counted shot without points shows 0 as
    // well.
    line.result = shot.number > rounds ? QStringLiteral("NADMIAR • 0 pkt")
                                       : QString::number(shot.points.value_or(0)) + QStringLiteral(" pkt");
    return line;
}

} // namespace velkor
