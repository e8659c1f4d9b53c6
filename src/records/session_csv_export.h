#pragma once

// The CSV table of every shot of the stored stage runs: a header line, then one line of twelve quoted cells per
// shot, records in list order (newest first) and shots first shot first; lines joined by "\n" with none after
// the last. Numbers are written with a point whatever the system locale.

#include "records/session_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velkor {

// One CSV cell: the text in double quotes, each inner double quote doubled; commas and line breaks stay inside.
QString csvCell(const QString &text);

// A cell of a text column (ids, names, zones). Names come from shared scene packages and from the user, and a
// spreadsheet runs a cell that begins with "=", "+", "-", "@", a tab or a carriage return as a formula: such a
// text is written with a leading apostrophe.
QString csvTextCell(const QString &text);

// The whole file as UTF-8 without a byte-order mark; the header is in English when `english`, else in Polish.
QByteArray sessionHistoryCsv(const QList<SessionRecord> &sessions, bool english);

} // namespace velkor
