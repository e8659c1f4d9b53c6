#include "targets/pen_lines.h"

#include "support/differing_pixels.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace velkor {
namespace {

// Short lines scattered densely over 120 × 90, so that many lines of the two pens cross and the order in which they
// are laid shows in the pixels; mostly by turns, now and then two of one pen in a row.
std::vector<PenLine> crowdedShortLines()
{
    std::mt19937 generator(91);
    std::uniform_real_distribution<double> along(0, 1);
    std::vector<PenLine> lines;
    for (int i = 0; i < 1500; ++i) {
        const QPointF from(120 * along(generator), 90 * along(generator));
        const QLineF line(from, from + QPointF(1 + 5 * along(generator), 3 * along(generator) - 1.5));
        lines.push_back({line, along(generator) < 0.1 ? 1 - i % 2 : i % 2});
    }
    return lines;
}

struct LinesCase {
    const char *name;
    QTransform transform;
    double ratio; // of the picture's device pixels
    Qt::PenCapStyle cap;
    double width; // of both pens, in the painter's units
};

QImage linesPicture(const LinesCase &c, const std::function<void(QPainter &, const std::array<QPen, 2> &)> &draw)
{
    QImage image(QSize(400, 300), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(c.transform);
    QPen brown(QColor::fromRgba(0x9A857150), c.width, Qt::SolidLine, c.cap);
    QPen white(QColor::fromRgba(0x88FFFFFF), c.width, Qt::SolidLine, c.cap);
    draw(painter, {brown, white});
    return image;
}

// Laid in runs, one call per pen, the lines give the very pixels of laying them one by one with their pens: thin lines (drawn by the raster engine's thin-line stroker), wider ones with flat and square caps, a pen of
// no width, pixel ratios other than one, and transforms that rotate (drawn one by one).
TEST(PenLines, givesThePixelsOfDrawingTheLinesOneByOne)
{
    const std::vector<PenLine> lines = crowdedShortLines();
    const LinesCase cases[] = {
        {"thin, scaled down", QTransform::fromTranslate(3.3, 7.6).scale(0.8, 0.9), 1.0, Qt::FlatCap, 0.5},
        {"thin, scaled up", QTransform::fromTranslate(0.4, 0.7).scale(2.6, 2.6), 1.0, Qt::FlatCap, 0.3},
        {"wide, flat caps", QTransform::fromTranslate(1.25, 2.5).scale(2.2, 2.0), 1.0, Qt::FlatCap, 1.4},
        {"wide, square caps", QTransform::fromScale(1.7, 1.7), 1.0, Qt::SquareCap, 1.2},
        {"pixel ratio 1.25", QTransform::fromTranslate(0.3, 0.1).scale(1.5, 1.5), 1.25, Qt::FlatCap, 0.5},
        {"no width", QTransform::fromScale(2, 2), 1.0, Qt::FlatCap, 0},
        {"round caps", QTransform::fromScale(2, 2), 1.0, Qt::RoundCap, 0.8},
        {"rotated", QTransform().translate(150, 0).rotate(30).scale(2, 2), 1.0, Qt::FlatCap, 0.4},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage oneByOne = linesPicture(c, [&lines](QPainter &painter, const std::array<QPen, 2> &pens) {
            for (const PenLine &line : lines) {
                painter.setPen(pens[std::size_t(line.pen)]);
                painter.drawLine(line.line);
            }
        });
        const QImage inRuns = linesPicture(c, [&lines](QPainter &painter, const std::array<QPen, 2> &pens) {
            drawLinesWithTwoPens(painter, lines, pens);
        });
        EXPECT_EQ(test::differingPixels(inRuns, oneByOne), 0);

        // The lines cross often enough that laying all of one pen's first would show.
        const QImage penByPen = linesPicture(c, [&lines](QPainter &painter, const std::array<QPen, 2> &pens) {
            for (const int pen : {0, 1}) {
                painter.setPen(pens[std::size_t(pen)]);
                for (const PenLine &line : lines) {
                    if (line.pen == pen)
                        painter.drawLine(line.line);
                }
            }
        });
        EXPECT_GT(test::differingPixels(penByPen, oneByOne), 100);
    }
}

} // namespace
} // namespace velkor
