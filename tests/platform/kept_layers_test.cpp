#include "platform/kept_layers.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace velkor {
namespace {

QImage noiseLayer(QSize size, std::uint32_t seed, bool translucent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int alpha = translucent ? int(seed >> 24) : 255;
            row[x] = qPremultiply(qRgba(int(seed >> 16) & 0xff, int(seed >> 8) & 0xff, int(seed >> 4) & 0xff, alpha));
        }
    }
    return image;
}

const QSize area(60, 40);

struct LayeredDrawing {
    const char *name;
    std::function<void(QPainter &)> draw;
    std::size_t layers; // how many pictures keep it
};

// Drawings kept as layers show what they draw themselves over noise, opaque and translucent, pictures alone also at
// an offset: a drawing sharing pixels with one before it lies in a later picture, one sharing none with the pictures
// from some picture on joins that picture, however far back, and a drawing made in place splits the pictures before
// it from those after.
TEST(KeptLayers, layersShowWhatTheDrawingDrawsItself)
{
    const QColor red(220, 40, 40, 200);
    const QColor blue(40, 60, 230, 120);
    const LayeredDrawing drawings[] = {
        {"apart", [&](QPainter &p) { p.fillRect(2, 2, 10, 10, red); p.fillRect(30, 2, 10, 10, blue); }, 1},
        {"over", [&](QPainter &p) { p.fillRect(2, 2, 10, 10, red); p.fillRect(6, 6, 10, 10, blue); }, 2},
        {"back into the first",
         [&](QPainter &p) {
             p.fillRect(2, 2, 10, 10, red);
             p.fillRect(6, 6, 10, 10, blue);
             p.fillRect(40, 20, 10, 10, red); // shares nothing with either: lies with the first
         },
         2},
        {"after the one it covers",
         [&](QPainter &p) {
             p.fillRect(2, 2, 10, 10, red);
             p.fillRect(6, 6, 10, 10, blue);
             p.fillRect(40, 20, 10, 10, red);
             p.fillRect(12, 12, 10, 10, red); // shares pixels with the second only
         },
         3},
        {"antialiased text and shapes",
         [&](QPainter &p) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(Qt::NoPen);
             p.setBrush(red);
             p.drawEllipse(QRectF(3.3, 4.6, 20.5, 15.2));
             p.setBrush(blue);
             p.drawEllipse(QRectF(14.7, 9.1, 22, 17));
             p.setPen(QColor(250, 250, 250, 230));
             p.drawText(QPointF(5.25, 36.5), QStringLiteral("Wy 12")); // below both: lies with the first
         },
         2},
        {"a stroke between",
         [&](QPainter &p) {
             p.fillRect(2, 2, 10, 10, red);
             p.setPen(QPen(blue, 1));
             p.drawLine(QPointF(30.5, 2.5), QPointF(50.5, 12.5));
             p.fillRect(40, 25, 10, 10, red); // shares nothing with the first, but comes after the stroke
         },
         3},
    };
    for (const LayeredDrawing &drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            const std::optional<KeptLayers> layers =
                recordKeptLayers(area, format, [&](QPaintDevice *device) {
                    QPainter painter(device);
                    drawing.draw(painter);
                });
            ASSERT_TRUE(layers);
            EXPECT_EQ(layers->size(), drawing.layers);
            // Drawings made in place draw where they were recorded: only pictures alone are laid elsewhere.
            const bool live = std::any_of(layers->begin(), layers->end(), [](const KeptLayer &l) { return bool(l.live); });
            for (const bool translucent : {false, true}) {
                for (const QPoint offset : {QPoint(0, 0), QPoint(7, 3)}) {
                    if (live && !offset.isNull())
                        continue;
                    const QImage beneath =
                        noiseLayer(area + QSize(10, 10), 17u + std::uint32_t(offset.x()), translucent)
                            .convertToFormat(format);
                    QImage own = beneath;
                    {
                        QPainter painter(&own);
                        painter.translate(offset);
                        drawing.draw(painter);
                    }
                    QImage copied = beneath;
                    {
                        QPainter painter(&copied);
                        paintKeptLayers(painter, *layers, offset);
                    }
                    EXPECT_EQ(copied, own) << (translucent ? "translucent" : "opaque") << " at " << offset.x();
                }
            }
        }
    }
}

// A drawing composed otherwise than over is not what its pixels over transparency blend to: it is not kept.
TEST(KeptLayers, aDrawingComposedOtherwiseIsNotKept)
{
    EXPECT_FALSE(recordKeptLayers(area, QImage::Format_ARGB32_Premultiplied, [](QPaintDevice *device) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(2, 2, 10, 10, QColor(20, 200, 20, 100));
    }));
}

} // namespace
} // namespace velkor
