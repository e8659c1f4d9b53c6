/*
 * Cuts the text to the contents width at each paint, so shownText() and the painting agree and
 * text() stays whole.
 */
#include "platform/elided_label_view.h"

#include <QPainter>

namespace velkor {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QSize ElidedLabel::minimumSizeHint() const
{
    // It may be cut down to its ellipsis.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// QLabel's own painting is not called, so a pixmap or rich text formatting would not show.
void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shownText());
}

} // namespace velkor
