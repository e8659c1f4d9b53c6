#include "calibration/scene_light_guard.h"

#include <QColor>
#include <QPoint>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velkor;

namespace {

constexpr double nanCoordinate = std::numeric_limits<double>::quiet_NaN();

struct Rgb {
    int r, g, b;
};

QByteArray frame(int width, int height, Rgb base, const std::vector<QPoint> &flashed = {}, Rgb flash = {})
{
    QByteArray bytes(width * height * 4, '\0');
    auto put = [&](int x, int y, Rgb c) {
        char *p = bytes.data() + (y * width + x) * 4;
        p[0] = static_cast<char>(c.r);
        p[1] = static_cast<char>(c.g);
        p[2] = static_cast<char>(c.b);
        p[3] = static_cast<char>(255);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(x, y, base);
    for (QPoint p : flashed)
        put(p.x(), p.y(), flash);
    return bytes;
}

// The first `count` pixels, row by row, of the 5 × 5 patch around pixel (5, 5) of a 10 × 10 frame.
std::vector<QPoint> patchPixels(int count)
{
    std::vector<QPoint> pixels;
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x)
            if (static_cast<int>(pixels.size()) < count)
                pixels.push_back({x, y});
    return pixels;
}

const QPointF patchCentre(0.55, 0.55);

class SceneLightGuardTest : public ::testing::Test {
protected:
    // Three frames at 0, 80 and 160 ms, the middle one with `flashed` pixels in `flash`; the clock reads 160.
    void addFlash(const std::vector<QPoint> &flashed, Rgb base, Rgb flash, int width = 10, int height = 10)
    {
        guard.add(frame(width, height, base), width, height, 0);
        guard.add(frame(width, height, base, flashed, flash), width, height, 80);
        guard.add(frame(width, height, base), width, height, 160);
        clockMs = 160;
    }

    std::int64_t clockMs = 0;
    SceneLightGuard guard{[this] { return clockMs; }};
};

} // namespace

TEST_F(SceneLightGuardTest, startsWaitingAndRefusesOrdinaryHitsWithoutFreshFrames)
{
    EXPECT_EQ(guard.reason(), QStringLiteral("Oczekiwanie na obraz odniesienia"));
    EXPECT_FALSE(guard.allows({0.5, 0.5}, false, 9));
    EXPECT_EQ(guard.reason(), QStringLiteral("Brak aktualnego obrazu odniesienia"));
    EXPECT_TRUE(guard.allows({0.5, 0.5}, true, 9));
    EXPECT_FALSE(guard.sceneReference());
}

TEST_F(SceneLightGuardTest, judgesOnlyWithThreeFramesAtMost200MsOldSpanningAtLeast160Ms)
{
    struct Case {
        std::vector<std::int64_t> times;
        std::int64_t now;
        bool judges;
    };
    const Case cases[] = {
        {{0, 160}, 160, false},           // two frames
        {{0, 80, 160}, 360, true},        // exactly 200 ms old
        {{0, 80, 160}, 361, false},       // 201 ms old
        {{0, 80, 159}, 159, false},       // span 159 ms
        {{0, 80, 160}, 160, true},        // span exactly 160 ms
        {{0, 50, 100, 150, 200}, 200, true},
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([&c] { return c.now; });
        for (std::int64_t t : c.times)
            fresh.add(frame(4, 4, {0, 0, 0}), 4, 4, t);
        for (bool automatic : {false, true}) {
            const bool allowed = fresh.allows({0.5, 0.5}, automatic, 9);
            if (c.judges) {
                EXPECT_TRUE(allowed);
                EXPECT_EQ(fresh.reason(), QString());
                ASSERT_TRUE(fresh.sceneReference());
                EXPECT_EQ(fresh.sceneReference()->referenceFrames, static_cast<int>(c.times.size()));
                EXPECT_EQ(fresh.sceneReference()->referenceAgeMs, c.now - c.times.back());
            } else {
                EXPECT_EQ(allowed, automatic) << "now " << c.now;
                EXPECT_EQ(fresh.reason(), QStringLiteral("Brak aktualnego obrazu odniesienia"));
                EXPECT_FALSE(fresh.sceneReference());
            }
        }
    }
}

TEST_F(SceneLightGuardTest, pointsOffThePictureAreRefusedWithoutTouchingTheReason)
{
    addFlash(patchPixels(25), {0, 0, 0}, {200, 0, 0});
    ASSERT_FALSE(guard.allows(patchCentre, false, 9));
    const QString before = guard.reason();
    ASSERT_EQ(before, QStringLiteral("Odrzucono czerwony błysk wyświetlanej sceny"));

    for (QPointF p : {QPointF(-0.01, 0.5), QPointF(1.01, 0.5), QPointF(0.5, -0.01), QPointF(0.5, 1.01),
                      QPointF(nanCoordinate, 0.5), QPointF(0.5, std::numeric_limits<double>::infinity())}) {
        EXPECT_FALSE(guard.allows(p, true, 9)) << p.x() << "," << p.y();
        EXPECT_EQ(guard.reason(), before);
        EXPECT_FALSE(guard.sceneReference());
    }
}

TEST_F(SceneLightGuardTest, patchIsFiveByFiveAroundTheHitAndClampedAtTheEdges)
{
    struct Case {
        QPointF point;
        std::vector<QPoint> flashed; // on a 20 × 10 frame
        int expectedRed;
    };
    std::vector<QPoint> everyPixel;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            everyPixel.push_back({x, y});
    const Case cases[] = {
        {{1.0, 0.55}, {{19, 5}}, 1},      // x = 1 reads the last column
        {{0.0, 0.0}, everyPixel, 9},      // a corner: 3 × 3
        {{1.0, 1.0}, everyPixel, 9},
        {{0.5, 0.0}, everyPixel, 15},     // top edge: 5 × 3
        {{0.5, 0.55}, everyPixel, 25},
        {{0.5, 0.55}, {{13, 5}}, 0},      // three columns away from column 10
        {{0.5, 0.55}, {{12, 7}, {8, 3}}, 2},
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([] { return std::int64_t{160}; });
        fresh.add(frame(20, 10, {0, 0, 0}), 20, 10, 0);
        fresh.add(frame(20, 10, {0, 0, 0}, c.flashed, {120, 0, 0}), 20, 10, 80);
        fresh.add(frame(20, 10, {0, 0, 0}), 20, 10, 160);
        fresh.allows(c.point, false, 25);
        ASSERT_TRUE(fresh.sceneReference());
        EXPECT_EQ(fresh.sceneReference()->redPixels, c.expectedRed) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(SceneLightGuardTest, pixelClassesFollowTheirRangeAndMaximumThresholds)
{
    struct Case {
        Rgb base, flash;
        int red, subtle, white;
    };
    const Case cases[] = {
        {{0, 0, 0}, {31, 12, 0}, 25, 25, 0},   // R range 31, R−G range 19
        {{0, 0, 0}, {30, 0, 0}, 0, 25, 0},     // R range 30: only subtle
        // Red moving more than 30 counts on an R−G range above 8.
        {{0, 0, 0}, {31, 22, 0}, 25, 25, 0},   // R−G range 9
        {{0, 0, 0}, {31, 23, 0}, 0, 0, 0},     // R−G range 8
        {{18, 20, 28}, {255, 245, 160}, 25, 25, 0}, // pale yellow over a dark backdrop: R−G range 12
        {{40, 48, 64}, {255, 255, 255}, 0, 0, 25},  // white over a dark blue backdrop: R−G range 8
        {{0, 0, 0}, {21, 12, 0}, 0, 25, 0},    // R range 21, R−G range 9
        {{0, 0, 0}, {20, 0, 0}, 0, 0, 0},
        {{0, 0, 0}, {21, 13, 0}, 0, 0, 0},     // R−G range 8
        {{0, 0, 0}, {181, 181, 181}, 0, 0, 25},
        {{0, 0, 0}, {180, 181, 181}, 0, 0, 0}, // red maximum not above 180
        {{150, 150, 150}, {181, 181, 181}, 0, 0, 25},
        {{151, 150, 150}, {181, 181, 181}, 0, 0, 0}, // R range 30
        {{40, 100, 0}, {0, 100, 0}, 25, 25, 0},       // red going dark counts too
        // Red that stays at 140 or above counts on a red range above 5 with an R−G range above 18.
        {{200, 200, 200}, {206, 187, 200}, 25, 0, 0},
        {{200, 200, 200}, {205, 186, 200}, 0, 0, 0},  // R range 5
        {{200, 200, 200}, {206, 188, 200}, 0, 0, 0},  // R−G range 18
        {{140, 140, 140}, {146, 100, 100}, 25, 0, 0},
        {{139, 139, 139}, {145, 100, 100}, 0, 0, 0},  // red dips below 140: the full range of 31 is needed
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([] { return std::int64_t{160}; });
        fresh.add(frame(10, 10, c.base), 10, 10, 0);
        fresh.add(frame(10, 10, c.flash), 10, 10, 80);
        fresh.add(frame(10, 10, c.base), 10, 10, 160);
        fresh.allows(patchCentre, false, 25);
        ASSERT_TRUE(fresh.sceneReference());
        EXPECT_EQ(fresh.sceneReference()->redPixels, c.red) << c.flash.r << "," << c.flash.g << "," << c.flash.b;
        EXPECT_EQ(fresh.sceneReference()->subtleRedPixels, c.subtle) << c.flash.r;
        EXPECT_EQ(fresh.sceneReference()->whitePixels, c.white) << c.flash.r;
    }
}

TEST_F(SceneLightGuardTest, verdictsAndReasons)
{
    const Rgb black{0, 0, 0};
    const Rgb red{120, 0, 0};
    const Rgb subtleRed{25, 0, 0};
    const Rgb white{220, 220, 220};
    const QString redFlash = QStringLiteral("Odrzucono czerwony błysk wyświetlanej sceny");
    const QString brightFlash = QStringLiteral("Odrzucono jasny błysk wyświetlanej sceny");
    const QString movingRed = QStringLiteral("Odrzucono ruchomy czerwony detal wyświetlanej sceny");
    struct Case {
        const char *name;
        Rgb flash;
        int flashedPixels;
        bool automatic;
        std::optional<int> r, g, b;
        int minRedPixels;
        bool allowed;
        QString reason;
    };
    const Case cases[] = {
        {"red count at the limit", red, 9, false, 255, 0, 0, 9, false, redFlash},
        {"red count below the limit", red, 8, false, 255, 0, 0, 9, true, QString()},
        {"limit raised to 3", red, 3, false, 255, 0, 0, 1, false, redFlash},
        {"limit 3, two red", red, 2, false, 255, 0, 0, 1, true, QString()},
        {"limit capped at 25", red, 24, false, 255, 0, 0, 40, true, QString()},
        {"limit 25 reached", red, 25, false, 255, 0, 0, 40, false, redFlash},
        // Whiteness is read from the picture's flash, whatever colour the hit reports.
        {"whitish hit over three white", white, 3, false, 200, 196, 190, 9, false, brightFlash},
        {"reddish hit over three white", white, 3, false, 255, 120, 110, 9, false, brightFlash},
        {"hit without colour over white", white, 25, false, std::nullopt, std::nullopt, std::nullopt, 9, false,
         brightFlash},
        {"whitish hit over two white", white, 2, false, 200, 196, 190, 9, true, QString()},
        {"pinkish flash is not white", {229, 224, 224}, 3, false, 200, 196, 190, 9, true, QString()},
        {"flash of red 228 over 224 is", {228, 224, 224}, 3, false, 255, 0, 0, 9, false, brightFlash},
        {"flash with green and blue apart by 13", {230, 230, 217}, 3, false, 200, 196, 190, 9, true, QString()},
        {"flash with green and blue apart by 12", {230, 230, 218}, 3, false, 200, 196, 190, 9, false, brightFlash},
        {"automatic hit over subtle red", subtleRed, 3, true, 255, 0, 0, 9, false, movingRed},
        {"automatic hit over two subtle", subtleRed, 2, true, 255, 0, 0, 9, true, QString()},
        {"ordinary hit ignores subtle red", subtleRed, 25, false, 255, 0, 0, 9, true, QString()},
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([] { return std::int64_t{160}; });
        fresh.add(frame(10, 10, black), 10, 10, 0);
        fresh.add(frame(10, 10, black, patchPixels(c.flashedPixels), c.flash), 10, 10, 80);
        fresh.add(frame(10, 10, black), 10, 10, 160);
        // The guard's parameters are b, g, r in that order.
        EXPECT_EQ(fresh.allows(patchCentre, c.automatic, c.minRedPixels), c.allowed) << c.name;
        EXPECT_EQ(fresh.reason(), c.reason) << c.name;
    }
}

// Red content crossing the picture's edge fills only the part of the patch that is inside; the limit,
// set for 25 pixels, shrinks with the patch so that such content is refused as in the middle.
TEST_F(SceneLightGuardTest, redLimitShrinksWithAPatchCutByTheEdge)
{
    struct Case {
        const char *name;
        QPointF point;
        std::vector<QPoint> flashed; // on a 10 x 10 frame
        int minRedPixels;
        bool allowed;
    };
    std::vector<QPoint> firstColumn, cornerFour, cornerThree;
    for (int y = 0; y < 10; ++y)
        firstColumn.push_back({0, y});
    cornerFour = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    cornerThree = {{0, 0}, {1, 0}, {0, 1}};
    const Case cases[] = {
        {"left edge: 5 of 15, limit 9 becomes 6", {0.0, 0.55}, firstColumn, 9, true},
        {"left edge: 6 of 15", {0.0, 0.55}, [&] {
             auto p = firstColumn;
             p.push_back({1, 5});
             return p;
         }(), 9, false},
        {"corner: 4 of 9, limit 9 becomes 4", {0.0, 0.0}, cornerFour, 9, false},
        {"corner: 3 of 9", {0.0, 0.0}, cornerThree, 9, true},
        {"corner: limit 3 becomes 2", {0.0, 0.0}, {{0, 0}, {1, 1}}, 3, false},
        {"corner: one red pixel", {0.0, 0.0}, {{0, 0}}, 3, true},
        {"middle keeps the full limit", {0.55, 0.55}, patchPixels(8), 9, true},
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([] { return std::int64_t{160}; });
        fresh.add(frame(10, 10, {0, 0, 0}), 10, 10, 0);
        fresh.add(frame(10, 10, {0, 0, 0}, c.flashed, {120, 0, 0}), 10, 10, 80);
        fresh.add(frame(10, 10, {0, 0, 0}), 10, 10, 160);
        EXPECT_EQ(fresh.allows(c.point, false, c.minRedPixels), c.allowed) << c.name;
        EXPECT_EQ(fresh.reason(), c.allowed ? QString() : SceneLightGuard::redFlashText()) << c.name;
    }
}

// The centre of a curved spot can lie where the picture never changed, the change that made the spot showing
// only beside it: the patch around every pixel from the point across the spot's area is judged, and of those
// that refuse, the one with the most red pixels (then white, then subtle red) gives the measures.
TEST_F(SceneLightGuardTest, everyPatchAcrossTheSpotsAreaIsJudged)
{
    const Rgb red{120, 0, 0};
    const Rgb white{220, 220, 220};
    const Rgb subtleRed{25, 0, 0};
    // A 3 × 3 block at columns 14..16, rows 4..6 of a 20 × 10 frame; the point reads pixel (10, 5), whose own
    // patch (columns 8..12) never changed. Areas name the pixels they cover.
    std::vector<QPoint> block;
    for (int y = 4; y <= 6; ++y)
        for (int x = 14; x <= 16; ++x)
            block.push_back({x, y});
    const QPointF point(0.5, 0.55);
    const QRectF toColumn12(0.5, 0.55, 0.13, 0.01);
    const QRectF toColumn14(0.5, 0.55, 0.23, 0.01);
    struct Case {
        const char *name;
        Rgb flash;
        QRectF area;
        int minRedPixels;
        bool automatic;
        bool allowed;
        QString reason;
        int redPixels, whitePixels;
    };
    const Case cases[] = {
        {"no area: the point's patch alone", red, {}, 3, false, true, QString(), 0, 0},
        {"to column 12: 3 red at column 14", red, toColumn12, 9, false, true, QString(), 0, 0},
        {"the same under the limit of 3", red, toColumn12, 3, false, false, SceneLightGuard::redFlashText(), 3, 0},
        {"to column 14: the whole block", red, toColumn14, 9, false, false, SceneLightGuard::redFlashText(), 9, 0},
        {"columns 4..6: judged from there to the point", red, {0.2, 0.55, 0.1, 0.01}, 3, false, true, QString(), 0,
         0},
        {"down column 10", red, {0.5, 0.0, 0.01, 1.0}, 3, false, true, QString(), 0, 0},
        {"beyond the picture: cut at its edges", red, {-5, -5, 10, 10}, 9, false, false,
         SceneLightGuard::redFlashText(), 9, 0},
        {"not a number: no area", red, {nanCoordinate, 0.5, 0.2, 0.1}, 3, false, true, QString(), 0, 0},
        {"a white flash in the area", white, toColumn14, 9, false, false, SceneLightGuard::brightFlashText(), 0, 9},
        {"subtle red in the area, automatic hit", subtleRed, toColumn14, 9, true, false,
         SceneLightGuard::movingRedDetailText(), 0, 0},
        {"subtle red in the area, ordinary hit", subtleRed, toColumn14, 9, false, true, QString(), 0, 0},
    };
    for (const Case &c : cases) {
        SceneLightGuard fresh([] { return std::int64_t{160}; });
        fresh.add(frame(20, 10, {0, 0, 0}), 20, 10, 0);
        fresh.add(frame(20, 10, {0, 0, 0}, block, c.flash), 20, 10, 80);
        fresh.add(frame(20, 10, {0, 0, 0}), 20, 10, 160);
        EXPECT_EQ(fresh.allows(point, c.automatic, c.minRedPixels, c.area), c.allowed) << c.name;
        EXPECT_EQ(fresh.reason(), c.reason) << c.name;
        ASSERT_TRUE(fresh.sceneReference()) << c.name;
        EXPECT_EQ(fresh.sceneReference()->redPixels, c.redPixels) << c.name;
        EXPECT_EQ(fresh.sceneReference()->whitePixels, c.whitePixels) << c.name;
        EXPECT_EQ(fresh.sceneReference()->referenceFrames, 3) << c.name;
    }
}

TEST_F(SceneLightGuardTest, sceneReferenceJsonListsTheFiveMeasuresInOrder)
{
    EXPECT_EQ(guard.sceneReferenceJson().dump(), "{}");
    addFlash(patchPixels(4), {0, 0, 0}, {120, 0, 0});
    clockMs = 190;
    guard.allows(patchCentre, false, 9);
    EXPECT_EQ(guard.sceneReferenceJson().dump(),
              R"({"redPixels":4,"subtleRedPixels":4,"whitePixels":0,"referenceFrames":3,"referenceAgeMs":30})");
}

TEST_F(SceneLightGuardTest, addKeepsFramesOfOneSizeWithin350Ms)
{
    guard.add(frame(10, 10, {0, 0, 0}), 10, 10, 0);
    guard.add(frame(10, 10, {0, 0, 0}), 10, 10, 100);
    guard.add(frame(10, 10, {0, 0, 0}), 10, 10, 350); // the first is exactly 350 ms older: kept
    EXPECT_EQ(guard.frames().size(), 3u);
    guard.add(frame(10, 10, {0, 0, 0}), 10, 10, 351);
    ASSERT_EQ(guard.frames().size(), 3u);
    EXPECT_EQ(guard.frames().front().time, 100);

    // Another size replaces everything held.
    guard.add(frame(8, 6, {0, 0, 0}), 8, 6, 400);
    EXPECT_EQ(guard.frames().size(), 1u);
    EXPECT_EQ(guard.width(), 8);
    EXPECT_EQ(guard.height(), 6);

    // Bytes that do not fit the stated size, or no size at all, drop every frame but keep the size.
    guard.add(frame(8, 6, {0, 0, 0}), 8, 6, 450);
    guard.add(QByteArray(8 * 6 * 4 - 1, '\0'), 8, 6, 500);
    EXPECT_TRUE(guard.frames().empty());
    EXPECT_EQ(guard.width(), 8);
    guard.add(frame(8, 6, {0, 0, 0}), 8, 6, 550);
    guard.add(QByteArray(), 0, 6, 600);
    EXPECT_TRUE(guard.frames().empty());

    guard.add(frame(8, 6, {0, 0, 0}), 8, 6, 650);
    guard.clear();
    EXPECT_TRUE(guard.frames().empty());
    EXPECT_EQ(guard.width(), 8);
}

TEST(SceneLightGuardClock, nowCountsFromCreationAndTheProcessGuardIsShared)
{
    SceneLightGuard guard;
    EXPECT_GE(guard.now(), 0);
    EXPECT_LT(guard.now(), 60'000);
    EXPECT_EQ(&SceneLightGuard::instance(), &SceneLightGuard::instance());
}
