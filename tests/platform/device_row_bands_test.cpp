#include "platform/device_row_bands.h"

#include "support/differing_pixels.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace velkor {
namespace {

// Random unpremultiplied pixels, a third of them translucent, in `format`.
QImage randomPixels(QSize size, QImage::Format format, unsigned seed)
{
    QImage image(size, QImage::Format_ARGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = quint32(random()) | (random() % 3 == 0 ? 0u : 0xff000000u);
    }
    return image.convertToFormat(format);
}

// A widget that draws in its paint event, in bands or at once.
class DrawingWidget : public QWidget {
public:
    using QWidget::QWidget;

    std::function<void(QPainter &)> drawing;
    bool banded = false;
    int calls = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        calls = banded ? paintInDeviceRows(painter, rect(), drawing) : (drawing(painter), 1);
    }
};

// A plain fill at an opacity and pictures laid without a turn (translucent or opaque, blended, copied in or
// smoothed), in a widget rendered at the light guard's scale into its picture format, at full size, and into a
// premultiplied picture: drawn in bands of device rows, the bytes of the drawing done at once.
TEST(DeviceRowBands, aDrawingOfOneSpanARowLaysTheBytesOfTheWholeDrawing)
{
    const QImage translucent = randomPixels(QSize(1900, 1000), QImage::Format_ARGB32_Premultiplied, 3);
    const QImage opaque = randomPixels(QSize(1900, 1000), QImage::Format_RGB32, 4);
    const std::pair<const char *, std::function<void(QPainter &)>> drawings[] = {
        {"a fill at an opacity",
         [](QPainter &p) {
             p.setOpacity(0.35);
             p.fillRect(QRect(0, 0, 1900, 1000), Qt::black);
         }},
        {"a translucent picture",
         [&](QPainter &p) {
             p.setWorldTransform(QTransform()); // laid in device pixels, as the palette lays its filtered picture
             p.drawImage(QPoint(3, 2), translucent.copy(0, 0, 500, 280));
         }},
        {"an opaque picture", [&](QPainter &p) { p.drawImage(QPoint(0, 0), opaque); }},
        {"a picture copied in",
         [&](QPainter &p) {
             p.setCompositionMode(QPainter::CompositionMode_Source);
             p.drawImage(QPoint(0, 0), translucent);
         }},
        {"a smoothed picture",
         [&](QPainter &p) {
             p.setRenderHint(QPainter::SmoothPixmapTransform);
             p.drawImage(QPoint(0, 0), translucent);
         }},
    };
    struct Scale {
        const char *name;
        QImage::Format format;
        double scale;
        int calls;
    };
    const Scale scales[] = {
        {"the guard's copy", QImage::Format_RGBA8888, 512.0 / 1920, 5},
        {"full size", QImage::Format_RGBA8888, 1, 16},
        {"premultiplied at a scale", QImage::Format_ARGB32_Premultiplied, 0.5, 8},
    };
    for (const auto &[drawingName, drawing] : drawings) {
        for (const Scale &scale : scales) {
            SCOPED_TRACE(std::string(drawingName) + ", " + scale.name);
            QWidget window;
            window.resize(1960, 1100);
            auto *child = new DrawingWidget(&window);
            child->setGeometry(40, 30, 1900, 1000);
            child->drawing = drawing;
            const auto rendered = [&] {
                QImage picture = randomPixels(QSize(1960, 1100) * scale.scale, scale.format, 9);
                QPainter painter(&picture);
                painter.scale(scale.scale, scale.scale);
                window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
                return picture;
            };
            const QImage whole = rendered();
            child->banded = true;
            EXPECT_EQ(test::bytesDiffering(rendered(), whole), "");
            // The widget's area decides the bands, whatever the drawing covers of it.
            EXPECT_EQ(child->calls, scale.calls);
        }
    }
}

} // namespace
} // namespace velkor
