/*
 * Builds a card with the stage, the shooter, two lines of figures and the shot table, and shows it
 * as a modal until it closes. The constructor does the whole job once: SessionSummary makes the
 * texts, the widgets take them, and the record is not read again. The table is filled before its
 * columns are sized, and its size hint adds up those final widths and heights.
 */
#include "records/session_summary_dialog.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "records/session_summary.h"
#include "training/dialog_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// Upper bounds in pixels for the whole card, margins included; a short run gets a smaller one.
constexpr int widthLimit = 850;
constexpr int heightLimit = 700;

// A table that asks for room for all its rows and columns; the dialog's maximum size cuts that down, and the
// table scrolls what does not fit.
class SummaryShotTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Adds up the header, the real column widths and row heights, and the frame on both sides. The
    // width of a vertical scroll bar is reserved even when none is shown, so that one appearing
    // does not take room from the columns. Six columns of 72 with a frame of 1 and a bar of 14 ask
    // for 448.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        // A hidden row header can still report a width, so it counts only while visible.
        int width = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        for (int column = 0; column < columnCount(); ++column)
            width += columnWidth(column);
        int height = horizontalHeader()->height();
        for (int row = 0; row < rowCount(); ++row)
            height += rowHeight(row);
        return {width + frame + verticalScrollBar()->sizeHint().width(), height + frame};
    }
};

// The texts are set at construction and not renewed, so a change of language while the card is
// open leaves them as they are.
class SessionSummaryDialog : public QFrame {
public:
    SessionSummaryDialog(const SessionRecord &record, bool polish, QWidget *parent = nullptr) : QFrame(parent)
    {
        setObjectName(QStringLiteral("sessionSummaryDialog"));
        dialog_parts::styleCard(*this);
        // setStyleSheet replaces the whole sheet, so the widget's current one is put in front to
        // keep it. The leading space in each piece separates it from the text before.
        setStyleSheet(styleSheet()
                      + AppStyle::sheet(u" QLabel { color: @text; }"
                                        " #sessionSummaryShooter { color: @mutedText; }"
                                        " #sessionSummaryText { color: @text; }"
                                        " QToolButton { color: @text; background: transparent; border: none;"
                                        " font-size: 18px; padding: 2px 8px; }"
                                        " QToolButton:hover { background: rgba(255,255,255,18); }"
                                        " QTableWidget { background: @field; color: @text; gridline-color: @divider;"
                                        " border: 1px solid @line; }"
                                        " QHeaderView::section { background: @raised; color: @accent; border: none;"
                                        " padding: 4px 8px; font-weight: bold; }"));
        setMaximumSize(widthLimit, heightLimit);

        const SessionSummary summary = SessionSummary::of(record, polish);

        auto *title = new QLabel(record.scenarioName, this);
        title->setObjectName(QStringLiteral("sessionSummaryTitle"));
        // Scaled from the label's own font rather than set outright: 10 points become 13.
        QFont titleFont = title->font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
        title->setFont(titleFont);
        auto *shooter = new QLabel(record.shooterName, this);
        shooter->setObjectName(QStringLiteral("sessionSummaryShooter"));
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("sessionSummaryClose"));
        close->setText(QStringLiteral("✕"));
        close->setToolTip(localizedLiteral(QStringLiteral("Zamknij")));
        close->setCursor(Qt::PointingHandCursor);
        // Ends the modal without a value, which lets the waiting showSessionSummary finish.
        connect(close, &QToolButton::clicked, this, [this] { endModal(*this); });

        auto *text = new QLabel(summary.firstLine + QLatin1Char('\n') + summary.secondLine, this);
        text->setObjectName(QStringLiteral("sessionSummaryText"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);

        auto *table = new SummaryShotTable(static_cast<int>(summary.rows.size()),
                                           static_cast<int>(summary.columns.size()), this);
        table->setObjectName(QStringLiteral("sessionSummaryShots"));
        table->setHorizontalHeaderLabels(summary.columns);
        // The "#" column already carries the shot numbers.
        table->verticalHeader()->hide();
        // The table is there to be read: it takes no edits, no selection and no keyboard focus,
        // and scrolls only when its contents do not fit.
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The row and column counts were fixed by the table's constructor, and setItem ignores
        // cells outside them, so each row needs as many cells as there are headings.
        for (int row = 0; row < summary.rows.size(); ++row) {
            const QStringList &cells = summary.rows[row];
            for (int column = 0; column < cells.size(); ++column) {
                auto *item = new QTableWidgetItem(cells[column]);
                item->setTextAlignment(Qt::AlignCenter);
                // The table owns the item from here on.
                table->setItem(row, column, item);
            }
        }
        // Measures the cells, so it has to follow the filling. Each column then gets 24 pixels
        // more, but at least 72: a measured 40 becomes 72, a measured 60 becomes 84.
        table->resizeColumnsToContents();
        for (int column = 0; column < table->columnCount(); ++column)
            table->setColumnWidth(column, std::max(table->columnWidth(column) + 24, 72));
        // Takes up the width left over when the table is wider than its columns.
        table->horizontalHeader()->setStretchLastSection(true);

        auto *heading = new QVBoxLayout;
        heading->setSpacing(2);
        heading->addWidget(title);
        heading->addWidget(shooter);
        auto *header = new QHBoxLayout;
        // The stretch gives the spare width to the names, which pushes the close button to the
        // right edge.
        header->addLayout(heading, 1);
        header->addWidget(close, 0, Qt::AlignTop);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 18, 18, 20);
        column->setSpacing(12);
        column->addLayout(header);
        column->addWidget(text);
        // The only part that stretches, so height gained or lost goes to the table first.
        column->addWidget(table, 1);
    }
};

} // namespace

// The record is read only while the dialog is built, before the first suspension, so its reference
// is not used after that.
QCoro::Task<> showSessionSummary(OverlayHost &host, const SessionRecord &record)
{
    // Created without a parent and handed over to showModalUntilClosed; nothing here touches it
    // once that returns.
    auto *dialog = new SessionSummaryDialog(record, AppLanguage::selected().isPolish());
    co_await showModalUntilClosed(host, dialog);
}

} // namespace velkor
