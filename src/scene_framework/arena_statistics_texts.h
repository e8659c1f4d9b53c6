#pragma once

// The small texts of the statistics views: a run's status word, times in seconds, start dates and the lines
// that sum up and list the runs of one history day.

#include "platform/time_format.h"

#include <QString>

#include <optional>
#include <vector>

namespace velkor {

class AppLocalizations;
class ArenaSession;

// "Ukończona" for a completed run, else "Nieukończona" (Polish literals: callers translate them).
QString sessionStatus(const ArenaSession &session);
// "2.50 s", or "—" for no value.
QString seconds(std::optional<double> value);
// The local start time as "31.01.2025  14:05:09" (two blanks between date and time).
QString sessionDate(const Timestamp &time);

// The line over a day's runs: counts, shots, minutes and the hit rate, words in English or Polish. The unreadable
// files are the whole store's and show only when there are any.
QString historyDaySummary(const std::vector<ArenaSession> &sessions, int unreadableFiles, bool english);
// The second and third line of a run in the history list: mode / source, then summary • duration • status.
QString historyListEntryDetails(const AppLocalizations *catalogue, const ArenaSession &session);
// A run in the compact picker: date • mode • duration • summary.
QString historyPickerEntryText(const AppLocalizations *catalogue, const ArenaSession &session);

} // namespace velkor
