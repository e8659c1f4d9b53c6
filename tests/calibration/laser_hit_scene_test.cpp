// The laser road on simulated projector-and-camera clips: moving warm discs of the projected scene make
// detector spots on nearly every frame, yet every laser flash must be found and no spot of the projector's
// accepted as a shot.
#include <gtest/gtest.h>

#include <iostream>
#include <numbers>

#include "projector_camera_fixture.h"

namespace velkor::test {
namespace {

const QColor red(230, 40, 40);
const QColor orange(240, 140, 30);
const QColor yellow(240, 220, 40);
const QColor pink(240, 150, 190);
const QColor magenta(220, 40, 200);
const QColor brown(150, 80, 40);
const QColor white(255, 255, 255);
const QColor gold(255, 220, 40);
const QColor amber(250, 210, 60);
const QColor paleYellow(255, 245, 160);
const QColor darkBackdrop(18, 20, 28);

// Three discs flying across in lanes of their own, the smallest `smallest` scene widths across, the others
// 1.6 and 2.5 times that. The guard sees the picture every 50 ms, so a disc is seen passing a point only when
// it is wider than its travel between two captures: at 0.3 widths/s the smallest, 0.025 widths, is 8 camera
// pixels across.
std::vector<MovingDisc> clays(QColor a, QColor b, QColor c, double smallest)
{
    constexpr double pi = std::numbers::pi;
    return {{a, smallest, {0.2, 0.2}, 0},
            {b, smallest * 1.6, {0.7, 0.5}, pi},
            {c, smallest * 2.5, {0.4, 0.8}, 0}};
}

void report(const ProjectorCameraClip &clip, const ProjectorCameraCount &count)
{
    std::cout << "[clip] " << clip.name << ": flashes " << count.flashes << ", found " << count.found << ", missed "
              << count.missed << ", false " << count.falseShots << " (detector winners " << count.detectorHits << ")\n";
}

TEST(LaserHitScene, everyFlashAmongMovingWarmDiscsIsFoundAndNoDiscIsAShot)
{
    std::vector<ProjectorCameraClip> clips;
    const auto clip = [&](const char *name, std::vector<MovingDisc> discs, double speed, int delay, unsigned seed) {
        ProjectorCameraClip c;
        c.name = name;
        c.discs = std::move(discs);
        c.discSpeed = speed;
        c.cameraDelayFrames = delay;
        c.seed = seed;
        clips.push_back(c);
    };
    clip("red orange yellow, 0.3 widths/s, delay 1", clays(red, orange, yellow, 0.025), 0.3, 1, 1);
    clip("pink magenta brown, 0.6 widths/s, delay 2", clays(pink, magenta, brown, 0.05), 0.6, 2, 2);
    clip("red pink orange, 0.95 widths/s, delay 1", clays(red, pink, orange, 0.08), 0.95, 1, 3);
    clip("yellow brown magenta, 0.95 widths/s, delay 3", clays(yellow, brown, magenta, 0.08), 0.95, 3, 4);
    clip("magenta red pink, 0.45 widths/s, delay 1", clays(magenta, red, pink, 0.04), 0.45, 1, 5);
    clip("magenta red pink, 0.45 widths/s, delay 3", clays(magenta, red, pink, 0.04), 0.45, 3, 5);
    for (const ProjectorCameraClip &c : clips) {
        SCOPED_TRACE(c.name);
        const ProjectorCameraCount count = runProjectorCameraClip(c);
        report(c, count);
        EXPECT_GE(count.flashes, 15);
        EXPECT_EQ(count.found, count.flashes);
        EXPECT_EQ(count.missed, 0);
        EXPECT_EQ(count.falseShots, 0);
    }
}

// A large disc turning at the picture's edge while the camera lags 4 frames: the centroid of its leading
// crescent lies inside the disc, over a point the disc has covered for longer than the guard's 350 ms of
// picture, so only a guard that judges the crescent's whole box sees the change that made it. Judged at the
// centroid alone this clip gives 4 false shots, each costing the flash after it.
TEST(LaserHitScene, largeDiscTurningAtTheEdgeWithALongCameraDelay)
{
    ProjectorCameraClip c;
    c.name = "magenta red pink, 0.45 widths/s, delay 4";
    c.discs = clays(magenta, red, pink, 0.04);
    c.discSpeed = 0.45;
    c.cameraDelayFrames = 4;
    c.seed = 5;
    const ProjectorCameraCount count = runProjectorCameraClip(c);
    report(c, count);
    EXPECT_EQ(count.found, count.flashes);
    EXPECT_EQ(count.falseShots, 0);
}

// Red, pink and magenta discs crossing still bands of yellow, light grey and near-white: on bright content the
// detector marks a pixel on a small rise of red, which these discs give with a large change of red over green.
// Flashes land beside the bands, where the camera's red has room to rise.
TEST(LaserHitScene, warmDiscsCrossingBrightAndYellowAreasAreNoShot)
{
    const std::vector<StillArea> bands = {{QRectF(0.25, 0, 0.12, 1), yellow},
                                          {QRectF(0.5, 0, 0.12, 1), QColor(200, 200, 200)},
                                          {QRectF(0.75, 0, 0.12, 1), QColor(235, 235, 235)}};
    struct Case {
        const char *name;
        std::vector<MovingDisc> discs;
        double speed;
        int delay;
    };
    const Case cases[] = {
        {"bands, pink orange red, 0.95 widths/s, delay 1", clays(pink, orange, red, 0.05), 0.95, 1},
        {"bands, magenta red brown, 0.3 widths/s, delay 3", clays(magenta, red, brown, 0.03), 0.3, 3},
        {"bands, red magenta pink, 0.6 widths/s, delay 4", clays(red, magenta, pink, 0.04), 0.6, 4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ProjectorCameraClip c;
        c.name = k.name;
        c.areas = bands;
        c.discs = k.discs;
        c.discSpeed = k.speed;
        c.cameraDelayFrames = k.delay;
        const ProjectorCameraCount count = runProjectorCameraClip(c);
        report(c, count);
        EXPECT_GE(count.flashes, 15);
        EXPECT_EQ(count.found, count.flashes);
        EXPECT_EQ(count.falseShots, 0);
    }
}

// At 0.95 widths/s a disc travels 0.0475 widths between two captures of the picture, more than these discs
// are wide: at the point of a disc's spot the picture may never have shown the disc, only its box reaches
// the places where it was captured.
TEST(LaserHitScene, discsNarrowerThanTheirTravelBetweenCapturesAreNoShot)
{
    struct Case {
        const char *name;
        std::vector<MovingDisc> discs;
        int delay;
    };
    const Case cases[] = {
        {"0.015 widths and up, magenta red brown, 0.95 widths/s, delay 2", clays(magenta, red, brown, 0.015), 2},
        {"0.02 widths and up, red orange magenta, 0.95 widths/s, delay 1", clays(red, orange, magenta, 0.02), 1},
        {"0.025 widths and up, red pink yellow, 0.95 widths/s, delay 3", clays(red, pink, yellow, 0.025), 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ProjectorCameraClip c;
        c.name = k.name;
        c.discs = k.discs;
        c.discSpeed = 0.95;
        c.cameraDelayFrames = k.delay;
        const ProjectorCameraCount count = runProjectorCameraClip(c);
        report(c, count);
        EXPECT_GE(count.flashes, 15);
        EXPECT_EQ(count.found, count.flashes);
        EXPECT_EQ(count.falseShots, 0);
    }
}

// 300 frames with a flash every 14 of them: 20 flashes, the camera 100 ms behind the picture.
ProjectorCameraClip darkBackdropClip(const char *name, std::vector<MovingDisc> discs, double noise, unsigned seed)
{
    ProjectorCameraClip c;
    c.name = name;
    c.frames = 300;
    c.flashEvery = 14;
    c.background = darkBackdrop;
    c.discs = std::move(discs);
    c.cameraDelayFrames = 3;
    c.noiseSigma = noise;
    c.seed = seed;
    return c;
}

// Yellow and white discs on a dark backdrop under a noisy camera. Arriving pale yellow raises the camera's red
// by some 200 levels but its red over green by little more than 10, which the sensor's noise lifts past the
// detector's chroma minimum here and there along the disc's leading rim, often enough to make a small spot;
// the picture shows that rim arriving with a change of red over green of only 12. Before the guard counted
// such a change, the first row gave 4 false shots and the second 31, each costing flashes after it.
TEST(LaserHitScene, yellowAndWhiteDiscsUnderANoisyCameraAreNoShot)
{
    constexpr double pi = std::numbers::pi;
    const ProjectorCameraClip clips[] = {
        darkBackdropClip("three white and three yellow discs, 0.05..0.18 widths/s, noise 6",
                         {{white, 0.10, {0.15, 0.25}, 0.3, 0.05},
                          {white, 0.08, {0.8, 0.7}, 2.4, 0.12},
                          {white, 0.06, {0.5, 0.15}, 1.9, 0.18},
                          {gold, 0.10, {0.3, 0.7}, -0.6, 0.08},
                          {amber, 0.08, {0.65, 0.35}, pi + 0.4, 0.15},
                          {paleYellow, 0.06, {0.85, 0.2}, 1.2, 0.1}},
                         6, 8),
        darkBackdropClip("a pale yellow disc turning back at the right edge, noise 6",
                         {{paleYellow, 0.09, {0.78, 0.45}, 0.15, 0.18}}, 6, 12),
        darkBackdropClip("a white disc, noise 6", {{white, 0.08, {0.3, 0.4}, 0.5, 0.15}}, 6, 13),
    };
    for (const ProjectorCameraClip &c : clips) {
        SCOPED_TRACE(c.name);
        const ProjectorCameraCount count = runProjectorCameraClip(c);
        report(c, count);
        EXPECT_EQ(count.flashes, 20);
        EXPECT_GE(count.found, 19);
        EXPECT_LE(count.falseShots, 1);
    }
}

// A laser on yellow content counts: flashes land well inside a large, slow yellow plate, whose red leaves the
// laser room to rise, while pale yellow and gold discs cross beside and over it. A guard that judged a hit by
// its colour would lose these: a laser dot on yellow looks to the camera much like the rim of a yellow disc.
TEST(LaserHitScene, flashesOnAMovingYellowPlateAreFound)
{
    ProjectorCameraClip c = darkBackdropClip("flashes on a yellow plate with yellow discs about, noise 4",
                                             {{QColor(205, 180, 35), 0.35, {0.4, 0.5}, 0.4, 0.05},
                                              {paleYellow, 0.08, {0.45, 0.45}, 2.0, 0.1},
                                              {gold, 0.06, {0.4, 0.6}, -1.0, 0.12}},
                                             4, 21);
    c.flashesOnDiscs = true;
    const ProjectorCameraCount count = runProjectorCameraClip(c);
    report(c, count);
    EXPECT_EQ(count.flashes, 20);
    EXPECT_EQ(count.found, 20);
    EXPECT_EQ(count.falseShots, 0);
}

// The same clip read by the winner alone loses flashes: the discs' spots outweigh the laser's.
TEST(LaserHitScene, theWinnerAloneLosesFlashesToTheDiscs)
{
    ProjectorCameraClip c;
    c.name = "red orange yellow, 0.6 widths/s, delay 2, winner only";
    c.discs = clays(red, orange, yellow, 0.05);
    c.discSpeed = 0.6;
    c.cameraDelayFrames = 2;
    const ProjectorCameraCount winnerOnly = runProjectorCameraClip(c, true);
    report(c, winnerOnly);
    EXPECT_GT(winnerOnly.missed, 0);
    EXPECT_EQ(winnerOnly.falseShots, 0);
    c.name = "red orange yellow, 0.6 widths/s, delay 2";
    const ProjectorCameraCount all = runProjectorCameraClip(c);
    report(c, all);
    EXPECT_EQ(all.found, all.flashes);
    EXPECT_EQ(all.falseShots, 0);
}

// The noise floor for bright pixels leaves a laser on bright content its spot.
TEST(LaserHitScene, flashesOnBrightNoisyContentAreFound)
{
    ProjectorCameraClip c;
    c.name = "bright grey 150..210, static, noise 4";
    c.gradientFrom = 150;
    c.gradientTo = 210;
    const ProjectorCameraCount count = runProjectorCameraClip(c);
    report(c, count);
    EXPECT_EQ(count.found, count.flashes);
    EXPECT_EQ(count.falseShots, 0);
}

TEST(LaserHitScene, noiseOnBrightStaticContentMakesNoShot)
{
    ProjectorCameraClip c;
    c.name = "bright grey 180..230, static, noise 4, 300 frames";
    c.frames = 300;
    c.gradientFrom = 180;
    c.gradientTo = 230;
    c.flashEvery = 0;
    c.noiseSigma = 4;
    const ProjectorCameraCount count = runProjectorCameraClip(c);
    report(c, count);
    EXPECT_EQ(count.detectorHits, 0);
    EXPECT_EQ(count.falseShots, 0);
}

} // namespace
} // namespace velkor::test
