#include "platform/outlined_panel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

const QColor border(255, 255, 255, 28);
const QColor fill(14, 20, 26, 200);

QImage painted(QSize size, double ratio, const std::function<void(QPainter &)> &paint)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(80, 120, 60));
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Bars wide and narrow, panels too small to split, other radii, a panel off the origin, a doubled pixel ratio and
// a clip already set: always the pixels of the one antialiased rounded rectangle.
TEST(OutlinedPanel, drawsThePixelsOfTheRoundedRectangle)
{
    struct Case {
        const char *name;
        QSize canvas;
        QRect rect;
        double radius;
        double ratio;
        QRect clip; // empty: none
    };
    const Case cases[] = {
        {"a full-width bar", QSize(1856, 64), QRect(0, 0, 1856, 64), 14, 1, {}},
        {"a bar at twice the pixels", QSize(1200, 58), QRect(0, 0, 1200, 58), 14, 2, {}},
        {"a panel off the origin", QSize(400, 300), QRect(17, 23, 331, 211), 8, 1, {}},
        {"a fractional radius", QSize(300, 120), QRect(0, 0, 300, 120), 10.5, 1, {}},
        {"too low to split", QSize(300, 30), QRect(0, 0, 300, 30), 14, 1, {}},
        {"too narrow to split", QSize(20, 200), QRect(0, 0, 20, 200), 8, 1, {}},
        {"within a clip", QSize(600, 80), QRect(0, 0, 600, 80), 14, 1, QRect(5, 3, 290, 50)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const auto clipped = [&row](QPainter &painter) {
            if (!row.clip.isEmpty())
                painter.setClipRect(row.clip);
        };
        const QImage expected = painted(row.canvas, row.ratio, [&](QPainter &painter) {
            clipped(painter);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(row.rect).adjusted(0.5, 0.5, -0.5, -0.5), row.radius, row.radius);
        });
        const QImage actual = painted(row.canvas, row.ratio, [&](QPainter &painter) {
            clipped(painter);
            paintOutlinedPanel(painter, row.rect, row.radius, border, fill);
        });
        EXPECT_EQ(actual, expected);
    }
}

} // namespace
} // namespace velkor
