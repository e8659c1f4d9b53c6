#include "support/widget_probe.h"

#include <QDir>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <cstdlib>

namespace velkor::test {

QImage renderWidget(QWidget &widget)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QColor pixelAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point);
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
