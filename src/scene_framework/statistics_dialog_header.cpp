/*
 * Styles a dialog's title label in place and builds a flat close button.
 */
#include "scene_framework/statistics_dialog_header.h"

#include "platform/line_icon_painter.h"

#include <QLabel>
#include <QToolButton>

namespace velkor::statistics_dialog_header {

void styleTitle(QLabel &title, const QColor &colour)
{
    QFont font = title.font();
    font.setPixelSize(18);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title.setFont(font);
    // The colour's name has the form #rrggbb, so any transparency in it is dropped.
    title.setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

QToolButton *closeButton(QWidget *parent, const QColor &colour)
{
    // The parent, when given, owns the button; its click is left for the caller to connect.
    auto *button = new QToolButton(parent);
    button->setIcon(line_icons::close(colour));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace velkor::statistics_dialog_header
