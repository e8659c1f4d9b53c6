/*
 * Places items left to right and wraps them into lines. heightForWidth and setGeometry share
 * arrange, which only measures or also moves the items, so the reported height agrees with the
 * placement at the same width.
 */
#include "platform/wrap_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace velkor {

WrapRowLayout::WrapRowLayout(int spacing, QWidget *parent) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout()
{
    // The layout owns its items; takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrapRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int WrapRowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *WrapRowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *WrapRowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations WrapRowLayout::expandingDirections() const
{
    return {};
}

bool WrapRowLayout::hasHeightForWidth() const
{
    return true;
}

int WrapRowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void WrapRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize WrapRowLayout::sizeHint() const
{
    return minimumSize();
}

QSize WrapRowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int WrapRowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The first item of a line never wraps, however wide. QRect::right() is x + width - 1,
        // hence the + 1: in a width of 100 with spacing 10, two items of 45 end at exactly 100 and
        // share the line.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y already includes the top margin and the rectangle's own offset, so only the offset is
    // taken off.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

} // namespace velkor
