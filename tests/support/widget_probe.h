#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace velkor::test {

// Renders `widget` (shown or not) into a transparent image of its current size; size it first.
QImage renderWidget(QWidget &widget, QImage::Format format = QImage::Format_RGBA8888);

// Colour of one pixel of a rendered image.
QColor pixelAt(const QImage &image, QPoint point);

// The colour of the most opaque pixel of `area` in an image rendered over transparency (RGBA8888, not
// premultiplied): the colour of a text or line drawn there, whatever its antialiased coverage.
QColor inkColour(const QImage &image, const QRect &area);

// True when every channel of `actual` is within `tolerance` of `expected`.
bool colorNear(const QColor &actual, const QColor &expected, int tolerance = 8);

// Clicks at `point` of `widget` through its window, so the click reaches whichever widget is on top there
// (QTest::mouseClick on a widget skips that hit test). The widget must be shown.
void clickThroughWindow(QWidget &widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);

// Turns the mouse wheel by `notches` (negative: towards the user, scrolling down) at `point` of `widget`, as the
// window system would: the event goes to the widget on top there and, while nobody accepts it, on to its parents.
// QTest has no wheel, and a wheel event sent by hand is not passed on to the parents. The widget must be shown.
void wheelThroughWindow(QWidget &widget, QPoint point, int notches);

// Saves `image` as <build>/screenshots/<name>.png for a person to look at; returns the path.
QString saveScreenshot(const QImage &image, const QString &name);

} // namespace velkor::test
