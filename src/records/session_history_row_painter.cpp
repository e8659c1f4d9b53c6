/*
 * Draws a list row either as a day heading or as an entry: the clock at the left, three lines of
 * text beside it and a chevron at the right. Everything shown comes from the model through its
 * roles. paint and sizeHint both branch on headingRole, so a row's height fits the layout drawn in
 * it.
 */
#include "records/session_history_row_painter.h"

#include "platform/app_palette.h"

#include <QPainter>

namespace velkor {

void SessionHistoryRowPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The font, pen and render hint set below would otherwise carry over to whatever is drawn next
    // with this painter, so both ways out restore it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect;
    QFont font = option.font;
    if (index.data(SessionHistoryListModel::headingRole).toBool()) {
        font.setPixelSize(12);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(AppPalette::accent);
        painter->drawText(area.adjusted(8, 0, -8, -4), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    // Reached by entries only, as a heading has returned above; the white has an alpha of 14 out
    // of 255, a faint tint over the background.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(area, QColor(255, 255, 255, 14));

    const int clockWidth = 52;
    const int chevronWidth = 28;
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(AppPalette::mutedText);
    painter->drawText(QRect(area.left() + 8, area.top(), clockWidth, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(SessionHistoryListModel::clockRole).toString());

    // The column between clock and chevron: in an area 400 wide it starts 60 from the left and is
    // 400 - 16 - 52 - 28 = 304 wide, leaving 36 at the right.
    const QRect text(area.left() + 8 + clockWidth, area.top() + 8, area.width() - 16 - clockWidth - chevronWidth,
                     area.height() - 16);
    // Whole pixels: an inner height of 50 gives lines of 16 and leaves 2 unused at the bottom.
    const int line = text.height() / 3;
    QFont title = font;
    title.setBold(true);
    painter->setFont(title);
    painter->setPen(AppPalette::text);
    // Measured with the bold font the title is drawn in; metrics of the regular one could cut the
    // text at the wrong place.
    const QFontMetrics titleMetrics(title);
    painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignVCenter | Qt::AlignLeft,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    QFont small = font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(AppPalette::mutedText);
    const QFontMetrics smallMetrics(small);
    painter->drawText(
        QRect(text.left(), text.top() + line, text.width(), line), Qt::AlignVCenter | Qt::AlignLeft,
        smallMetrics.elidedText(index.data(SessionHistoryListModel::summaryRole).toString(), Qt::ElideRight, text.width()));
    painter->drawText(
        QRect(text.left(), text.top() + 2 * line, text.width(), line), Qt::AlignVCenter | Qt::AlignLeft,
        smallMetrics.elidedText(index.data(SessionHistoryListModel::figuresRole).toString(), Qt::ElideRight, text.width()));

    // The chevron.
    QPen pen(AppPalette::mutedText, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // QRect::right() is left + width - 1, so in an area 400 wide starting at 0 the tip is at 387
    // and the arms begin at 382, clear of the text that ends before 364.
    const QPointF tip(area.right() - 12, area.center().y());
    painter->drawLine(tip + QPointF(-5, -6), tip);
    painter->drawLine(tip + QPointF(-5, 6), tip);
    painter->restore();
}

QSize SessionHistoryRowPainter::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool heading = index.data(SessionHistoryListModel::headingRole).toBool();
    return {option.rect.width(), heading ? headingHeight : entryHeight};
}

} // namespace velkor
