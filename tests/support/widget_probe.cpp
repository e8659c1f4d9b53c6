/*
 * Renders widgets into images, measures colours in them, and sends mouse and wheel input as a
 * window would. Input goes through the top-level window: the point is mapped from the widget into
 * it, and the widget on top there gets the event. Images start out transparent, so alpha tells
 * drawn pixels from empty ones.
 */
#include "support/widget_probe.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>
#include <QWidget>

#include <cstdlib>

namespace velkor::test {

QImage renderWidget(QWidget &widget, QImage::Format format)
{
    // A widget that was never shown may not have its final style and font yet.
    widget.ensurePolished();
    QImage image(widget.size(), format);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QColor pixelAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point);
}

QColor inkColour(const QImage &image, const QRect &area)
{
    const QImage plain = image.convertToFormat(QImage::Format_RGBA8888);
    const QRect inside = area.intersected(plain.rect());
    QColor ink(Qt::transparent);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = plain.pixelColor(x, y);
            // Strictly greater, so the first of equally opaque pixels wins; an area without paint
            // or outside the image gives the transparent start colour.
            if (colour.alpha() > ink.alpha())
                ink = colour;
        }
    return ink;
}

bool colorNear(const QColor &actual, const QColor &expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

void clickThroughWindow(QWidget &widget, QPoint point, Qt::MouseButton button)
{
    QWidget *top = widget.window();
    QTest::mouseClick(top->windowHandle(), button, {}, widget.mapTo(top, point));
}

void wheelThroughWindow(QWidget &widget, QPoint point, int notches)
{
    QWidget *top = widget.window();
    const QPoint inTop = widget.mapTo(top, point);
    QWidget *target = top->childAt(inTop);
    // childAt gives null where no child lies, so the window itself takes the event.
    if (target == nullptr)
        target = top;
    // Angle deltas count eighths of a degree, so a notch of 15 degrees is 120 and -2 notches give
    // -240.
    QWheelEvent event(target->mapFrom(top, inTop), top->mapToGlobal(inTop), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a spontaneous wheel event climbs to the parents of a widget that ignores it, and sendEvent would
    // clear the mark: delivered through notify() as QTest delivers its mouse events.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

QString saveScreenshot(const QImage &image, const QString &name)
{
#ifdef VELKOR_SCREENSHOT_DIR
    const QString folder = QStringLiteral(VELKOR_SCREENSHOT_DIR);
#else
    const QString folder = QDir::tempPath() + QStringLiteral("/velkor-screenshots");
#endif
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

} // namespace velkor::test
