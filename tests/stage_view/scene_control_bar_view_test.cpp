// The scene control bar's box as drawn over the stage.
#include "stage_view/scene_control_bar_view.h"

#include "support/widget_probe.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <random>

namespace velkor {
namespace {

// The box: 0xC70A171E inside a one-pixel 0xFF30434B edge, with corners of radius 10. Its corners and the margin
// beside the label hold nothing else, so there the bar shows the box alone, pixel for pixel.
TEST(SceneControlBar, itsBoxIsTranslucentBlueBlackWithAOnePixelEdgeAndCornersOfTen)
{
    SceneControlBar bar({});
    bar.resize(976, 78);
    bar.ensurePolished();
    // Without the window background a render lays first: on the stage the bar lies over the picture.
    QImage shown(bar.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    bar.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage box(bar.size(), QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    {
        QPainter painter(&box);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(0xFF30434B), 1.0));
        painter.setBrush(QColor::fromRgba(0xC70A171E));
        painter.drawRoundedRect(QRectF(0.5, 0.5, bar.width() - 1, bar.height() - 1), 10, 10);
    }
    for (const QRect corner : {QRect(0, 0, 14, 14), QRect(bar.width() - 14, 0, 14, 14),
                               QRect(0, bar.height() - 14, 14, 14), QRect(bar.width() - 14, bar.height() - 14, 14, 14),
                               QRect(0, 0, 15, bar.height())}) // the left edge and margin
        EXPECT_EQ(shown.copy(corner), box.copy(corner)) << corner.x() << ", " << corner.y();
    EXPECT_TRUE(test::colorNear(shown.pixelColor(8, 39), QColor(0x0A, 0x17, 0x1E, 0xC7), 2))
        << shown.pixelColor(8, 39).name(QColor::HexArgb).toStdString();
    EXPECT_TRUE(test::colorNear(shown.pixelColor(0, 39), QColor(0x30, 0x43, 0x4B), 2));
    test::saveScreenshot(shown, QStringLiteral("scene_control_bar"));
}

// A widget that draws the bar's box with the painter's own rounded rectangle.
class DrawnBox : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(0xFF30434B), 1.0));
        painter.setBrush(QColor::fromRgba(0xC70A171E));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The box over a picture of random pixels, on the screen and in the light guard's small copy of the window (where
// it lands between device pixels): the bytes of the rounded rectangle the painter draws itself, rendered alike.
TEST(SceneControlBar, itsBoxLaysTheBytesOfThePaintersRoundedRectangle)
{
    SceneControlBar bar({});
    bar.resize(1832, 78);
    bar.ensurePolished();
    DrawnBox drawn;
    drawn.resize(bar.size());
    struct Case {
        const char *name;
        QImage::Format format;
        double scale;
        QPointF at;
    };
    const Case cases[] = {
        {"on the screen", QImage::Format_ARGB32_Premultiplied, 1, QPointF(44, 987)},
        {"in the guard's copy", QImage::Format_RGBA8888, 512.0 / 1920, QPointF(44, 987)},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The widget alone (the bar's buttons left out) over unpremultiplied random pixels, a third of them
        // translucent, premultiplied where the picture is.
        const auto rendered = [&](QWidget &widget) {
            QImage image(QSize(1920, 1080) * row.scale, QImage::Format_ARGB32);
            std::mt19937 random(5);
            for (int y = 0; y < image.height(); ++y) {
                auto *pixels = reinterpret_cast<quint32 *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    pixels[x] = quint32(random()) | (random() % 3 == 0 ? 0u : 0xff000000u);
            }
            image.convertTo(row.format);
            QPainter painter(&image);
            painter.scale(row.scale, row.scale);
            painter.translate(row.at);
            widget.render(&painter, QPoint(), QRegion(), {});
            painter.end();
            return image;
        };
        const QImage expected = rendered(drawn);
        EXPECT_TRUE(rendered(bar) == expected);
        EXPECT_TRUE(rendered(bar) == expected) << "painted again";
    }
}

} // namespace
} // namespace velkor
