#pragma once

#include "records/session_history_list_model.h"

#include <QStyledItemDelegate>

namespace velkor {

// Paints a day heading as a small muted line and an entry as a three-line row: the clock on the left, the bold
// title, the two subtitle lines, and a chevron on the right.
class SessionHistoryRowPainter : public QStyledItemDelegate {
public:
    static constexpr int headingHeight = 30;
    static constexpr int entryHeight = 72;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace velkor
