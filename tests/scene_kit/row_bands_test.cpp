#include "scene_kit/row_bands.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velkor {
namespace {

const QSize scene(300, 500);

// The fills a scene lays every frame: a vertical gradient, a translucent tint, and a picture scaled smoothly and
// shifted by a fraction of a pixel at an opacity, all over a clip narrower than the picture.
void sceneFills(QPainter &painter, const QRectF &area, const QImage &picture)
{
    QLinearGradient veil(area.topLeft(), area.bottomLeft());
    veil.setColorAt(0, QColor(10, 23, 32, 136));
    veil.setColorAt(0.45, QColor(0, 0, 0, 0));
    veil.setColorAt(1, QColor(9, 20, 26, 85));
    painter.fillRect(area, veil);
    painter.fillRect(area, QColor(61, 101, 121, 24));
    painter.setOpacity(0.7);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.adjusted(7.3, 11.6, -3.2, -20.4), picture);
}

QImage stripes()
{
    QImage picture(40, 90, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba((x * 37) % 256, (y * 11) % 256, ((x + y) * 5) % 256, 255));
    return picture;
}

QImage painted(const QTransform &transform, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QImage image(scene, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 100, 110));
    QPainter painter(&image);
    painter.setClipRect(QRect(20, 0, 250, scene.height()));
    painter.setTransform(transform);
    paint(painter, QRectF(5, 3, 240, 470));
    return image;
}

TEST(RowBands, aFillDrawnInBandsHasThePixelsOfTheWholeFill)
{
    const QImage picture = stripes();
    const struct {
        const char *name;
        QTransform transform;
    } cases[] = {
        {"untransformed", QTransform()},
        {"shifted by a fraction", QTransform::fromTranslate(3.4, 7.7)},
        {"scaled and mirrored", QTransform(-0.8, 0, 0, 1.05, 280, -4)},
        {"rotated", QTransform().translate(150, 0).rotate(9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage whole = painted(c.transform, [&](QPainter &p, const QRectF &area) { sceneFills(p, area, picture); });
        const QImage banded = painted(c.transform, [&](QPainter &p, const QRectF &area) {
            paintInRowBands(p, area, [&](QPainter &band) { sceneFills(band, area, picture); });
        });
        EXPECT_EQ(banded, whole);
    }
}

TEST(RowBands, bandsAreFewRowsEachAndCoverTheAreaOnce)
{
    QImage image(scene, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    std::vector<QRect> clips;
    const auto record = [&](QPainter &p) { clips.push_back(p.clipBoundingRect().toAlignedRect()); };

    paintInRowBands(painter, QRectF(0, 10.5, 300, 400), record);
    ASSERT_GE(clips.size(), 2u);
    int next = 10;
    for (const QRect &clip : clips) {
        EXPECT_EQ(clip.top(), next);
        EXPECT_LE(clip.height(), 95); // the raster engine keeps a fill of fewer rows on the painting thread
        EXPECT_EQ(clip.width(), scene.width());
        next = clip.bottom() + 1;
    }
    EXPECT_EQ(next, 411);
    EXPECT_FALSE(painter.hasClipping()); // the painter is handed back as it came

    // A few rows, an area off the device and a rotation: drawn once as they are, or not at all.
    clips.clear();
    int calls = 0;
    const auto count = [&](QPainter &) { ++calls; };
    paintInRowBands(painter, QRectF(0, 100, 300, 40), count);
    EXPECT_EQ(calls, 1);
    paintInRowBands(painter, QRectF(0, 600, 300, 400), count);
    EXPECT_EQ(calls, 1);
    painter.rotate(30);
    paintInRowBands(painter, QRectF(0, 0, 300, 400), count);
    EXPECT_EQ(calls, 2);
}

// A drawing that lays several spans a row asks for lower bands: each is at most that high, and they cover the area's
// rows once.
TEST(RowBands, bandsOfAGivenHeightCoverTheAreaOnce)
{
    QImage image(scene, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (const int height : {8, 24}) {
        SCOPED_TRACE(height);
        std::vector<QRect> clips;
        paintInRowBands(painter, QRectF(0, 10.5, 300, 100), height,
                        [&](QPainter &p) { clips.push_back(p.clipBoundingRect().toAlignedRect()); });
        ASSERT_GE(clips.size(), 2u);
        int next = 10;
        for (const QRect &clip : clips) {
            EXPECT_EQ(clip.top(), next);
            EXPECT_LE(clip.height(), height);
            next = clip.bottom() + 1;
        }
        EXPECT_EQ(next, 111);
    }
    EXPECT_FALSE(painter.hasClipping());
}

} // namespace
} // namespace velkor
