#include "platform/outlined_panel.h"
#include "support/painting_widget.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace velkor {
namespace {

const QColor border(255, 255, 255, 28);
const QColor fill(14, 20, 26, 200);

// A backdrop of random premultiplied pixels, opaque and translucent, so that a blend rounded differently from the
// rasteriser's shows in some pixel.
QImage backdrop(QSize pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = random() % 3 == 0 ? int(random() % 256) : 255;
            row[x] = qPremultiply(qRgba(int(random() % 256), int(random() % 256), int(random() % 256), alpha));
        }
    }
    return image;
}

// Empty when the pictures are the same, else how many pixels differ and the first of them.
std::string differences(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return "the sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (a == e)
                continue;
            if (count++ == 0)
                first = QStringLiteral(" first at (%1, %2): %3 instead of %4")
                            .arg(x).arg(y).arg(a, 8, 16, QLatin1Char('0')).arg(e, 8, 16, QLatin1Char('0'))
                            .toStdString();
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

QImage painted(QSize size, double ratio, const std::function<void(QPainter &)> &paint)
{
    QImage image = backdrop(size * ratio, ratio);
    QPainter painter(&image);
    paint(painter);
    return image;
}

struct Case {
    const char *name;
    QSize canvas;
    QRect rect;
    double radius;
    double ratio;
    QPointF offset; // where the painter is moved to, as a widget's painter within its window
    QRect clip;     // empty: none
};

// Bars wide and narrow, a panel higher than the raster engine fills on one thread, panels too small to split,
// other radii, a panel off the origin and within a moved painter (also by a fraction of a pixel, which the kept
// pictures cannot serve), doubled pixel ratios and a clip already set.
const Case cases[] = {
    {"a full-width bar", QSize(1856, 64), QRect(0, 0, 1856, 64), 14, 1, {}, {}},
    {"a bar at twice the pixels", QSize(1200, 58), QRect(0, 0, 1200, 58), 14, 2, {}, {}},
    {"a tall dashboard", QSize(900, 300), QRect(0, 0, 880, 290), 14, 1, {}, {}},
    {"a panel off the origin", QSize(400, 300), QRect(17, 23, 331, 211), 8, 1, {}, {}},
    {"a bar within a moved painter", QSize(1920, 200), QRect(0, 0, 1832, 66), 14, 1, QPointF(44, 112), {}},
    {"a moved painter at twice the pixels", QSize(700, 200), QRect(0, 0, 500, 90), 14, 2, QPointF(31, 57), {}},
    {"half a pixel across", QSize(400, 120), QRect(0, 0, 300, 80), 14, 1, QPointF(10.5, 3), {}},
    {"a fractional radius", QSize(300, 120), QRect(0, 0, 300, 120), 10.5, 1, {}, {}},
    {"too low to split", QSize(300, 30), QRect(0, 0, 300, 30), 14, 1, {}, {}},
    {"too narrow to split", QSize(20, 200), QRect(0, 0, 20, 200), 8, 1, {}, {}},
    {"within a clip", QSize(600, 80), QRect(0, 0, 600, 80), 14, 1, {}, QRect(5, 3, 290, 50)},
};

void place(QPainter &painter, const Case &row)
{
    painter.translate(row.offset);
    if (!row.clip.isEmpty())
        painter.setClipRect(row.clip);
}

// Each case twice through one panel: the first paint draws its pictures, the second copies the kept ones.
TEST(OutlinedPanel, drawsThePixelsOfTheRoundedRectangle)
{
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QImage expected = painted(row.canvas, row.ratio, [&](QPainter &painter) {
            place(painter, row);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(row.rect).adjusted(0.5, 0.5, -0.5, -0.5), row.radius, row.radius);
        });
        OutlinedPanel panel;
        for (int paint = 0; paint < 2; ++paint) {
            const QImage actual = painted(row.canvas, row.ratio, [&](QPainter &painter) {
                place(painter, row);
                panel.paint(painter, row.rect, row.radius, border, fill);
            });
            EXPECT_EQ(differences(actual, expected), "") << "paint " << paint;
        }
        EXPECT_LE(panel.pictureDraws(), 1);
    }
}

TEST(OutlinedPanel, fillsThePixelsOfTheRoundedPath)
{
    const QColor shade(0, 0, 0, 56);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QImage expected = painted(row.canvas, row.ratio, [&](QPainter &painter) {
            place(painter, row);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(row.rect), row.radius, row.radius);
            painter.fillPath(shape, shade);
        });
        OutlinedPanel panel;
        for (int paint = 0; paint < 2; ++paint) {
            const QImage actual = painted(row.canvas, row.ratio, [&](QPainter &painter) {
                place(painter, row);
                panel.paintFill(painter, row.rect, row.radius, shade);
            });
            EXPECT_EQ(differences(actual, expected), "") << "paint " << paint;
        }
    }
}

// A kept picture serves only the size, colours and pixel ratio it was drawn for; the panel's place in its window
// does not matter.
TEST(OutlinedPanel, drawsItsPicturesAgainOnlyForANewLook)
{
    OutlinedPanel panel;
    const auto paintAt = [&panel](QSize canvas, double ratio, QPointF offset, QRect rect, QColor colour) {
        const QImage expected = painted(canvas, ratio, [&](QPainter &painter) {
            painter.translate(offset);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(border);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        });
        const QImage actual = painted(canvas, ratio, [&](QPainter &painter) {
            painter.translate(offset);
            panel.paint(painter, rect, 14, border, colour);
        });
        EXPECT_EQ(differences(actual, expected), "");
    };
    const QRect bar(0, 0, 600, 66);
    paintAt(QSize(700, 100), 1, QPointF(0, 0), bar, fill);
    paintAt(QSize(700, 100), 1, QPointF(44, 20), bar, fill);
    EXPECT_EQ(panel.pictureDraws(), 1);
    paintAt(QSize(700, 100), 1, QPointF(0, 0), bar, QColor(14, 20, 26, 205));
    EXPECT_EQ(panel.pictureDraws(), 2);
    paintAt(QSize(700, 100), 1, QPointF(0, 0), bar.adjusted(0, 0, 0, 20), QColor(14, 20, 26, 205));
    EXPECT_EQ(panel.pictureDraws(), 3);
    paintAt(QSize(700, 100), 2, QPointF(0, 0), bar.adjusted(0, 0, 0, 20), QColor(14, 20, 26, 205));
    EXPECT_EQ(panel.pictureDraws(), 4);
}

// Under the light guard's small copy of the window the panel lands between device pixels and is drawn as it is, in
// a picture of the guard's format: on a thread of the pool, with the same bytes as the painter's own drawing on the
// caller, which the engine hands to its threads in parts.
TEST(OutlinedPanel, drawsTheShapeAsItIsUnderTheGuardsScale)
{
    struct Scaled {
        const char *name;
        QImage::Format format;
        QPointF at; // the panel's place in a window of 1920 × 1080
        QRect rect;
    };
    const Scaled rows[] = {
        {"the controls bar", QImage::Format_RGBA8888, QPointF(44, 1000), QRect(0, 0, 1832, 66)},
        {"the dashboard", QImage::Format_RGBA8888, QPointF(24, 16), QRect(0, 0, 880, 290)},
        {"a premultiplied picture", QImage::Format_ARGB32_Premultiplied, QPointF(44, 1000), QRect(0, 0, 1832, 66)},
        {"a panel off its origin", QImage::Format_RGBA8888, QPointF(301, 407), QRect(13, 9, 700, 120)},
    };
    const double scale = 512.0 / 1920;
    const QColor shade(0, 0, 0, 56);
    for (const Scaled &row : rows) {
        SCOPED_TRACE(row.name);
        const auto picture = [&](const std::function<void(QPainter &)> &paint) {
            QImage image = backdrop(QSize(512, 288), 1).convertToFormat(row.format);
            QPainter painter(&image);
            painter.scale(scale, scale);
            painter.translate(row.at);
            paint(painter);
            painter.end();
            return image;
        };
        const QImage outlined = picture([&](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(border);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(row.rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        });
        const QImage filled = picture([&](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(row.rect), 14, 14);
            painter.fillPath(shape, shade);
        });
        OutlinedPanel panel;
        EXPECT_EQ(differences(picture([&](QPainter &painter) { panel.paint(painter, row.rect, 14, border, fill); }),
                              outlined),
                  "");
        EXPECT_EQ(differences(picture([&](QPainter &painter) { panel.paintFill(painter, row.rect, 14, shade); }),
                              filled),
                  "");
    }
}

// A widget's panel in the guard's small copy of the window shows the pixels of the shape drawn as it is on every
// copy: over the same pixels the last result is written again, and other pixels beneath or another colour are drawn
// anew.
TEST(OutlinedPanel, underTheGuardsScaleWritesItsLastResultOverTheSamePixelsAgain)
{
    const double scale = 512.0 / 1920;
    const QRect rect(0, 0, 1832, 66);
    QColor colour = fill;
    OutlinedPanel panel;
    QWidget window;
    window.resize(1920, 1080);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *kept = new test::PaintingWidget([&](QPainter &p) { panel.paint(p, rect, 14, border, colour); }, &window);
    auto *own = new test::PaintingWidget(
        [&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(border);
            p.setBrush(colour);
            p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        },
        &window);
    for (QWidget *widget : {static_cast<QWidget *>(kept), static_cast<QWidget *>(own)})
        widget->setGeometry(QRect(QPoint(44, 1000), rect.size()));
    window.show();
    const auto copy = [&](QWidget *shown, const QImage &beneath) {
        kept->setVisible(shown == kept);
        own->setVisible(shown == own);
        QImage image = beneath;
        QPainter painter(&image);
        painter.scale(scale, scale);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage noise = backdrop(QSize(512, 288), 1).convertToFormat(QImage::Format_RGBA8888);
    const QImage otherNoise = noise.mirrored(true, false);
    struct Step {
        const char *name;
        const QImage &beneath;
        QColor colour;
    };
    const Step steps[] = {
        {"first", noise, fill},
        {"other pixels beneath", otherNoise, fill},
        {"another colour", otherNoise, QColor(30, 60, 90, 180)},
    };
    int laid = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        colour = step.colour;
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(differences(copy(kept, step.beneath), copy(own, step.beneath)), "") << "copy " << round;
        laid += 2;
        EXPECT_EQ(panel.laidPaints(), laid);
    }
}

} // namespace
} // namespace velkor
