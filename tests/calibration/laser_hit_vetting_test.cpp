#include <gtest/gtest.h>

#include <QRectF>

#include <limits>

#include "calibration/laser_hit_event.h"
#include "calibration/laser_hit_vetting.h"
#include "calibration/laser_spot_detector.h"
#include "calibration/scene_light_guard.h"
#include "support/synthetic_camera_capture.h"

namespace velkor {
namespace {

using test::SyntheticFrame;

const QColor darkFrameGrey(30, 30, 30);
const QColor laserSpotRed(250, 20, 20);

// The result of a dark frame followed by one with `spots` drawn in laser red.
LaserSpotResult spotsOf(const std::vector<QRect> &spots)
{
    LaserSpotDetector detector([] { return qint64(1'700'000'000'000); });
    SyntheticFrame before(320, 240, darkFrameGrey);
    SyntheticFrame after = before;
    for (const QRect &r : spots)
        after.fill(r, laserSpotRed);
    const auto feed = [&](const SyntheticFrame &f) {
        return detector.processBgraFrame(reinterpret_cast<const uchar *>(f.bytes().constData()),
                                         static_cast<std::size_t>(f.bytes().size()), f.width(), f.height(),
                                         f.bytesPerRow());
    };
    feed(before);
    return feed(after);
}

std::vector<int> areas(std::span<const LaserSpotHit> spots)
{
    std::vector<int> a;
    for (const LaserSpotHit &s : spots)
        a.push_back(s.area);
    return a;
}

TEST(LaserHitRanking, keepsTheLargestSpotsInOrderBesideTheWinner)
{
    // 20 and 9: a winner with one alternative.
    LaserSpotResult r = spotsOf({QRect(100, 100, 3, 3), QRect(10, 10, 5, 4)});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.hit->area, 20);
    EXPECT_EQ(areas(r.alternatives()), std::vector<int>{9});
    EXPECT_DOUBLE_EQ(r.alternatives()[0].x, 101.0 / 320);
    // Each spot's box, normalised to the frame.
    EXPECT_DOUBLE_EQ(r.hit->boxLeft, 10.0 / 320);
    EXPECT_DOUBLE_EQ(r.hit->boxTop, 10.0 / 240);
    EXPECT_DOUBLE_EQ(r.hit->boxWidth, 5.0 / 320);
    EXPECT_DOUBLE_EQ(r.hit->boxHeight, 4.0 / 240);
    EXPECT_DOUBLE_EQ(r.alternatives()[0].boxLeft, 100.0 / 320);

    // Comparable spots: no winner, both are alternatives, largest first.
    r = spotsOf({QRect(200, 100, 4, 3), QRect(10, 10, 5, 4)});
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(areas(r.alternatives()), (std::vector<int>{20, 12}));

    // Ten spots: the eight largest are kept, equal areas in the order they were found.
    std::vector<QRect> many;
    for (int i = 0; i < 10; ++i)
        many.push_back(QRect(10 + 30 * i, 50, 2, 2 + i % 5));
    r = spotsOf(many);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(areas(r.alternatives()), (std::vector<int>{12, 12, 10, 10, 8, 8, 6, 6}));
}

// The "laserHit" map of a frame's result, as a camera that speaks over a channel sends it.
ChannelMap spotFields(const LaserSpotHit &spot)
{
    return ChannelMap{{"x", spot.x},           {"y", spot.y},         {"area", spot.area},
                      {"r", spot.r},           {"g", spot.g},         {"b", spot.b},
                      {"boxLeft", spot.boxLeft}, {"boxTop", spot.boxTop}, {"boxWidth", spot.boxWidth},
                      {"boxHeight", spot.boxHeight}};
}

ChannelMap laserHitMap(const LaserSpotResult &result)
{
    ChannelMap event;
    if (result.hit)
        event = spotFields(*result.hit);
    event.insert("timestamp", result.hit ? result.hit->timestamp : result.alternatives().front().timestamp);
    ChannelList alternatives;
    for (const LaserSpotHit &spot : result.alternatives())
        alternatives.append(spotFields(spot));
    if (!alternatives.isEmpty())
        event.insert("alternatives", alternatives);
    return event;
}

TEST(LaserHitSpots, carryAlternativesOnlyWhenThereAreAny)
{
    const LaserHitSpots single = *laserHitSpots(spotsOf({QRect(10, 10, 3, 3)}));
    EXPECT_TRUE(single.hasWinner);
    ASSERT_EQ(single.spots.size(), 1u);
    EXPECT_EQ(single.spots[0].area, 9);
    EXPECT_EQ(single.spots[0].r, 250);
    EXPECT_EQ(single.spots[0].box, QRectF(10.0 / 320, 10.0 / 240, 3.0 / 320, 3.0 / 240));
    EXPECT_EQ(single.timestamp, 1'700'000'000.0);

    const std::optional<LaserHitSpots> ambiguous = laserHitSpots(spotsOf({QRect(200, 100, 3, 3), QRect(10, 10, 3, 3)}));
    ASSERT_TRUE(ambiguous);
    EXPECT_EQ(ambiguous->timestamp, 1'700'000'000.0);
    EXPECT_FALSE(ambiguous->hasWinner);
    ASSERT_EQ(ambiguous->spots.size(), 2u);
    // Equal areas: the one found first (the upper one) leads.
    EXPECT_DOUBLE_EQ(ambiguous->spots[0].camera.x(), 11.0 / 320);
    EXPECT_EQ(ambiguous->spots[1].r, 250);
    EXPECT_EQ(ambiguous->spots[1].box, QRectF(200.0 / 320, 100.0 / 240, 3.0 / 320, 3.0 / 240));

    EXPECT_FALSE(laserHitSpots(spotsOf({})));
}

// A frame's hit sent as a "laserHit" map reads into the spots the camera service hands over.
TEST(LaserHitEvent, readsIntoTheSpotsOfTheSameHitHandedOver)
{
    const std::vector<std::vector<QRect>> frames{
        {QRect(10, 10, 3, 3)},
        {QRect(100, 100, 3, 3), QRect(10, 10, 5, 4)},
        {QRect(200, 100, 4, 3), QRect(10, 10, 5, 4)},
        {QRect(318, 238, 2, 2)},
    };
    for (const std::vector<QRect> &spots : frames) {
        SCOPED_TRACE(spots.size());
        const LaserSpotResult result = spotsOf(spots);
        const std::optional<LaserHitSpots> handed = laserHitSpots(result);
        const std::optional<LaserHitSpots> read = readLaserHitEvent(laserHitMap(result));
        ASSERT_TRUE(handed && read);
        EXPECT_EQ(read->hasWinner, handed->hasWinner);
        EXPECT_EQ(read->timestamp, handed->timestamp);
        ASSERT_EQ(read->spots.size(), handed->spots.size());
        for (std::size_t k = 0; k < read->spots.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(read->spots[k].camera, handed->spots[k].camera);
            EXPECT_EQ(read->spots[k].area, handed->spots[k].area);
            EXPECT_EQ(read->spots[k].r, handed->spots[k].r);
            EXPECT_EQ(read->spots[k].g, handed->spots[k].g);
            EXPECT_EQ(read->spots[k].b, handed->spots[k].b);
            EXPECT_EQ(read->spots[k].box, handed->spots[k].box);
        }
    }
}

TEST(LaserHitEvent, skipsSpotsWithoutAPositionAndBoxesWithoutArea)
{
    EXPECT_FALSE(readLaserHitEvent(ChannelValue(3)));
    // A spot without a finite position is skipped; an automatic-model event says so.
    const auto odd = readLaserHitEvent(ChannelMap{{"x", 0.5},
                                                  {"automaticModel", true},
                                                  {"alternatives", ChannelList{ChannelMap{{"x", 0.2}, {"y", 0.3}}}}});
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->hasWinner);
    EXPECT_TRUE(odd->automaticModel);
    ASSERT_EQ(odd->spots.size(), 1u);
    EXPECT_EQ(odd->spots[0].camera, QPointF(0.2, 0.3));
    EXPECT_FALSE(odd->spots[0].area);
    EXPECT_TRUE(odd->spots[0].box.isNull());
    // A box that is incomplete, not finite or without area inside the frame is no box; one reaching beyond
    // the frame is cut to it.
    const auto boxOf = [](ChannelMap fields) {
        fields.insert("x", 0.5);
        fields.insert("y", 0.5);
        return readLaserHitEvent(fields)->spots[0].box;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(boxOf({{"boxLeft", 0.4}, {"boxTop", 0.4}, {"boxWidth", 0.2}, {"boxHeight", 0.1}}),
              QRectF(0.4, 0.4, 0.2, 0.1));
    EXPECT_TRUE(boxOf({{"boxLeft", 0.4}, {"boxTop", 0.4}, {"boxWidth", 0.2}}).isNull());
    EXPECT_TRUE(boxOf({{"boxLeft", 0.4}, {"boxTop", 0.4}, {"boxWidth", 0.0}, {"boxHeight", 0.1}}).isNull());
    EXPECT_TRUE(boxOf({{"boxLeft", 0.4}, {"boxTop", 0.4}, {"boxWidth", 0.2}, {"boxHeight", -0.1}}).isNull());
    EXPECT_TRUE(boxOf({{"boxLeft", 0.4}, {"boxTop", 0.4}, {"boxWidth", infinity}, {"boxHeight", 0.1}}).isNull());
    EXPECT_TRUE(boxOf({{"boxLeft", "a"}, {"boxTop", 0.4}, {"boxWidth", 0.2}, {"boxHeight", 0.1}}).isNull());
    EXPECT_TRUE(boxOf({{"boxLeft", 1.5}, {"boxTop", 0.4}, {"boxWidth", 0.2}, {"boxHeight", 0.1}}).isNull());
    EXPECT_EQ(boxOf({{"boxLeft", -1.0}, {"boxTop", 0.4}, {"boxWidth", 3.0}, {"boxHeight", 0.1}}),
              QRectF(0.0, 0.4, 1.0, 0.1));
}

class LaserHitVettingTest : public ::testing::Test {
protected:
    // Three reference frames of a 10 x 10 picture, red flashing over its left half.
    void SetUp() override
    {
        const auto frame = [](bool flash) {
            QByteArray bytes(10 * 10 * 4, '\0');
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    char *p = bytes.data() + (y * 10 + x) * 4;
                    p[0] = static_cast<char>(flash && x < 5 ? 200 : 0);
                    p[3] = static_cast<char>(255);
                }
            return bytes;
        };
        guard.add(frame(false), 10, 10, 0);
        guard.add(frame(true), 10, 10, 80);
        guard.add(frame(false), 10, 10, 160);
    }

    static LaserHitSpot spot(double x, double y) { return {QPointF(x, y), 9, 250, 20, 20}; }

    SceneLightGuard guard{[] { return std::int64_t{160}; }};
    // The camera sees the scene as it is, but nothing beyond x = 0.9.
    CameraToScene toScene = [](QPointF p) { return p.x() > 0.9 ? std::nullopt : std::optional<QPointF>(p); };
};

TEST_F(LaserHitVettingTest, theFirstSpotTheGuardAllowsIsTheShot)
{
    LaserHitSpots spots{{spot(0.2, 0.5), spot(0.95, 0.5), spot(0.8, 0.5), spot(0.7, 0.5)}, true, 1.0, false};
    const auto verdict = vetLaserHit(spots, toScene, guard, 9);
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->allowed);
    EXPECT_EQ(verdict->scenePoint, QPointF(0.8, 0.5));
    EXPECT_EQ(verdict->reason, QString());
    EXPECT_EQ(verdict->sceneReference["redPixels"], 0);
}

// A spot's box, mapped to the scene, is judged as a whole: a spot whose centre lies over still picture is
// refused when its box reaches the red flash. Corners that map nowhere are left out.
TEST_F(LaserHitVettingTest, theGuardJudgesTheSpotsBoxOnTheScene)
{
    LaserHitSpot wide = spot(0.75, 0.5); // pixel (7, 5): its own patch, columns 5..9, never flashed
    EXPECT_TRUE(vetLaserHit({{wide}, true, std::nullopt, false}, toScene, guard, 9)->allowed);
    // Columns 0.5..1.0: the right corners lie beyond x = 0.9 and map nowhere; columns 5..7 are judged, and the
    // patch at column 5 holds 10 red pixels.
    wide.box = QRectF(0.5, 0.45, 0.5, 0.1);
    const auto verdict = vetLaserHit({{wide}, true, std::nullopt, false}, toScene, guard, 9);
    ASSERT_TRUE(verdict);
    EXPECT_FALSE(verdict->allowed);
    EXPECT_EQ(verdict->reason, SceneLightGuard::redFlashText());
    EXPECT_EQ(verdict->sceneReference["redPixels"], 10);
    // A box whose patches barely reach the flash changes nothing: columns 6..8 judged, 5 red at column 4.
    wide.box = QRectF(0.65, 0.45, 0.2, 0.1);
    EXPECT_TRUE(vetLaserHit({{wide}, true, std::nullopt, false}, toScene, guard, 9)->allowed);
}

TEST_F(LaserHitVettingTest, whenAllAreRefusedTheFirstRefusalIsTheVerdict)
{
    LaserHitSpots spots{{spot(0.95, 0.5), spot(0.3, 0.5), spot(0.2, 0.2)}, false, std::nullopt, false};
    const auto verdict = vetLaserHit(spots, toScene, guard, 9);
    ASSERT_TRUE(verdict);
    EXPECT_FALSE(verdict->allowed);
    EXPECT_EQ(verdict->spot.camera, QPointF(0.3, 0.5));
    EXPECT_EQ(verdict->reason, SceneLightGuard::redFlashText());
    EXPECT_EQ(verdict->sceneReference["redPixels"], 20);

    // Over 5 red pixels the winner passes the profile's limit of 9, an alternative only the limit of 3.
    const LaserHitSpot clear = spot(0.7, 0.5); // its patch, columns 5..9, never flashed
    EXPECT_TRUE(vetLaserHit({{spot(0.6, 0.2)}, true, std::nullopt, false}, toScene, guard, 9)->allowed);
    EXPECT_FALSE(vetLaserHit({{spot(0.6, 0.2)}, false, std::nullopt, false}, toScene, guard, 9)->allowed);
    EXPECT_EQ(guard.sceneReference()->redPixels, 5);
    EXPECT_TRUE(vetLaserHit({{clear}, false, std::nullopt, false}, toScene, guard, 9)->allowed);

    // Nothing that maps: no verdict at all, as the road drops an unmapped hit.
    EXPECT_FALSE(vetLaserHit({{spot(0.95, 0.5)}, true, std::nullopt, false}, toScene, guard, 9));
    EXPECT_FALSE(vetLaserHit({}, toScene, guard, 9));
}

} // namespace
} // namespace velkor
