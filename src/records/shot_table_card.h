#pragma once

// The shot table of the current run, newest shot first, on a card of the history section.

#include "records/records_card_parts.h"
#include "targets/shot_row.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QStringList>

namespace velkor {

class TrText;

// The cells of one shot: number with at least two digits, time and split with two decimals (the first shot's
// split is "—"), zone, points with "+" above 0, and "R" for a shot on the moving object or "S" for one on the
// screen.
QStringList shotTableCells(const ShotRow &row);
// The header cells, shown verbatim: "#", "CZAS", "SPLIT", "STREFA", "PKT", "SRC".
const QStringList &shotTableHeader();

// One cell: 11-pixel type cut with an ellipsis when too long; header cells are heavier and greyer.
class ShotTableText : public ElidedLabel {
    Q_OBJECT

public:
    ShotTableText(const QString &text, bool header, QWidget *parent = nullptr);

    bool header() const { return m_header; }

private:
    bool m_header;
};

// A framed column: the header row, then a row per shot under a thin divider; with no shots the header and the
// translated "Brak strzałów w bieżącej sesji".
class ShotTable : public QFrame {
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit ShotTable(const QList<ShotRow> &rows, QWidget *parent = nullptr);

    // The texts of every row shown, the header first (the empty text as a one-cell row).
    QList<QStringList> shownRows() const;

private:
    QList<QWidget *> m_rows;
};

class ShotTableCard : public QFrame {
    Q_OBJECT

public:
    explicit ShotTableCard(const QList<ShotRow> &rows, QWidget *parent = nullptr);

    // The table is made again only for other shots.
    void setRows(const QList<ShotRow> &rows);

    ShotTable *table() const { return m_table; }

private:
    QList<ShotRow> m_shots;
    ShotTable *m_table;
};

} // namespace velkor
