/*
 * Feeds synthetic BGRA frames to LaserSpotDetector and checks which red spot it reports, where,
 * and with what statistics. The detector compares each frame with planes kept from the one before,
 * so a test first feeds a background and only then the frame to be judged. A table of before and
 * after painters covers the pixel and shape limits. Single tests cover state kept between frames,
 * malformed input and periodic diagnostics, and random frames are checked against a plain
 * per-pixel count. Time-dependent tests advance a ManualClock by hand, which must outlive its
 * detector.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include "calibration/laser_spot_detector.h"
#include "support/cpu_path_test.h"
#include "support/synthetic_camera_capture.h"

namespace velkor {
namespace {

using test::SyntheticFrame;

// The height divides by 8, so a band of H / 8 = 90 full rows is exactly an eighth of the picture.
// The cases about the change limit rely on this.
constexpr int W = 1280;
constexpr int H = 720;
// Going from this grey to laserRed raises red by 220 and red minus green by 230, far over the
// pixel limits, so cases using the pair test shape, not colour.
const QColor darkGrey(30, 30, 30);
const QColor laserRed(250, 20, 20);

// x and y are the mean pixel index divided by the frame size, without a half-pixel offset; r, g
// and b are the mean colour of the spot.
struct ExpectedHit {
    double x;
    double y;
    int area;
    int r, g, b;
};

// One row of the table: `before` paints the reference frame and `after` paints on a copy of it, so
// `after` states only what changes. An empty `expected` means that the second frame must give no
// hit.
struct FramePairCase {
    const char *name;
    std::function<void(SyntheticFrame &)> before;
    std::function<void(SyntheticFrame &)> after;
    std::optional<ExpectedHit> expected;
    LaserSpotSettings settings = {};
};

// A square of `side` pixels whose centre pixel is (cx, cy) (odd sides only).
QRect centredSquare(int cx, int cy, int side) { return QRect(cx - side / 2, cy - side / 2, side, side); }

void nothing(SyntheticFrame &) {}

// Ten pixels on the diagonal of a 10x10 box plus `extra` pixels just right of it: a thin, sparse spot.
std::function<void(SyntheticFrame &)> diagonalWithExtra(int extra)
{
    // `extra` is captured by value because the painter runs long after this function has returned.
    // It may be at most 9 here: a tenth extra pixel would sit in column 310 and widen the box to
    // 11 columns.
    return [extra](SyntheticFrame &f) {
        for (int i = 0; i < 10; ++i)
            f.setPixel(300 + i, 200 + i, 250, 20, 20);
        for (int i = 0; i < extra; ++i)
            f.setPixel(301 + i, 200 + i, 250, 20, 20);
    };
}

std::vector<FramePairCase> framePairCases()
{
    std::vector<FramePairCase> cases;
    // The square covers columns 638 to 642, so the mean is 640 and 640 / 1280 gives exactly 0.5.
    cases.push_back({"centredFlash", nothing,
                     [](SyntheticFrame &f) { f.fill(centredSquare(640, 360, 5), laserRed); },
                     ExpectedHit{0.5, 0.5, 25, 250, 20, 20}});
    // The spot covers columns 1278 and 1279, whose mean 1278.5 is W - 1.5. Even the last corner
    // therefore stays under 1.
    cases.push_back({"cornerSpotCentreStaysBelowOne", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(W - 2, H - 2, 2, 2), laserRed); },
                     ExpectedHit{(W - 1.5) / W, (H - 1.5) / H, 4, 250, 20, 20}});
    cases.push_back({"meanColourRoundsDown", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(100, 100, 2, 2), QColor(250, 20, 20));
                         // The sums over four pixels are 1001, 81 and 82, so the means are 250.25,
                         // 20.25 and 20.5. Blue decides the case: rounding half up would give 21
                         // instead of 20.
                         f.setPixel(100, 100, 251, 21, 22);
                     },
                     ExpectedHit{100.5 / W, 100.5 / H, 4, 250, 20, 20}});
    // 11 is not above 0.55 x 20, 12 is.
    cases.push_back({"secondSpotOfElevenIsIgnored", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(100, 100, 5, 4), laserRed);
                         // Twelve pixels less the repainted corner leave eleven. The corner goes
                         // back to the background colour, so it shows no change at all.
                         f.fill(QRect(900, 500, 4, 3), laserRed).fill(QRect(903, 502, 1, 1), darkGrey);
                     },
                     ExpectedHit{102.0 / W, 101.5 / H, 20, 250, 20, 20}});
    cases.push_back({"secondSpotOfTwelveIsAmbiguous", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(100, 100, 5, 4), laserRed);
                         f.fill(QRect(900, 500, 4, 3), laserRed);
                     },
                     std::nullopt});
    cases.push_back({"equalSpotsAreAmbiguous", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(100, 100, 3, 3), laserRed);
                         f.fill(QRect(900, 500, 3, 3), laserRed);
                     },
                     std::nullopt});
    // The rejected line has 20 pixels against 16 for the square. The hit survives only if shape
    // filtering comes before the comparison of spot sizes.
    cases.push_back({"rejectedSpotDoesNotMakeAmbiguity", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(100, 100, 4, 4), laserRed);
                         f.fill(QRect(900, 500, 20, 1), laserRed); // too elongated to count
                     },
                     ExpectedHit{101.5 / W, 101.5 / H, 16, 250, 20, 20}});
    // Five pixels are enough area, so the side ratio of 5 is what drops this spot. The next case
    // shows that a ratio of exactly 4 is still kept.
    cases.push_back({"fiveByOneIsTooElongated", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 5, 1), laserRed); }, std::nullopt});
    cases.push_back({"fourByOneIsKept", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 4, 1), laserRed); },
                     ExpectedHit{201.5 / W, 200.0 / H, 4, 250, 20, 20}});
    cases.push_back({"oneByFiveIsTooElongated", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 1, 5), laserRed); }, std::nullopt});
    // 10 + 8 = 18 pixels in a 10x10 box. The last diagonal pixel touches the rest only by a
    // corner, so this case also needs corner neighbours to be joined: cut off, it would leave 17
    // pixels in a 9x9 box, about 21 %, which would pass.
    cases.push_back({"fillOfExactlyEighteenPercentIsDropped", nothing, diagonalWithExtra(8), std::nullopt});
    // The ninth extra pixel is in column 309, so the box stays 10x10 and the fill becomes 19 %.
    // The expected centre adds the coordinate sums of the diagonal (3045, 2045) and of the extras
    // (2745, 1836) and divides by 19 pixels.
    cases.push_back({"fillAboveEighteenPercentIsKept", nothing, diagonalWithExtra(9),
                     ExpectedHit{(3045.0 + 2745.0) / 19 / W, (2045.0 + 1836.0) / 19 / H, 19, 250, 20, 20}});
    // The outline has 900 - 784 = 116 pixels, about 13 % of its 30x30 box, so the fill limit drops
    // it although its sides are equal.
    cases.push_back({"hollowRingIsDropped", nothing,
                     [](SyntheticFrame &f) {
                         f.fill(QRect(400, 300, 30, 30), laserRed).fill(QRect(401, 301, 28, 28), darkGrey);
                     },
                     std::nullopt});
    // A ratio of 3 is allowed, so only the area of 3, one under the minimum of 4, drops this spot.
    cases.push_back({"belowMinAreaIsDropped", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 3, 1), laserRed); }, std::nullopt});
    // The last two settings are the smallest and largest area. With the same 100-pixel square, a
    // maximum of 99 drops the spot here and a maximum of 100 keeps it in the next case, so the
    // upper limit is inclusive.
    cases.push_back({"aboveMaxAreaIsDropped", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 10, 10), laserRed); }, std::nullopt,
                     LaserSpotSettings{184, 76, 14, 8, 4, 99}});
    cases.push_back({"exactlyMaxAreaIsKept", nothing,
                     [](SyntheticFrame &f) { f.fill(QRect(200, 200, 10, 10), laserRed); },
                     ExpectedHit{204.5 / W, 204.5 / H, 100, 250, 20, 20}, LaserSpotSettings{184, 76, 14, 8, 4, 100}});
    // Test B on a dark pixel: red 40 -> 110, far below the red threshold.
    cases.push_back({"darkRiseBelowThresholdPassesTestB",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(40, 20, 20)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(110, 20, 20)); },
                     ExpectedHit{51.0 / W, 61.0 / H, 9, 110, 20, 20}});
    // Rise and chroma rise are both 69, well over their minimums. Only the red level, one short of
    // 70, fails.
    cases.push_back({"darkRiseNeedsRedOfSeventy",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(0, 0, 0)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(69, 0, 0)); }, std::nullopt});
    // Red minus green goes from 20 to 43, a rise of 23, one short of the minimum, while red itself
    // rises by 70.
    cases.push_back({"darkRiseNeedsChromaRiseOfTwentyFour",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(40, 20, 20)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(110, 67, 20)); }, std::nullopt});
    // Test B on a pixel that was already bright uses the two configurable minimums.
    cases.push_back({"brightRiseOfFourteenIsEnough",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(160, 150, 150)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(174, 150, 150)); },
                     ExpectedHit{51.0 / W, 61.0 / H, 9, 174, 150, 150}});
    cases.push_back({"brightRiseOfThirteenIsNot",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(160, 150, 150)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(173, 150, 150)); }, std::nullopt});
    // Red rises by the sufficient 14, but red minus green only goes from 10 to 17.
    cases.push_back({"brightChromaRiseOfSevenIsNot",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(160, 150, 150)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(174, 157, 150)); }, std::nullopt});
    // The same frames as brightRiseOfFourteenIsEnough, with the red minimum raised from 14 to 15,
    // now give nothing.
    cases.push_back({"brightMinimumsFollowSettings",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(160, 150, 150)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(174, 150, 150)); }, std::nullopt,
                     LaserSpotSettings{184, 76, 15, 8, 4, 4200}});
    // Test A alone: the chroma rise of 20 is too small for test B on a dark pixel.
    cases.push_back({"strongRedPassesTestA",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(120, 20, 20)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(200, 80, 80)); },
                     ExpectedHit{51.0 / W, 61.0 / H, 9, 200, 80, 80}});
    // 183 is one under the red threshold. The chroma rise of 20, as in the case above, keeps test
    // B from letting the pixel through.
    cases.push_back({"testANeedsRedThreshold",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(120, 20, 20)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(183, 63, 63)); }, std::nullopt});
    // Blue is the highest other channel here: 200 - 125 = 75, one short of the sensitivity of 76.
    // The chroma rise uses only green and stays at 20.
    cases.push_back({"testANeedsSensitivity",
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(120, 20, 20)); },
                     [](SyntheticFrame &f) { f.fill(QRect(50, 60, 3, 3), QColor(200, 80, 125)); }, std::nullopt});
    // Exactly an eighth of the picture changing still lets the spot through; one pixel more does not.
    cases.push_back({"changeOfAnEighthPasses", nothing,
                     [](SyntheticFrame &f) {
                         // The band rises by 70 in all channels, so its 115200 pixels count as
                         // changed, but red minus green stays 0 and none is marked. The spot lies
                         // inside the band and adds no further changed pixel.
                         f.fill(QRect(0, 0, W, H / 8), QColor(100, 100, 100));
                         f.fill(centredSquare(640, 40, 5), laserRed);
                     },
                     ExpectedHit{0.5, 40.0 / H, 25, 250, 20, 20}});
    cases.push_back({"changeAboveAnEighthBlocksTheHit", nothing,
                     [](SyntheticFrame &f) {
                         // The single pixel in the bottom left corner lies outside the band and
                         // brings the count to 115201, one over the limit.
                         f.fill(QRect(0, 0, W, H / 8), QColor(100, 100, 100)).fill(QRect(0, H - 1, 1, 1), QColor(100, 100, 100));
                         f.fill(centredSquare(640, 40, 5), laserRed);
                     },
                     std::nullopt});
    // The upper half falls by 170 and marks nothing, while the spot in the lower half would be a
    // hit by itself. The hit is blocked only if falls count as well as rises.
    cases.push_back({"fallingRedCountsAsChange",
                     [](SyntheticFrame &f) { f.fill(QRect(0, 0, W, H / 2), QColor(200, 200, 200)); },
                     [](SyntheticFrame &f) {
                         f.fill(QRect(0, 0, W, H / 2), darkGrey).fill(centredSquare(640, 600, 5), laserRed);
                     },
                     std::nullopt});
    return cases;
}

// A clock in milliseconds that moves only when a test changes `now`. The function it hands out
// holds a pointer to this object, so the object must neither move nor die before the detector;
// tests declare it first for that reason.
class ManualClock {
public:
    qint64 now = 1'700'000'000'000;
    LaserSpotDetector::Clock clock()
    {
        return [this] { return now; };
    }
};

// Hands over the real buffer size and stride of the frame, so padded rows reach the detector as
// they are.
LaserSpotResult feed(LaserSpotDetector &detector, const SyntheticFrame &frame)
{
    return detector.processBgraFrame(reinterpret_cast<const uchar *>(frame.bytes().constData()),
                                     static_cast<std::size_t>(frame.bytes().size()), frame.width(), frame.height(),
                                     frame.bytesPerRow());
}

// The parameter is the row padding of the frames. Results must not depend on it, so the whole
// table runs once for each value.
class LaserSpotDetectorFramePairs : public ::testing::TestWithParam<qsizetype> {};

TEST_P(LaserSpotDetectorFramePairs, reportExactlyTheExpectedHit)
{
    const qsizetype padding = GetParam();
    for (const FramePairCase &c : framePairCases()) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        // A new detector for each case, so that no planes from the previous case can take part in
        // the comparison.
        LaserSpotDetector detector(clock.clock());
        detector.setSettings(c.settings);
        SyntheticFrame before(W, H, darkGrey, padding);
        c.before(before);
        SyntheticFrame after = before;
        c.after(after);
        // The first frame only fills the planes, so it gives no hit even when `before` has painted
        // something.
        EXPECT_FALSE(feed(detector, before).hit);
        const LaserSpotResult result = feed(detector, after);
        // ASSERT rather than EXPECT, because the lines below dereference both optionals. A failure
        // here ends the run for this padding and leaves the later cases untested.
        ASSERT_EQ(result.hit.has_value(), c.expected.has_value());
        if (!c.expected)
            continue;
        EXPECT_DOUBLE_EQ(result.hit->x, c.expected->x);
        EXPECT_DOUBLE_EQ(result.hit->y, c.expected->y);
        EXPECT_EQ(result.hit->area, c.expected->area);
        EXPECT_EQ(result.hit->r, c.expected->r);
        EXPECT_EQ(result.hit->g, c.expected->g);
        EXPECT_EQ(result.hit->b, c.expected->b);
        // The clock gives 1'700'000'000'000 ms; a hit carries its time in seconds.
        EXPECT_DOUBLE_EQ(result.hit->timestamp, 1'700'000'000.0);
    }
}

// Names must be unique within the suite, and each non-zero padding is called "padded", so a third
// value needs a new name here.
INSTANTIATE_TEST_SUITE_P(Stride, LaserSpotDetectorFramePairs, ::testing::Values(qsizetype(0), qsizetype(52)),
                         [](const auto &info) { return info.param == 0 ? "packed" : "padded"; });

TEST(LaserSpotDetector, firstFrameOnlyFillsThePlanes)
{
    LaserSpotDetector detector;
    SyntheticFrame withDot(W, H, darkGrey);
    withDot.fill(centredSquare(640, 360, 5), laserRed);
    EXPECT_FALSE(feed(detector, withDot).hit);
    EXPECT_TRUE(detector.hasPlanes());
    // The dot was already there: it shows no rise and is never reported while it stays.
    EXPECT_FALSE(feed(detector, withDot).hit);
}

TEST(LaserSpotDetector, steadyDotIsReportedOnceAndAgainWhenItMoves)
{
    LaserSpotDetector detector;
    SyntheticFrame background(W, H, darkGrey);
    SyntheticFrame dot = background;
    dot.fill(centredSquare(640, 360, 5), laserRed);
    SyntheticFrame moved = background;
    moved.fill(centredSquare(700, 360, 5), laserRed);

    feed(detector, background);
    EXPECT_TRUE(feed(detector, dot).hit);
    EXPECT_FALSE(feed(detector, dot).hit);
    EXPECT_FALSE(feed(detector, dot).hit);
    // The old place only loses red, which marks nothing, so the dot at column 700 is the single
    // candidate and not one of two equal ones.
    const auto hit = feed(detector, moved).hit;
    ASSERT_TRUE(hit);
    EXPECT_DOUBLE_EQ(hit->x, 700.0 / W);
}

TEST(LaserSpotDetector, malformedFramesAreIgnoredWithoutTouchingThePlanes)
{
    LaserSpotDetector detector;
    SyntheticFrame background(W, H, darkGrey);
    SyntheticFrame dot = background;
    dot.fill(centredSquare(640, 360, 5), laserRed);
    feed(detector, background);

    const auto *bytes = reinterpret_cast<const uchar *>(dot.bytes().constData());
    const auto size = static_cast<std::size_t>(dot.bytes().size());
    struct Malformed {
        const char *name;
        std::size_t byteCount;
        int width, height;
        qsizetype bytesPerRow;
    };
    // Each entry breaks one rule for a buffer of 1280 x 720 x 4 = 3686400 bytes. The last has a
    // matching stride, but its single row would need 4194304 bytes, more than there are.
    const Malformed malformed[] = {
        {"oneByteShort", size - 1, W, H, 4 * W},
        {"strideBelowRow", size, W, H, 4 * W - 4},
        {"zeroWidth", size, 0, H, 4 * W},
        {"negativeHeight", size, W, -1, 4 * W},
        {"hugeWidth", size, 1 << 20, 1, qsizetype(4) << 20},
    };
    for (const Malformed &m : malformed) {
        SCOPED_TRACE(m.name);
        const LaserSpotResult result = detector.processBgraFrame(bytes, m.byteCount, m.width, m.height, m.bytesPerRow);
        EXPECT_FALSE(result.hit);
        EXPECT_EQ(detector.planeWidth(), W);
        EXPECT_EQ(detector.planeHeight(), H);
    }
    EXPECT_FALSE(detector.processBgraFrame(nullptr, 0, W, H, 4 * W).hit);
    // The planes still hold the background, so the dot is new.
    EXPECT_TRUE(feed(detector, dot).hit);
}

TEST(LaserSpotDetector, newFrameSizeCostsOneFrame)
{
    LaserSpotDetector detector;
    SyntheticFrame small(640, 480, darkGrey);
    feed(detector, small);
    feed(detector, small);
    SyntheticFrame large(W, H, darkGrey);
    large.fill(centredSquare(640, 360, 5), laserRed);
    // The dot is in the very first frame of the new size. There is nothing of equal size to
    // compare it with, so it becomes background, and only the moved dot in the next frame is a
    // hit.
    EXPECT_FALSE(feed(detector, large).hit);
    EXPECT_EQ(detector.planeWidth(), W);
    SyntheticFrame largeMoved(W, H, darkGrey);
    largeMoved.fill(centredSquare(100, 100, 5), laserRed);
    EXPECT_TRUE(feed(detector, largeMoved).hit);

    detector.dropPlanes();
    EXPECT_FALSE(detector.hasPlanes());
    // The dot in the centre is absent from the frame fed before, so it would be a hit had the
    // planes been kept.
    EXPECT_FALSE(feed(detector, large).hit);
}

TEST(LaserSpotDetector, diagnosticsComeAboutOnceASecondWithTheirCounters)
{
    ManualClock clock;
    LaserSpotDetector detector(clock.clock());
    SyntheticFrame background(W, H, darkGrey);
    SyntheticFrame dot = background;
    dot.fill(centredSquare(640, 360, 5), laserRed);

    feed(detector, background); // fills the planes: not counted
    clock.now += 400;
    auto result = feed(detector, dot); // analysed frame 1, a hit
    EXPECT_FALSE(result.diagnostics);
    EXPECT_TRUE(result.hit);
    clock.now += 599;
    result = feed(detector, background); // frame 2 at 999 ms: the dot's red falls, 25 changed
    EXPECT_FALSE(result.diagnostics);
    clock.now += 251;
    result = feed(detector, dot); // frame 3 at 1250 ms
    ASSERT_TRUE(result.diagnostics);
    ASSERT_TRUE(result.hit);
    // The period starts with the frame that filled the planes, at 0 ms, though that frame is not
    // counted: three frames in 1250 ms give 2.4.
    EXPECT_DOUBLE_EQ(result.diagnostics->fps, 3 * 1000.0 / 1250);
    // All three frames changed 25 pixels, so a sum would be 75. The report carries the count of a
    // single frame, and the same goes for the marked pixels.
    EXPECT_EQ(result.diagnostics->changedPixels, 25);
    EXPECT_EQ(result.diagnostics->markedPixels, 25);
    EXPECT_EQ(result.diagnostics->minArea, 4);
    // Counted before this frame's own hit, which belongs to the next period.
    EXPECT_EQ(result.diagnostics->candidates, 1);

    // Exactly 1000 ms after the last report is enough for the next one. Its one candidate is the
    // hit of the frame at 1250 ms, since this steady frame has none.
    clock.now += 1000;
    result = feed(detector, dot);
    ASSERT_TRUE(result.diagnostics);
    EXPECT_DOUBLE_EQ(result.diagnostics->fps, 1.0);
    EXPECT_EQ(result.diagnostics->candidates, 1);
    EXPECT_EQ(result.diagnostics->markedPixels, 0);
}

// The lighting of a report comes from the grid the noise measure reads (every 16th row from row 8, every 8th column
// from column 4: 15 x 40 pixels of a 320 x 240 frame), gathered over all frames of the report.
TEST(LaserSpotDetector, diagnosticsCarryTheFrameSizeAndTheLightingOfTheirFrames)
{
    constexpr int width = 320;
    constexpr int height = 240;
    constexpr int gridPixels = 15 * 40;
    // Three grid columns of forty (4, 12 and 20) lie in a clipped band at the left edge.
    const QRect band(0, 0, 24, height);
    SyntheticFrame steady(width, height, QColor(100, 60, 60));
    steady.fill(band, QColor(252, 252, 252));
    SyntheticFrame brighter(width, height, QColor(120, 70, 60)); // red up 20, green up 10 outside the band
    brighter.fill(band, QColor(252, 252, 252));

    ManualClock clock;
    LaserSpotDetector detector(clock.clock());
    feed(detector, steady); // fills the planes: not measured
    clock.now += 500;
    EXPECT_FALSE(feed(detector, brighter).diagnostics);
    clock.now += 500;
    LaserSpotResult result = feed(detector, steady);
    ASSERT_TRUE(result.diagnostics);
    EXPECT_EQ(result.diagnostics->width, width);
    EXPECT_EQ(result.diagnostics->height, height);
    const LaserSpotLighting &two = result.diagnostics->lighting;
    EXPECT_EQ(two.samples, 2 * gridPixels);
    // Red 100 (37 of 40 columns), then 120 (37 more), then 252: 92.5 % lie at or below 120.
    EXPECT_EQ(two.red95, 252);
    EXPECT_DOUBLE_EQ(two.clippedFraction, 3.0 / 40);
    // The mean red moved by 20 on 37 of 40 columns, up and then down; green by half as much.
    EXPECT_DOUBLE_EQ(two.shiftMax, 20.0 * 37 / 40);

    // The next report starts afresh: one steady frame, nothing clipped, no shift.
    SyntheticFrame dim(width, height, QColor(100, 60, 60));
    clock.now += 500;
    EXPECT_FALSE(feed(detector, dim).diagnostics);
    clock.now += 500;
    result = feed(detector, dim);
    ASSERT_TRUE(result.diagnostics);
    const LaserSpotLighting &next = result.diagnostics->lighting;
    EXPECT_EQ(next.samples, 2 * gridPixels);
    EXPECT_EQ(next.red95, 100);
    EXPECT_DOUBLE_EQ(next.clippedFraction, 0.0);
    // Only the band's fall on 3 of 40 columns: green fell further (252 to 60) than red (252 to 100).
    EXPECT_DOUBLE_EQ(next.shiftMax, 192.0 * 3 / 40);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The pixel tests written out plainly, one pixel at a time, to check the fast pass against.
struct ReferenceCounts {
    int changed = 0;
    int marked = 0;
};

// Counts what the detector should report for one pair of frames. Each frame is walked with its own
// stride, and the bytes of a pixel are blue, green, red and a fourth that is not read.
ReferenceCounts referenceCounts(const SyntheticFrame &before, const SyntheticFrame &after, const LaserSpotSettings &s)
{
    ReferenceCounts counts;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const auto *p = reinterpret_cast<const uchar *>(after.bytes().constData()) + y * after.bytesPerRow() + 4 * x;
            const auto *q = reinterpret_cast<const uchar *>(before.bytes().constData()) + y * before.bytesPerRow() + 4 * x;
            const int r = p[2], g = p[1], b = p[0], pr = q[2], pg = q[1];
            const int rise = r - pr;
            const int chroma = (r - g) - (pr - pg);
            // Changes count in both directions and the limit is strict: red from 30 to 66 counts,
            // 30 to 65 does not.
            if (std::abs(rise) > 35)
                ++counts.changed;
            // The previous red decides whether a pixel is bright, so a dark pixel that lights up
            // must meet the fixed minimums 28 and 24, not the configurable ones.
            const bool bright = pr >= 150;
            const bool a = r >= s.redThreshold && r - std::max(g, b) >= s.sensitivity && rise >= 28 && chroma >= 18;
            const bool bTest = r >= 70 && rise >= (bright ? s.brightRiseMinimum : 28)
                               && chroma >= (bright ? s.brightChromaRiseMinimum : 24);
            // A pixel that passes both tests is counted once.
            if (a || bTest)
                ++counts.marked;
        }
    return counts;
}

// The pixel pass runs on every path the machine has: 32 pixels at a time (AVX2), 16 (SSE2) and one by one.
class LaserSpotDetectorPaths : public test::CpuPathTest {};

TEST_P(LaserSpotDetectorPaths, pixelPassMatchesThePlainTestsOnRandomFrames)
{
    // 83 columns: two blocks of 32, one of 16 and three single columns, so every path of the pass runs.
    const int width = 83;
    const int height = 9;
    // The values of 100000 lie far beyond any colour difference, so these rows switch the
    // configurable limits fully off or make them unreachable. They also do not fit into 16 bits:
    // cut down without clamping, 100000 would become -31072 and let pixels through.
    const LaserSpotSettings settingsCases[] = {
        {},
        {102, 13, 0, 0, 4, 4200},
        {242, 130, 40, 30, 4, 4200},
        {-100000, -100000, -100000, -100000, 4, 4200},
        {100000, 100000, 100000, 100000, 4, 4200},
    };
    // A fixed seed repeats the same frames on each run with the same standard library. The
    // reference reads the stored bytes, so it does not matter which channel gets which draw.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(0, 255);
    for (const LaserSpotSettings &settings : settingsCases) {
        SCOPED_TRACE(testing::Message() << cpuPathName(path()) << ", red threshold " << settings.redThreshold);
        ManualClock clock;
        LaserSpotDetector detector(clock.clock());
        detector.setSettings(settings);
        SyntheticFrame previous(width, height, Qt::black, 12);
        feed(detector, previous);
        for (int round = 0; round < 20; ++round) {
            SyntheticFrame next(width, height, Qt::black, 12);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    next.setPixel(x, y, level(random), level(random), level(random));
            // A full second per frame makes a report due each time, so the counts of every single
            // frame can be checked.
            clock.now += 1000;
            const LaserSpotResult result = feed(detector, next);
            ASSERT_TRUE(result.diagnostics);
            const ReferenceCounts expected = referenceCounts(previous, next, settings);
            EXPECT_EQ(result.diagnostics->changedPixels, expected.changed);
            EXPECT_EQ(result.diagnostics->markedPixels, expected.marked);
            // Keeps the reference in step with the detector, which now holds `next` as its
            // previous frame.
            previous = next;
        }
    }
}

TEST(LaserSpotDetector, spotInTheLeftoverColumnsOfARowIsFound)
{
    const int width = 37; // one block of 32 (or two of 16) and leftover columns
    LaserSpotDetector detector;
    SyntheticFrame background(width, 20, darkGrey);
    SyntheticFrame dot = background;
    // Columns 31 to 34: one in the last block and three in the leftovers. An area of 16 and a mean
    // of 32.5 show that both parts end up in one spot.
    dot.fill(QRect(31, 8, 4, 4), laserRed); // straddles the last block and the leftover columns
    feed(detector, background);
    const auto hit = feed(detector, dot).hit;
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->area, 16);
    EXPECT_DOUBLE_EQ(hit->x, 32.5 / width);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Mostly steady frames with a few pixels moving: most blocks of the pass have no rise at all and take its
// short way, the others its full tests, and the counts still equal the plain tests.
TEST_P(LaserSpotDetectorPaths, pixelPassMatchesThePlainTestsWhenFewPixelsMove)
{
    const int width = 83;
    const int height = 9;
    // The third and fourth values are the bright minimums for red rise and chroma rise. With a red
    // minimum of 0, a bright pixel is marked by falling green alone: red 200 unchanged and green
    // from 100 to 90 gives a chroma rise of 10, over the 8 required.
    const LaserSpotSettings settingsCases[] = {
        {},
        {102, 13, 1, 0, 4, 4200},   // any rise of a bright pixel may mark it
        {184, 76, 0, 8, 4, 4200},   // not even a rise is needed: no block is quiet
        {242, 130, 300, 300, 4, 4200},
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> level(0, 255);
    std::uniform_int_distribution<int> column(0, width - 1), row(0, height - 1), step(-60, 60);
    for (const LaserSpotSettings &settings : settingsCases) {
        SCOPED_TRACE(testing::Message() << cpuPathName(path()) << ", bright rise " << settings.brightRiseMinimum);
        ManualClock clock;
        LaserSpotDetector detector(clock.clock());
        detector.setSettings(settings);
        SyntheticFrame previous(width, height, Qt::black, 12);
        // The first frame is random rather than black, so that there are bright pixels from the
        // start and the configurable minimums come into play.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                previous.setPixel(x, y, level(random), level(random), level(random));
        feed(detector, previous);
        for (int round = 0; round < 40; ++round) {
            SyntheticFrame next = previous;
            // Six of 747 pixels move per round, by up to 60 either way, which reaches both sides
            // of the limits 28 and 35. The old value is read from `next`, so a pixel drawn twice
            // moves on from where it already is.
            for (int n = 0; n < 6; ++n) {
                const int x = column(random), y = row(random);
                const auto *p = reinterpret_cast<const uchar *>(next.bytes().constData()) + y * next.bytesPerRow() + 4 * x;
                next.setPixel(x, y, std::clamp(p[2] + step(random), 0, 255), std::clamp(p[1] + step(random), 0, 255),
                              std::clamp(p[0] + step(random), 0, 255));
            }
            clock.now += 1000;
            const LaserSpotResult result = feed(detector, next);
            ASSERT_TRUE(result.diagnostics);
            const ReferenceCounts expected = referenceCounts(previous, next, settings);
            EXPECT_EQ(result.diagnostics->changedPixels, expected.changed);
            EXPECT_EQ(result.diagnostics->markedPixels, expected.marked);
            previous = next;
        }
    }
}

// Covers both TEST_P bodies of this fixture, the one in the earlier namespace block too. Without
// an instantiation gtest would run neither.
VELKOR_EVERY_CPU_PATH(LaserSpotDetectorPaths);

} // namespace
} // namespace velkor
