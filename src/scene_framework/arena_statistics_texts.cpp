/*
 * Builds the texts for splits, dates, single runs and whole days that the statistics views
 * display. The functions keep no state and compose one another: the list and picker entries reuse
 * the date, duration and status texts. Some take the catalogue or a language flag from the caller,
 * while sessionStatus() returns the untranslated Polish literal.
 */
#include "scene_framework/arena_statistics_texts.h"

#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_framework/arena_display_texts.h"
#include "scene_framework/arena_session.h"

namespace velkor {

// The result serves as the key for localizedLiteral(), so callers translate it before display. A
// status other than "complete" counts as unfinished.
QString sessionStatus(const ArenaSession &session)
{
    return session.status() == QLatin1String("complete") ? QStringLiteral("Ukończona") : QStringLiteral("Nieukończona");
}

// A missing value becomes a dash, whereas a real 0 is still formatted as a number.
QString seconds(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("—");
    return formatFixed(*value, 2) + QStringLiteral(" s");
}

QString sessionDate(const Timestamp &time)
{
    // Converted first, so a run near midnight is shown under the user's local day.
    const QDateTime local = time.toDateTime().toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    // Pads to two digits in base 10: 7 becomes 07, 12 stays 12.
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(date.day()) + u'.' + two(date.month()) + u'.' + QString::number(date.year()) + QStringLiteral("  ")
        + two(clock.hour()) + u':' + two(clock.minute()) + u':' + two(clock.second());
}

QString historyDaySummary(const std::vector<ArenaSession> &sessions, int unreadableFiles, bool english)
{
    int completed = 0;
    long long shots = 0;
    long long hits = 0;
    double duration = 0;
    for (const ArenaSession &session : sessions) {
        if (session.status() == QLatin1String("complete"))
            ++completed;
        shots += static_cast<long long>(session.shots().size());
        hits += session.hits();
        duration += session.duration();
    }
    const QString gap = QStringLiteral("  •  ");
    // Pools the shots of all runs instead of averaging their rates: 1 hit of 1 and 0 of 9 give
    // 10%, not 50%. The minimum of 1 makes a day without shots 0% rather than a division by zero.
    const double rate = static_cast<double>(hits) / static_cast<double>(std::max(shots, 1LL)) * 100;
    // Durations are summed in seconds and shown in minutes, so 90 becomes 1.5.
    QString text = countWithNoun(static_cast<int>(sessions.size()), runsNoun, english) + gap
        + countWithNoun(completed, completedRunsNoun, english) + gap
        + countWithNoun(static_cast<int>(shots), shotsNoun, english) + gap + formatFixed(duration / 60, 1)
        + QStringLiteral(" min") + gap + formatFixed(rate, 1) + QStringLiteral("% ")
        + (english ? QStringLiteral("hits") : QStringLiteral("trafień"));
    if (unreadableFiles >= 1)
        text += gap + countWithNoun(unreadableFiles, unreadableFilesNoun, english);
    return text;
}

QString historyListEntryDetails(const AppLocalizations *catalogue, const ArenaSession &session)
{
    // The line break separates the two lines that the list's delegate splits and draws under the
    // title.
    return displayedArenaMode(catalogue, session) + QStringLiteral(" / ") + displayedArenaSource(catalogue, session)
        + u'\n' + displayedArenaSummary(catalogue, session) + QStringLiteral(" • ") + seconds(session.duration())
        + QStringLiteral(" • ") + localizedLiteral(catalogue, sessionStatus(session));
}

QString historyPickerEntryText(const AppLocalizations *catalogue, const ArenaSession &session)
{
    // Starts with the date because a picker entry is a single line with no separate title; the
    // status is left out.
    return sessionDate(session.startedAt()) + QStringLiteral(" • ") + displayedArenaMode(catalogue, session)
        + QStringLiteral(" • ") + seconds(session.duration()) + QStringLiteral(" • ")
        + displayedArenaSummary(catalogue, session);
}

} // namespace velkor
