#pragma once

// The summary of one stored stage run, shown as an in-window modal: the stage and the shooter, two lines of key
// numbers and the table of the shots. It holds the record it was given and does not follow later changes of the
// history. Its close button, Escape and a click beside it close it.
//
// The widget itself is private to the dialog's file; tests reach its parts by their object names:
// "sessionSummaryDialog", "sessionSummaryTitle", "sessionSummaryShooter", "sessionSummaryClose",
// "sessionSummaryText" and "sessionSummaryShots" (a QTableWidget).

#include "records/session_record.h"

#include <QCoroTask>

namespace velkor {

class OverlayHost;

// Shows the summary of `record` over `host`, its words in the current language; finishes when it closes.
QCoro::Task<> showSessionSummary(OverlayHost &host, const SessionRecord &record);

} // namespace velkor
