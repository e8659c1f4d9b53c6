#include "scene_kit/walker_frame_painter.h"

#include "scene_kit/city_atlas.h"
#include "support/widget_probe.h"
#include "walker_sheet_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace velkor {
namespace {

QImage clearCanvas(QSize size = QSize(200, 200))
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

int alphaAt(const QImage &canvas, int x, int y)
{
    return qAlpha(canvas.pixel(x, y));
}

// Cells of 10 × 20; frame 0 holds a block on the left half, frame 1 the same block, frame 2 one on the right.
test::WalkerSheet blockSheet()
{
    test::WalkerSheet sheet(10, 20);
    sheet.block(0, QRect(1, 2, 4, 16)).block(1, QRect(1, 2, 4, 16)).block(2, QRect(5, 2, 4, 16));
    return sheet;
}

TEST(WalkerFramePainter, crossFadesTwoFramesWithoutDarkeningTheirOverlap)
{
    const test::WalkerSheet sheet = blockSheet();
    WalkerFramePainter walkers;
    const QRectF rect(0, 0, 100, 200);
    for (const double blend : {0.0, 0.3, 0.5, 1.0}) {
        QImage canvas = clearCanvas();
        QPainter painter(&canvas);
        walkers.paint(painter, sheet.image(), {0, blend, rect, rect});
        painter.end();
        // Frames 0 and 1 overlap exactly: the fade keeps the block solid at every blend.
        EXPECT_GE(alphaAt(canvas, 30, 100), 252) << blend; // source-over would give 201 at 0.3
        EXPECT_EQ(alphaAt(canvas, 80, 100), 0) << blend;
    }
    // Frames 1 and 2 do not overlap: each shows at its own share.
    QImage canvas = clearCanvas();
    QPainter painter(&canvas);
    walkers.paint(painter, sheet.image(), {1, 0.25, rect, rect});
    painter.end();
    EXPECT_NEAR(alphaAt(canvas, 30, 100), 191, 2);
    EXPECT_NEAR(alphaAt(canvas, 70, 100), 64, 2);
}

TEST(WalkerFramePainter, laysTheWholeWalkerOnTheCanvasAtItsOpacity)
{
    const test::WalkerSheet sheet = blockSheet();
    WalkerFramePainter walkers;
    const QRectF rect(0, 0, 100, 200);
    for (const double blend : {0.0, 0.5}) {
        QImage canvas = clearCanvas();
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        walkers.paint(painter, sheet.image(), {0, blend, rect, rect, 0.5});
        painter.end();
        // One layer at half opacity: the overlap of the two frames is as bright as a single frame would be.
        EXPECT_TRUE(test::colorNear(test::pixelAt(canvas, QPoint(30, 100)), QColor(128, 128, 128), 2)) << blend;
        EXPECT_EQ(test::pixelAt(canvas, QPoint(80, 100)), QColor(Qt::black));
    }
    for (const double opacity : {0.0, -1.0, std::nan("")}) {
        QImage canvas = clearCanvas();
        QPainter painter(&canvas);
        walkers.paint(painter, sheet.image(), {0, 0.5, rect, rect, opacity});
        painter.end();
        EXPECT_EQ(canvas, clearCanvas()) << opacity;
    }
}

TEST(WalkerFramePainter, drawsEachFrameIntoItsOwnRectangleAndMirrorsAboutTheAxis)
{
    const test::WalkerSheet sheet = blockSheet();
    WalkerFramePainter walkers;
    // Frame 0 into the left half of the canvas, frame 1 into the right half.
    QImage canvas = clearCanvas();
    {
        QPainter painter(&canvas);
        walkers.paint(painter, sheet.image(), {0, 0.5, QRectF(0, 0, 100, 200), QRectF(100, 0, 100, 200)});
    }
    EXPECT_NEAR(alphaAt(canvas, 30, 100), 128, 2);
    EXPECT_NEAR(alphaAt(canvas, 130, 100), 128, 2);
    EXPECT_EQ(alphaAt(canvas, 80, 100), 0);

    // Mirrored about x = 100: the left-half block of frame 0, drawn into (0, 0, 100, 200), shows at 150..190.
    QImage mirrored = clearCanvas();
    {
        QPainter painter(&mirrored);
        walkers.paint(painter, sheet.image(), {16, 0.0, QRectF(0, 0, 100, 200), QRectF(0, 0, 100, 200), 1.0, true, 100});
    }
    EXPECT_EQ(alphaAt(mirrored, 170, 100), 255);
    EXPECT_EQ(alphaAt(mirrored, 30, 100), 0);
    mirrored.fill(Qt::transparent);
    {
        QPainter painter(&mirrored);
        walkers.paint(painter, sheet.image(), {0, 0.5, QRectF(0, 0, 100, 200), QRectF(0, 0, 100, 200), 1.0, true, 100});
    }
    EXPECT_GE(alphaAt(mirrored, 170, 100), 254);
    EXPECT_EQ(alphaAt(mirrored, 30, 100), 0);
}

TEST(WalkerFramePainter, theReusedLayerLeavesNothingOfAnEarlierWalker)
{
    const test::WalkerSheet sheet = blockSheet();
    WalkerFramePainter walkers;
    QImage first = clearCanvas();
    {
        QPainter painter(&first);
        walkers.paint(painter, sheet.image(), {0, 0.5, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200)});
    }
    // A smaller walker afterwards, through the same (larger) layer, and one partly off the canvas.
    QImage second = clearCanvas();
    {
        QPainter painter(&second);
        walkers.paint(painter, sheet.image(), {2, 0.5, QRectF(150, 100, 20, 40), QRectF(150, 100, 20, 40)});
        walkers.paint(painter, sheet.image(), {0, 0.5, QRectF(-20, -100, 100, 200), QRectF(-20, -100, 100, 200)});
    }
    for (int y = 0; y < second.height(); ++y) {
        for (int x = 0; x < second.width(); ++x) {
            const bool small = QRectF(150, 100, 20, 40).contains(x + 0.5, y + 0.5);
            const bool offCanvas = QRectF(-20, -100, 100, 200).contains(x + 0.5, y + 0.5);
            if (!small && !offCanvas) {
                ASSERT_EQ(alphaAt(second, x, y), 0) << x << "," << y;
            }
        }
    }
    EXPECT_GE(alphaAt(second, 0, 50), 254); // the visible part of the walker hanging off the top left
    EXPECT_GT(alphaAt(second, 165, 120), 100);
}

TEST(WalkerFramePainter, followsThePaintersTransformAndClip)
{
    const test::WalkerSheet sheet = blockSheet();
    WalkerFramePainter walkers;
    QImage canvas = clearCanvas();
    {
        QPainter painter(&canvas);
        painter.scale(2, 2);
        painter.setClipRect(QRectF(0, 0, 100, 50));
        walkers.paint(painter, sheet.image(), {0, 0.5, QRectF(0, 0, 50, 100), QRectF(0, 0, 50, 100)});
    }
    // The block (cell columns 1..4 of 10, rows 2..17 of 20) scaled twice: x 10..49, clipped below y 100.
    EXPECT_GE(alphaAt(canvas, 30, 60), 254);
    EXPECT_EQ(alphaAt(canvas, 30, 120), 0);
    EXPECT_EQ(alphaAt(canvas, 70, 60), 0);
}

// Told where the figures lie in their cells, the painter filters, adds and lays less of the layer: the pixels must
// be those of the whole cells, whether the frames are scaled down onto the canvas, blended at the sheet's
// resolution and scaled up, mirrored, faded, transformed or clipped.
TEST(WalkerFramePainter, drawingRoundTheFiguresGivesThePixelsOfTheWholeCells)
{
    test::WalkerSheet sheet(64, 128);
    sheet.walkers().block(3, QRect(2, 100, 1, 1), 2); // a faint speck far from frame 3's figure
    const CityAtlas atlas(sheet.image());
    struct Case {
        const char *name;
        int frame;
        double blend;
        QRectF box;
        double opacity = 1;
        bool mirrored = false;
        double scale = 1;
        QRectF clip;
    };
    const Case cases[] = {
        {"scaled down", 2, 0.35, QRectF(40.3, 20.6, 37.1, 74.2)},
        {"scaled down past the speck", 2, 0.8, QRectF(10.5, 30.25, 61, 122)},
        {"scaled down, faded and mirrored", 6, 0.45, QRectF(120.7, 40.2, 50.3, 100.6), 0.6, true},
        {"blended at the cell size and scaled up", 5, 0.6, QRectF(-30.4, -12.7, 151.3, 302.6)},
        {"scaled up, faded and mirrored", 7, 0.25, QRectF(33.1, 8.9, 140.2, 280.4), 0.7, true},
        {"under a scale and a clip", 11, 0.5, QRectF(12.2, 5.6, 70.3, 140.6), 1, false, 1.5, QRectF(20, 10, 60, 90)},
        {"one frame alone", 9, 0, QRectF(50.5, 20.5, 90, 180)},
    };
    for (const Case &c : cases) {
        const int next = c.frame + 1;
        WalkerFrames walker{c.frame, c.blend, atlas.frameRect(c.box, c.frame), atlas.frameRect(c.box, next),
                            c.opacity, c.mirrored, c.box.center().x()};
        WalkerFramePainter walkers; // one painter for every drawing: its layers are reused
        const auto draw = [&](const WalkerFrames &frames) {
            QImage canvas(240, 300, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x)
                    canvas.setPixel(x, y, qRgb(x, y % 256, (x * y) % 256));
            }
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            if (!c.clip.isEmpty())
                painter.setClipRect(c.clip);
            walkers.paint(painter, atlas.image(), frames);
            return canvas;
        };
        const QImage wholeCells = draw(walker);
        walker.currentFigure = atlas.figureBounds(c.frame);
        walker.nextFigure = atlas.figureBounds(next);
        const QImage figures = draw(walker);
        EXPECT_EQ(figures, wholeCells) << c.name;
        walker.opacity = 0;
        EXPECT_NE(wholeCells, draw(walker)) << c.name << ": the walker shows";
    }

    // Cells of the bundled sheets' size scaled down to every height of a crowd: a row's filtering depends on where
    // it starts and ends, which shows only over many sizes and positions.
    test::WalkerSheet large(256, 512);
    large.walkers();
    const CityAtlas crowd(large.image());
    WalkerFramePainter walkers;
    for (int step = 0; step < 24; ++step) {
        const double height = 60 + 19.7 * step;
        const QRectF box(7.3 * step, 3.1 * step, height / 2, height);
        const int frame = step % 16;
        WalkerFrames walker{frame, 0.15 + 0.03 * step, crowd.frameRect(box, frame), crowd.frameRect(box, frame + 1)};
        const auto draw = [&](const WalkerFrames &frames) {
            QImage canvas(420, 560, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(QColor(90, 120, 60));
            QPainter painter(&canvas);
            walkers.paint(painter, crowd.image(), frames);
            return canvas;
        };
        const QImage wholeCells = draw(walker);
        walker.currentFigure = crowd.figureBounds(frame);
        walker.nextFigure = crowd.figureBounds(frame + 1);
        ASSERT_EQ(draw(walker), wholeCells) << height << " high";
    }
}

// The sheet's figures in colours that change from pixel to pixel, so that a pixel sampled a little elsewhere or
// through other arithmetic shows, with the sheet's alpha.
QImage textured(const QImage &sheet)
{
    QImage coloured = sheet.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < coloured.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(coloured.scanLine(y));
        for (int x = 0; x < coloured.width(); ++x)
            row[x] = qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 29) % 256, (x * y) % 256, qAlpha(row[x]));
    }
    return coloured;
}

// A walker drawn larger than its cell is blended at the cell's size and scaled up; told where its figures lie, the
// painter makes and lays that layer only round them. Over many sizes and places, mirrored or not, faded, under a
// painter's scale, cut by the canvas's edges, and with a layer that held the walker before, the pixels must be
// those of the whole cells.
TEST(WalkerFramePainter, aWalkerLargerThanItsCellDrawnRoundItsFiguresGivesThePixelsOfTheWholeCells)
{
    // Cells wider than their figures by more than the layer is made past them.
    test::WalkerSheet sheet(128, 256);
    sheet.walkers().block(6, QRect(124, 3, 2, 2), 90); // a speck in a corner, far right of frame 6's figure
    const CityAtlas atlas(textured(sheet.image()));
    QImage background(700, 800, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x % 256, (3 * y) % 256, (x + y) % 256));
    }
    // Opaque in every pixel: drawn larger than its cells, it fills the reused layer wherever a layer can reach.
    QImage opaqueSheet = textured(sheet.image());
    opaqueSheet.fill(QColor(200, 40, 90));
    const WalkerFrames filling{0, 0.5, QRectF(0, 0, 300, 600), QRectF(2.5, 1.5, 300, 600)};
    WalkerFramePainter wholePainter;
    WalkerFramePainter roundPainter; // its layer holds what was drawn before, which must not show
    for (int step = 0; step < 30; ++step) {
        const double height = 270.3 + 20.9 * step;
        const QRectF box(-20.4 + 9.7 * step, -20.6 + 9.1 * (step % 7), height / 2, height);
        const int frame = (5 * step) % 16;
        const double scale = step % 4 == 3 ? 1.25 : 1;
        WalkerFrames walker{frame,
                            0.1 + 0.027 * step,
                            atlas.frameRect(box, frame),
                            atlas.frameRect(box, frame + 1),
                            step % 5 == 2 ? 0.7 : 1,
                            step % 3 == 1,
                            box.center().x()};
        const auto draw = [&](WalkerFramePainter &walkers, const WalkerFrames &frames) {
            QImage canvas = background.copy();
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            walkers.paint(painter, atlas.image(), frames);
            return canvas;
        };
        const QImage wholeCells = draw(wholePainter, walker);
        ASSERT_NE(wholeCells, background) << step;
        walker.currentFigure = atlas.figureBounds(frame);
        walker.nextFigure = atlas.figureBounds(frame + 1);
        {
            QImage scrap(background.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&scrap);
            roundPainter.paint(painter, opaqueSheet, filling);
        }
        ASSERT_EQ(draw(roundPainter, walker), wholeCells) << "step " << step << ", " << height << " high";
    }
}

// A walker scaled down onto the canvas is filtered from a few pixels before its figures instead of from its cells'
// left edges, each frame moved by a fraction of a pixel so that its samples fall where rows started at the edges put
// them. Over heights scaled down by less and by more than half, places a fraction of a pixel apart and a painter's
// scale, in a textured sheet where a sample taken a little elsewhere shows, the pixels must be those of the whole
// cells.
TEST(WalkerFramePainter, aWalkerScaledDownAndFilteredFromNearItsFiguresGivesThePixelsOfTheWholeCells)
{
    test::WalkerSheet large(256, 512);
    large.walkers();
    const CityAtlas crowd(textured(large.image()));
    QImage background(640, 600, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((2 * x) % 256, (5 * y) % 256, (x + 3 * y) % 256));
    }
    WalkerFramePainter wholePainter;
    WalkerFramePainter roundPainter;
    for (int step = 0; step < 120; ++step) {
        const double height = 40 + 3.97 * step;
        const QRectF box(3.37 * step + 0.13 * (step % 8), 0.29 + 2.71 * (step % 9), height / 2, height);
        const int frame = (3 * step) % 16;
        const double scale = step % 5 == 4 ? 1.25 : 1;
        WalkerFrames walker{frame, 0.05 + 0.0075 * step, crowd.frameRect(box, frame), crowd.frameRect(box, frame + 1),
                            step % 7 == 3 ? 0.6 : 1};
        const auto draw = [&](WalkerFramePainter &walkers, const WalkerFrames &frames) {
            QImage canvas = background.copy();
            QPainter painter(&canvas);
            painter.scale(scale, scale);
            walkers.paint(painter, crowd.image(), frames);
            return canvas;
        };
        const QImage wholeCells = draw(wholePainter, walker);
        ASSERT_NE(wholeCells, background) << step;
        walker.currentFigure = crowd.figureBounds(frame);
        walker.nextFigure = crowd.figureBounds(frame + 1);
        ASSERT_EQ(draw(roundPainter, walker), wholeCells) << "step " << step << ", " << height << " high";
    }
}

TEST(WalkerFramePainter, aFiguresReachIsItsCellPartRoundTheFigure)
{
    // A cell of 10 × 20 drawn into a box twice its size: the figure's pixels (2..5, 4..15) and one sheet pixel
    // round them; a figure at the cell's edge stops there, and an unknown one reaches the whole cell.
    const QRectF cell(10, 20, 10, 20);
    const QRectF target(100.5, 50, 20, 40);
    EXPECT_EQ(WalkerFramePainter::reach(target, cell, QRect(12, 24, 4, 12)), QRectF(102.5, 56, 12, 28));
    EXPECT_EQ(WalkerFramePainter::reach(target, cell, QRect(10, 20, 2, 2)), QRectF(100.5, 50, 6, 6));
    EXPECT_EQ(WalkerFramePainter::reach(target, cell, QRect()), target);
}

// A crowd whose walkers overlap, each with something laid under it first (its shadow in the city): blended side by
// side on several threads, each in a layer of its own, then laid in order, it must give the pixels of drawing the
// walkers one after another, whatever kind each is (scaled down, blended at the cell size, one frame alone,
// mirrored, faded, unseen, told its figures row by row or not), under a painter's scale and clip, or one to one
// at full opacity under a clip of whole pixels, where the layers are laid only along the rows' runs.
TEST(WalkerFramePainter, aCrowdBlendedSideBySideGivesThePixelsOfItsWalkersDrawnInTurn)
{
    test::WalkerSheet large(256, 512);
    large.walkers();
    const CityAtlas atlas(large.image());
    std::vector<SheetWalker> crowd;
    for (int i = 0; i < 14; ++i) {
        const double height = 120 + 47.3 * i; // the last few larger than their cells
        const QRectF box(31.7 * i - 40.2, 600 - height + 3.1 * i, height / 2, height);
        const int frame = (3 * i) % 16;
        WalkerFrames frames{frame, i == 4 ? 0.0 : 0.07 * i + 0.02, atlas.frameRect(box, frame),
                            atlas.frameRect(box, frame + 1), i == 9 ? 0.0 : 1 - 0.03 * i, i % 3 == 1,
                            box.center().x(), atlas.figureBounds(frame), atlas.figureBounds(frame + 1)};
        if (i % 2 == 0) {
            frames.currentRuns = atlas.figureRuns(frame);
            frames.nextRuns = atlas.figureRuns(frame + 1);
        }
        crowd.push_back({&atlas.image(), frames});
    }
    const auto under = [&](QPainter &painter, std::size_t i) {
        const QRectF box = crowd[i].frames.current;
        painter.fillRect(QRectF(box.left(), box.bottom() - 12, box.width(), 14), QColor(0, 0, 0, 70));
    };
    for (const bool scaled : {true, false}) {
        SCOPED_TRACE(scaled ? "scaled" : "one to one");
        // One to one at full opacity, as a street's walkers are laid.
        for (SheetWalker &walker : crowd)
            walker.frames.opacity = scaled || walker.frames.opacity <= 0 ? walker.frames.opacity : 1.0;
        const auto canvas = [scaled](const std::function<void(QPainter &)> &paint) {
            QImage image(900, 620, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(90, 120, 60));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (scaled) {
                painter.scale(1.25, 1.25);
                painter.setClipRect(QRectF(10.5, 0, 690, 480));
            } else {
                painter.setClipRect(QRect(13, 4, 850, 560));
            }
            paint(painter);
            return image;
        };
        WalkerFramePainter inTurn;
        const QImage expected = canvas([&](QPainter &painter) {
            for (std::size_t i = 0; i < crowd.size(); ++i) {
                under(painter, i);
                inTurn.paint(painter, *crowd[i].sheet, crowd[i].frames);
            }
        });
        WalkerFramePainter sideBySide;
        for (int frame = 0; frame < 2; ++frame) { // the second time over the layers of the first
            SCOPED_TRACE(frame);
            std::vector<std::size_t> laid;
            const QImage crowdImage = canvas([&](QPainter &painter) {
                sideBySide.paintCrowd(painter, crowd, [&](std::size_t i) {
                    laid.push_back(i);
                    under(painter, i);
                });
            });
            EXPECT_EQ(crowdImage, expected);
            EXPECT_EQ(laid.size(), crowd.size());
            EXPECT_TRUE(std::is_sorted(laid.begin(), laid.end()));
        }
    }
}

TEST(WalkerFramePainter, aWalkingCrowdLooksRight)
{
    test::WalkerSheet sheet(64, 128);
    sheet.walkers();
    const CityAtlas atlas(sheet.image());
    QImage canvas(480, 240, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(40, 60, 70));
    WalkerFramePainter walkers;
    {
        QPainter painter(&canvas);
        for (int i = 0; i < 8; ++i) {
            const QRectF box(20 + i * 56, 40, 50, 100 + 8 * i);
            walkers.paint(painter, atlas.image(),
                          {i * 2, i / 8.0, atlas.frameRect(box, i * 2), atlas.frameRect(box, i * 2 + 1),
                           0.6 + 0.05 * i, i % 2 == 1, box.center().x()});
            painter.setPen(QColor(255, 120, 80));
            painter.drawRect(box);
        }
    }
    test::saveScreenshot(canvas, QStringLiteral("walker_frame_painter_crowd"));
    // Every walker stands on its box's foot line: some opaque pixel in the row just above 97 % of the box.
    for (int i = 0; i < 8; ++i) {
        const QRectF box(20 + i * 56, 40, 50, 100 + 8 * i);
        const int y = int(box.top() + 0.97 * box.height()) - 1;
        bool lit = false;
        for (int x = int(box.left()) + 1; x < int(box.right()); ++x)
            lit = lit || test::pixelAt(canvas, QPoint(x, y)) != QColor(40, 60, 70);
        EXPECT_TRUE(lit) << i;
    }
}

} // namespace
} // namespace velkor
