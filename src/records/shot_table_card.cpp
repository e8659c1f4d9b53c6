/*
 * Builds the table of shots as a column of fixed-height rows, header first, with a thin divider
 * above each later row, or one message row when there are no shots. Each shot becomes a list of
 * texts, which is laid out with the same widths as the header so that the columns line up. The
 * table keeps its row widgets and can read the shown texts back from them. Its rows are set at
 * construction, so the card swaps in a new table when the shots differ.
 */
#include "records/shot_table_card.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "records/records_card_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Cell widths in pixels; 0 is the zone, which takes the rest of the row.
constexpr int cellWidths[] = {30, 48, 48, 0, 42, 34};

// `cells` may hold no more texts than cellWidths has entries, since the index is not checked; the
// header and the shots give six each.
QWidget *tableRow(const QStringList &cells, bool header, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(ShotTable::rowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    for (int i = 0; i < cells.size(); ++i) {
        auto *text = new ShotTableText(cells[i], header, row);
        if (cellWidths[i] > 0)
            text->setFixedWidth(cellWidths[i]);
        layout->addWidget(text, cellWidths[i] > 0 ? 0 : 1);
    }
    return row;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(AppStyle::sheet(u"background: @divider;"));
    return line;
}

} // namespace

// The order must match shotTableHeader and cellWidths. Number 7 gives "07" and 12 gives "12"; 5
// points give "+5", while 0 and -2 stay "0" and "-2". Shot number 1 shows a dash whatever its
// split holds.
QStringList shotTableCells(const ShotRow &row)
{
    return {QStringLiteral("%1").arg(row.number, 2, 10, QLatin1Char('0')),
            formatFixed(row.time, 2),
            row.number == 1 ? QStringLiteral("—") : formatFixed(row.split, 2),
            row.zone,
            row.points > 0 ? QStringLiteral("+") + QString::number(row.points) : QString::number(row.points),
            row.attachment == ShotAttachment::movingObject ? QStringLiteral("R") : QStringLiteral("S")};
}

const QStringList &shotTableHeader()
{
    static const QStringList header{QStringLiteral("#"),      QStringLiteral("CZAS"), QStringLiteral("SPLIT"),
                                    QStringLiteral("STREFA"), QStringLiteral("PKT"),  QStringLiteral("SRC")};
    return header;
}

ShotTableText::ShotTableText(const QString &text, bool header, QWidget *parent)
    : ElidedLabel(text, parent), m_header(header)
{
    QFont type = font();
    type.setPixelSize(11);
    type.setWeight(header ? QFont::Bold : QFont::Normal);
    setFont(type);
    setStyleSheet(AppStyle::textColour(header ? AppPalette::faintText : AppPalette::text));
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

ShotTable::ShotTable(const QList<ShotRow> &rows, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("shotTable"));
    // The selector ties the border to the object name set above, so the rows and labels inside
    // don't inherit it.
    setStyleSheet(AppStyle::sheet(u"#shotTable { border: 1px solid @line; border-radius: 8px; }"));
    auto *column = new QVBoxLayout(this);
    // One pixel on each side keeps the rows off the border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_rows << tableRow(shotTableHeader(), true, this);
    column->addWidget(m_rows.back());
    if (rows.isEmpty()) {
        auto *empty = new TrText(QStringLiteral("Brak strzałów w bieżącej sesji"), this);
        empty->setObjectName(QStringLiteral("shotTableEmpty"));
        empty->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px; padding: 8px;"));
        column->addWidget(divider(this));
        column->addWidget(empty);
        // The message counts as a row, so shownRows gives it after the header.
        m_rows << empty;
        return;
    }
    for (const ShotRow &row : rows) {
        column->addWidget(divider(this));
        m_rows << tableRow(shotTableCells(row), false, this);
        column->addWidget(m_rows.back());
    }
}

QList<QStringList> ShotTable::shownRows() const
{
    QList<QStringList> shown;
    for (QWidget *row : m_rows) {
        // tableRow makes plain widgets, which fail this cast; the label that passes is the empty
        // table's message.
        if (auto *text = qobject_cast<QLabel *>(row)) {
            shown << QStringList{text->text()};
            continue;
        }
        QStringList cells;
        for (ShotTableText *cell : row->findChildren<ShotTableText *>(Qt::FindDirectChildrenOnly))
            cells << cell->text();
        shown << cells;
    }
    return shown;
}

ShotTableCard::ShotTableCard(const QList<ShotRow> &rows, QWidget *parent) : QFrame(parent), m_shots(rows)
{
    setObjectName(QStringLiteral("shotTableCard"));
    records_card::frame(*this, QStringLiteral("Tabela strzałów"));
    m_table = new ShotTable(rows, this);
    layout()->addWidget(m_table);
}

void ShotTableCard::setRows(const QList<ShotRow> &rows)
{
    if (rows == m_shots)
        return;
    m_shots = rows;
    auto *table = new ShotTable(rows, this);
    // replaceWidget hands back the old layout item, which the caller must delete, but leaves the
    // old table alive, hence the second delete. Pointers taken from the old table or its rows are
    // dangling afterwards.
    delete layout()->replaceWidget(m_table, table);
    delete m_table;
    m_table = table;
}

} // namespace velkor
