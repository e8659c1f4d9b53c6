#pragma once

// The printable HTML report of one stage run with the coach's analysis: the run's figures, the coach's
// conclusions, grouping, comparison and recommendation, and the shot table. Fixed texts follow the catalogue's
// language; every text that comes from a record or from the coach is HTML-escaped.

#include "records/session_record.h"
#include "records/training_coach.h"

#include <QString>

namespace velkor {

class AppLocalizations;

// "&", "<", ">", '"', "'" and "/" as character references.
QString htmlEscape(const QString &text);

// "09.07.2026 14:03": the time's own date and clock fields, as it was stored (local, or UTC), never converted.
QString formatReportDate(const Timestamp &time);

// The whole document, ending with a line feed.
QString sessionReportHtml(const SessionRecord &record, const SessionTrainingAnalysis &analysis,
                          const AppLocalizations &catalogue);

} // namespace velkor
