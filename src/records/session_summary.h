#pragma once

// What the summary of one stored stage run shows, as texts: the two summary lines and the shot table. The
// dialog (session_summary_dialog) lays them out; the texts are made here so that they can be checked without a
// widget.
//
// The summary's own words ("pkt", "trafień", "Pierwszy", …) are in the language of the screen, Polish or
// English, and do not go through the literal table; the column headings do, except "#".

#include "records/session_record.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

struct SessionSummary {
    // "8.42 s · 45 pkt · 9/10 trafień"
    QString firstLine;
    // "Pierwszy: 1.20 s · Średni split: 0.80 s · Najlepszy: 0.61 s"
    QString secondLine;
    QStringList columns;      // "#", "Czas", "Split", "Cel", "Strefa", "Punkty", in the current language
    QList<QStringList> rows;  // one a shot, in record order, one cell a column

    static SessionSummary of(const SessionRecord &record, bool polish);
};

} // namespace velkor
