#include "scene_framework/scene_veil_view.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRgba64>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

// A window's picture of every colour and coverage (premultiplied), or of every opaque colour.
QImage noise(QSize size, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, format);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = format == QImage::Format_RGB32 ? 255 : int(random.bounded(256));
            row[x] = qPremultiply(qRgba(int(random.bounded(256)), int(random.bounded(256)),
                                        int(random.bounded(256)), alpha));
        }
    }
    return image;
}

// The veil gives the bytes of the raster engine's own fill of its colour, recoloured, over every pixel of the
// repaint and none beside: over a full-HD scene (its rows shared out between threads) below the window's top bar,
// rendered whole and in parts, onto a picture with and without transparency.
TEST(SceneVeilView, laysTheBytesOfThePaintersOwnFillOverTheRepaint)
{
    const struct {
        const char *what;
        QColor colour;
        SceneVeilView::Recolour recolour;
    } cases[] = {
        {"a faint tint", QColor(0x3D, 0x65, 0x79, 0x18), nullptr},
        {"a darker one", QColor(17, 34, 67, 40), nullptr},
        {"half white", QColor(255, 255, 255, 128), nullptr},
        {"opaque", QColor(90, 20, 200), nullptr},
        {"recoloured", QColor(200, 120, 40, 60),
         [](QRgb pixel) { return qRgba(qBlue(pixel), qRed(pixel), qGreen(pixel), qAlpha(pixel)); }},
    };
    const QSize window(1920, 1140);
    const QRect scene(0, 60, 1920, 1080);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        const QImage under = noise(window, format, 11);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            QWidget top;
            top.resize(window);
            SceneVeilView veil([&c] { return std::optional<QColor>(c.colour); }, c.recolour, &top);
            veil.setGeometry(scene);
            veil.refresh();
            ASSERT_TRUE(veil.isVisibleTo(&top));
            const QColor filled = QColor::fromRgba64(QRgba64::fromArgb32(veil.laidColour()).unpremultiplied());
            for (const QRegion &part : {QRegion(QRect(QPoint(0, 0), window)),
                                        QRegion(100, 0, 700, 300) | QRegion(1000, 500, 920, 640)}) {
                QImage laid = under;
                top.render(&laid, QPoint(), part, QWidget::DrawChildren);
                // The part rendered lands with its top left corner at the picture's.
                QImage expected = under;
                {
                    QPainter painter(&expected);
                    painter.translate(-part.boundingRect().topLeft());
                    painter.setClipRegion(part & scene);
                    painter.fillRect(scene, filled);
                }
                EXPECT_TRUE(laid == expected) << part.rectCount() << " parts, format " << int(format);
            }
        }
    }
}

} // namespace
} // namespace velkor
