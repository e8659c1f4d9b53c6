#include "scene_kit/city_atlas.h"

#include "platform/shared_load.h"
#include "scene_kit/pedestrian_mask.h"
#include "scene_kit/walker_frame_painter.h"
#include "support/task_runner.h"
#include "walker_sheet_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace velkor {
namespace {

const double justBelowOne = 1.0 - std::ldexp(1.0, -53); // 1 + it and 3 + it round up to 2.0 and 4.0

// An 8 × 8 sheet (cells of 2 × 2 pixels) whose alpha names its pixel: x + 8 y + 1.
QImage numberedSheet()
{
    QImage sheet(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            sheet.setPixel(x, y, qRgba(0, 0, 0, x + 8 * y + 1));
    }
    return sheet;
}

int pixelNumber(int x, int y)
{
    return x + 8 * y + 1;
}

TEST(PedestrianMask, readsTheAlphaOfTheSampledPixelOfTheFramesCell)
{
    const PedestrianMask mask(numberedSheet());
    struct Case {
        const char *name;
        int frame;
        double u;
        double v;
        int alpha;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"frame 0 top left", 0, 0, 0, pixelNumber(0, 0)},
        {"frame 6 lower right quarter", 6, 0.75, 0.75, pixelNumber(5, 3)},
        {"frame 9 left half", 9, 0.49, 0.5, pixelNumber(2, 5)},
        {"frame 1 just below u 1 stays in its own last column", 1, justBelowOne, 0, pixelNumber(3, 0)},
        {"frame 3 just below u 1 stays inside the row", 3, justBelowOne, 0, pixelNumber(7, 0)},
        {"frame 4 just below v 1 stays in its own last row", 4, 0, justBelowOne, pixelNumber(0, 3)},
        {"frame 15 just below u and v 1 reads its last pixel", 15, justBelowOne, justBelowOne, pixelNumber(7, 7)},
        {"u 1 lies outside the half-open cell", 1, 1.0, 0.5, 0},
        {"v 1 lies outside the half-open cell", 1, 0.5, 1.0, 0},
        {"negative u", 5, -0.01, 0.5, 0},
        {"negative v", 5, 0.5, -1e-300, 0},
        {"frame 16", 16, 0.5, 0.5, 0},
        {"frame -1", -1, 0.5, 0.5, 0},
        {"u not a number", 2, nan, 0.5, 0},
        {"v not a number", 2, 0.5, nan, 0},
        {"u infinite", 2, inf, 0.5, 0},
        {"v minus infinite", 2, 0.5, -inf, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mask.alphaAt(c.frame, c.u, c.v), c.alpha) << c.name;
}

TEST(PedestrianMask, aSheetOfUnevenCellsKeepsEverySampleInsideThePicture)
{
    // 10 × 6 pixels: cells of 2.5 × 1.5 pixels.
    QImage sheet(10, 6, QImage::Format_ARGB32);
    sheet.fill(qRgba(0, 0, 0, 200));
    const PedestrianMask mask(sheet);
    for (int frame = 0; frame < 16; ++frame) {
        for (const double u : {0.0, 0.5, justBelowOne}) {
            for (const double v : {0.0, 0.5, justBelowOne}) {
                const int x = mask.pixelColumn(frame, u);
                const int y = mask.pixelRow(frame, v);
                EXPECT_GE(x, int(std::floor((frame % 4) * 2.5)));
                EXPECT_LT(x, int(std::ceil((frame % 4 + 1) * 2.5)));
                EXPECT_GE(y, int(std::floor((frame / 4) * 1.5)));
                EXPECT_LT(y, int(std::ceil((frame / 4 + 1) * 1.5)));
                EXPECT_EQ(mask.alphaAt(frame, u, v), 200);
            }
        }
    }
}

TEST(PedestrianMask, readsTheDrawnPictureItselfWhateverItsFormat)
{
    // Premultiplied pictures are shared as they are; others are converted once, the alpha kept exactly.
    QImage premultiplied = numberedSheet().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const CityAtlas atlas(premultiplied);
    EXPECT_EQ(atlas.image().cacheKey(), premultiplied.cacheKey());
    EXPECT_EQ(atlas.mask().image().constBits(), atlas.image().constBits());
    EXPECT_EQ(atlas.mask().alphaAt(15, 0.5, 0.5), pixelNumber(7, 7));

    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        const PedestrianMask mask(numberedSheet().convertToFormat(format));
        EXPECT_EQ(mask.image().format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(mask.alphaAt(10, 0.5, 0.5), pixelNumber(5, 5)) << format;
    }
    const PedestrianMask empty;
    EXPECT_EQ(empty.alphaAt(0, 0.5, 0.5), 0);
    EXPECT_EQ(PedestrianMask(QImage()).alphaAt(0, 0.5, 0.5), 0);
}

TEST(PedestrianMask, stepsRowsByTheirStrideNotByTheWidth)
{
    // A picture whose rows are padded (here to 11 pixels for a width of 8): reading row y at y × width × 4 would
    // land in the padding and then in the wrong row.
    constexpr int stride = 11 * 4;
    std::vector<uchar> bytes(std::size_t(stride) * 8, 0xEE);
    const QImage numbered = numberedSheet().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        std::memcpy(bytes.data() + y * stride, numbered.constScanLine(y), 8 * 4);
    const PedestrianMask mask(QImage(bytes.data(), 8, 8, stride, QImage::Format_ARGB32_Premultiplied));
    ASSERT_EQ(mask.image().bytesPerLine(), stride);
    for (int frame = 0; frame < 16; ++frame)
        EXPECT_EQ(mask.alphaAt(frame, justBelowOne, justBelowOne), pixelNumber((frame % 4) * 2 + 1, (frame / 4) * 2 + 1));
}

TEST(CityAtlas, anEmptyFrameRegistersItsWholeCellCentredInTheBox)
{
    test::WalkerSheet sheet(20, 40);
    sheet.block(0, QRect(5, 5, 10, 30));
    const CityAtlas atlas(sheet.image());
    EXPECT_EQ(atlas.registration(1), (FrameRegistration{1, 0.5, 0}));

    const QRectF box(100, 200, 50, 100);
    const QRectF drawn = atlas.frameRect(box, 1);
    EXPECT_DOUBLE_EQ(drawn.height(), 94);
    EXPECT_DOUBLE_EQ(drawn.width(), 47);
    EXPECT_DOUBLE_EQ(drawn.top(), 203);
    EXPECT_DOUBLE_EQ(drawn.center().x(), box.center().x());
}

TEST(CityAtlas, figureBoundsAndRunsHoldEveryPixelWithAnyAlphaOfTheFramesCell)
{
    // Cells of 10 × 20. Frame 5 (cell at 10, 20): a block and, apart from it, one faint pixel; frame 15 reaches its
    // cell's far corner; frame 6 is empty.
    test::WalkerSheet sheet(10, 20);
    sheet.block(5, QRect(2, 3, 4, 10)).block(5, QRect(8, 17, 1, 1), 1).block(15, QRect(6, 12, 4, 8));
    const CityAtlas atlas(sheet.image());
    EXPECT_EQ(atlas.figureBounds(5), QRect(QPoint(12, 23), QPoint(18, 37)));
    EXPECT_EQ(atlas.figureBounds(15), QRect(36, 72, 4, 8));
    EXPECT_EQ(atlas.figureBounds(31), atlas.figureBounds(15));
    EXPECT_TRUE(atlas.figureBounds(6).isEmpty());

    // Row by row: the block's columns, the rows between it and the faint pixel clear, the faint pixel alone.
    const std::span<const AlphaRun> runs = atlas.figureRuns(5);
    ASSERT_EQ(runs.size(), 15u);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(runs[std::size_t(row)], (AlphaRun{12, 15})) << row;
    for (int row = 10; row < 14; ++row)
        EXPECT_TRUE(runs[std::size_t(row)].empty()) << row;
    EXPECT_EQ(runs[14], (AlphaRun{18, 18}));
    EXPECT_EQ(atlas.figureRuns(15).size(), 8u);
    EXPECT_EQ(atlas.figureRuns(15)[7], (AlphaRun{36, 39}));
    EXPECT_TRUE(atlas.figureRuns(6).empty());
}

TEST(CityAtlas, registersTheFigureByItsOpaqueRowsAndItsUpperBody)
{
    // Cells of 40 × 80. Frame 5: opaque rows 10..69 (h 60, torso band rows 19..36); in the band a heavy block
    // (columns 10..13, alpha 255), a light one (20..23, alpha 128) and one that does not count (30..33, alpha
    // 127); below the band a leg far to the right that must not pull the centre.
    test::WalkerSheet sheet(40, 80);
    sheet.block(5, QRect(10, 10, 4, 60), 255)
        .block(5, QRect(20, 19, 4, 18), 128)
        .block(5, QRect(30, 19, 4, 18), 127)
        .block(5, QRect(36, 40, 3, 30), 255);
    // Frame 6 touches the bottom edge, frame 7 the top edge; frame 8 is one row tall.
    sheet.block(6, QRect(10, 50, 10, 30)).block(7, QRect(10, 0, 10, 30)).block(8, QRect(30, 40, 5, 1));
    const CityAtlas atlas(sheet.image());

    const FrameRegistration five = atlas.registration(5);
    EXPECT_DOUBLE_EQ(five.top, 10.0 / 80);
    EXPECT_DOUBLE_EQ(five.bottom, 70.0 / 80);
    EXPECT_DOUBLE_EQ(five.centre, (12.0 * 255 * 4 * 18 + 22.0 * 128 * 4 * 18) / (255.0 * 4 * 18 + 128.0 * 4 * 18) / 40);
    EXPECT_DOUBLE_EQ(atlas.registration(6).bottom, 1.0);
    EXPECT_DOUBLE_EQ(atlas.registration(7).top, 0.0);
    EXPECT_EQ(atlas.registration(8), (FrameRegistration{41.0 / 80, 0.5, 40.0 / 80})); // its torso band is empty
}

TEST(CityAtlas, framesPlacedDifferentlyInTheirCellsStandOnOneFootLineAndAxis)
{
    test::WalkerSheet sheet(32, 64);
    sheet.walkers();
    const CityAtlas atlas(sheet.image());
    const QRectF box(300, 100, 60, 120);
    for (int frame = 0; frame < 16; ++frame) {
        const FrameRegistration r = atlas.registration(frame);
        const QRectF drawn = atlas.frameRect(box, frame);
        // The opaque rows fill 3 % to 97 % of the box; the upper body sits on the box's centre line.
        EXPECT_NEAR(drawn.top() + r.top * drawn.height(), box.top() + 0.03 * box.height(), 1e-9) << frame;
        EXPECT_NEAR(drawn.top() + r.bottom * drawn.height(), box.top() + 0.97 * box.height(), 1e-9) << frame;
        EXPECT_NEAR(drawn.left() + r.centre * drawn.width(), box.center().x(), 1e-9) << frame;
        EXPECT_NEAR(drawn.width() / drawn.height(), box.width() / box.height(), 1e-12) << frame;
    }
    // Frame numbers wrap.
    EXPECT_EQ(atlas.frameRect(box, 17), atlas.frameRect(box, 1));
    EXPECT_EQ(atlas.frameRect(box, -1), atlas.frameRect(box, 15));
}

TEST(CityAtlas, registeredAlphaReadsTheCellWhereItIsDrawnAndNothingOutside)
{
    test::WalkerSheet sheet(20, 40);
    sheet.block(3, QRect(5, 4, 10, 32), 255);
    const CityAtlas atlas(sheet.image());
    const QRectF box(0, 0, 50, 100);
    const QRectF drawn = atlas.frameRect(box, 3);
    EXPECT_EQ(atlas.registeredAlpha(3, box, box.center()), 255);
    // Inside the box beside the figure: the cell's own transparent pixels.
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(box.left() + 1, box.center().y())), 0);
    // The figure fills the box from 3 % to 97 %.
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(box.center().x(), 3.5)), 255);
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(box.center().x(), 2.5)), 0);
    // Outside the drawn cell, and at its right and bottom edges (the cell is half-open).
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(drawn.right() + 1, drawn.center().y())), 0);
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(drawn.center().x(), drawn.bottom())), 0);
    EXPECT_EQ(atlas.registeredAlpha(3, box, QPointF(drawn.left() - 0.001, drawn.center().y())), 0);
}

TEST(CityAtlas, copiesShareOneRegistration)
{
    test::WalkerSheet sheet(16, 32);
    sheet.walkers();
    const CityAtlas atlas(sheet.image());
    const CityAtlas copy = atlas;
    copy.prepareAnimation();
    EXPECT_EQ(&atlas.registration(4), &copy.registration(4));
    EXPECT_EQ(copy.registration(4), registerFrames(PedestrianMask(sheet.image()))[4]);
}

// What the painters draw is what the hit test takes: wherever the drawn walker is solid, the cross-fade of the two
// frames' registered alpha reaches 128; wherever nothing is drawn, it does not. Mirrored walkers are tested with
// the point mirrored back, as the scene models do.
TEST(CityAtlas, registeredAlphaAgreesWithTheDrawnWalkerPixelByPixel)
{
    test::WalkerSheet sheet(32, 64);
    sheet.walkers();
    const CityAtlas atlas(sheet.image());
    const QRectF box(57.3, 21.6, 80, 160);
    struct Case {
        int frame;
        double blend;
        bool mirrored;
    };
    for (const Case c : {Case{2, 0.0, false}, Case{6, 0.4, false}, Case{15, 0.7, true}, Case{9, 0.0, true}}) {
        QImage canvas(220, 220, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        WalkerFramePainter walkers;
        {
            QPainter painter(&canvas);
            walkers.paint(painter, atlas.image(),
                          {c.frame, c.blend, atlas.frameRect(box, c.frame), atlas.frameRect(box, c.frame + 1), 1.0,
                           c.mirrored, box.center().x()});
        }
        int solid = 0;
        int empty = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                QPointF point(x + 0.5, y + 0.5);
                if (c.mirrored)
                    point.setX(2 * box.center().x() - point.x());
                const double a = atlas.registeredAlpha(c.frame, box, point) * (1 - c.blend) +
                                 atlas.registeredAlpha((c.frame + 1) % 16, box, point) * c.blend;
                const int drawn = qAlpha(canvas.pixel(x, y));
                // Bilinear filtering gives the sampled pixel at least a quarter of the weight: a solid drawn pixel
                // cannot stand over a transparent sample, nor a clear one over an opaque sample.
                if (drawn >= 220) {
                    ++solid;
                    EXPECT_GE(a, 128) << c.frame << " at " << x << "," << y;
                } else if (drawn < 38) {
                    ++empty;
                    EXPECT_LT(a, 128) << c.frame << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(solid, 1000) << c.frame;
        EXPECT_GT(empty, 20000) << c.frame;
    }
}

TEST(CityAtlas, sheetsWithAnOpaqueCellCornerAreRefused)
{
    const QString message = QStringLiteral("Nieprawidłowe tło postaci");
    for (const int frame : {0, 7, 15}) {
        for (const int alpha : {127, 128, 255}) {
            test::WalkerSheet sheet(8, 16);
            sheet.block(frame, QRect(0, 0, 1, 1), alpha);
            const PedestrianMask mask(sheet.image());
            if (alpha <= 127) {
                EXPECT_NO_THROW(requireTransparentCellCorners(mask, 127, message)) << frame;
                continue;
            }
            try {
                requireTransparentCellCorners(mask, 127, message);
                ADD_FAILURE() << "frame " << frame << " alpha " << alpha << " passed";
            } catch (const std::runtime_error &error) {
                EXPECT_EQ(QString::fromUtf8(error.what()), message);
            }
        }
    }
    // A stricter loader's limit.
    test::WalkerSheet faint(8, 16);
    faint.block(4, QRect(0, 0, 1, 1), 9);
    EXPECT_THROW(requireTransparentCellCorners(PedestrianMask(faint.image()), 8, message), std::runtime_error);
}

TEST(CityAtlas, aLoadingRefusedForItsCornersDecodesAgainOnTheNextRequest)
{
    int decodings = 0;
    SharedLoad<CityAtlas> pictures([&decodings] {
        ++decodings;
        test::WalkerSheet sheet(8, 16);
        sheet.walkers();
        if (decodings == 1)
            sheet.block(9, QRect(0, 0, 2, 2), 200);
        CityAtlas atlas(sheet.image());
        requireTransparentCellCorners(atlas.mask(), 127, QStringLiteral("Nieprawidłowe tło postaci"));
        atlas.prepareAnimation();
        return atlas;
    });
    EXPECT_THROW(test::await(pictures.load()), std::runtime_error);
    EXPECT_FALSE(pictures.value().has_value());
    const CityAtlas atlas = test::await(pictures.load());
    EXPECT_EQ(decodings, 2);
    EXPECT_EQ(atlas.mask().alphaAt(9, 0, 0), 0);
    test::await(pictures.load());
    EXPECT_EQ(decodings, 2); // kept once it succeeded
}

} // namespace
} // namespace velkor
