#pragma once

// The stored runs of one stage, shown as an in-window modal 800 × 650: a header "HISTORIA • <stage>" with a close
// button, then one row per run (stage, finish time, shots, time and status, a chevron), or "Brak zapisanych sesji"
// when there is none. A click on a row opens that run's summary over the dialog.
//
// The widget is private to the dialog's file; tests reach its parts by their object names: "stageRecordsDialog",
// "stageRecordsTitle", "stageRecordsClose", "stageRecordsEmpty" and "stageRecordsRow" (one QAbstractButton per
// run, in list order, holding "stageRecordsRowTitle" and "stageRecordsRowDetail").

#include "records/session_record.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace velkor {

class OverlayHost;

// "2026-12-14 10:00:00 · 12 strzałów · 8.40 s · Zakończona": the run's local finish time to the second, its shots
// ("shots" unless `polish`), its time with two decimals and its translated status.
QString stageRecordDetail(const SessionRecord &record, bool polish);

// Shows the runs `records` (in the order given) of the stage `stageName` (shown as given) over `host`; `openRecord`
// runs for a clicked row. Finishes when the dialog closes.
QCoro::Task<> showStageRecords(OverlayHost &host, const QString &stageName, const QList<SessionRecord> &records,
                               std::function<void(const SessionRecord &)> openRecord);

} // namespace velkor
