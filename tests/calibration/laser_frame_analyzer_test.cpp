#include <gtest/gtest.h>

#include <QList>

#include "calibration/laser_frame_analyzer.h"
#include "support/synthetic_camera_capture.h"

namespace velkor {
namespace {

using test::SyntheticFrame;

class LaserFrameAnalyzerTest : public ::testing::Test {
protected:
    LaserFrameAnalyzerTest()
    {
        analyzer.setForward([this](const LaserSpotResult &result) { results.append(result); });
        flash.fill(QRect(40, 30, 4, 4), QColor(250, 20, 20));
    }

    qint64 now = 1'700'000'000'000;
    LaserFrameAnalyzer analyzer{[this] { return now; }};
    QList<LaserSpotResult> results;
    SyntheticFrame background{160, 120, QColor(30, 30, 30)};
    SyntheticFrame flash = background;
};

TEST_F(LaserFrameAnalyzerTest, aHitCarriesTheArrivalOfItsFrame)
{
    const quint64 stream = analyzer.openStream();
    analyzer.analyse(stream, background.frame());
    CameraFrame late = flash.frame();
    late.arrivalMs = now - 40; // waited 40 ms for its analysis
    analyzer.analyse(stream, late);
    ASSERT_EQ(results.size(), 1);
    ASSERT_TRUE(results[0].hit);
    EXPECT_EQ(results[0].hit->timestamp, 1'699'999'999.96);
    EXPECT_EQ(analyzer.lastFrame()->arrivalMs, now - 40);

    // A frame without an arrival is timed by the clock.
    analyzer.analyse(stream, background.frame());
    analyzer.analyse(stream, flash.frame());
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].hit->timestamp, 1'700'000'000.0);
}

// A camera that is closing may deliver one more frame after the service moved on: it must neither become
// the snapshot nor feed the detector of the next camera.
TEST_F(LaserFrameAnalyzerTest, framesOfAStreamNoLongerOpenChangeNothing)
{
    const quint64 old = analyzer.openStream();
    analyzer.analyse(old, background.frame());
    ASSERT_TRUE(analyzer.hasPlanes());

    struct Case {
        const char *name;
        std::function<quint64()> next; // what the window thread does meanwhile; the stream now open, or 0
    };
    const Case cases[] = {
        {"closed", [this] {
             analyzer.closeStream();
             return quint64(0);
         }},
        {"replaced", [this] { return analyzer.openStream(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 current = c.next();
        EXPECT_FALSE(analyzer.lastFrame());
        EXPECT_FALSE(analyzer.hasPlanes());
        analyzer.analyse(old, background.frame());
        analyzer.analyse(old, flash.frame());
        EXPECT_FALSE(analyzer.lastFrame());
        EXPECT_FALSE(analyzer.hasPlanes());
        EXPECT_TRUE(results.isEmpty());
        if (current != 0) {
            // The open stream starts from its own first frame.
            analyzer.analyse(current, flash.frame());
            EXPECT_TRUE(analyzer.hasPlanes());
            EXPECT_TRUE(results.isEmpty());
        }
    }
    // Stream 0 is never open.
    analyzer.closeStream();
    analyzer.analyse(0, background.frame());
    EXPECT_FALSE(analyzer.lastFrame());
}

TEST_F(LaserFrameAnalyzerTest, settingsApplyFromTheNextFrameAndWithoutAForwardNothingGoesOut)
{
    const quint64 stream = analyzer.openStream();
    analyzer.analyse(stream, background.frame());
    LaserSpotSettings settings;
    settings.minArea = 17; // the 16-pixel flash is now too small
    analyzer.setSettings(settings);
    EXPECT_EQ(analyzer.settings().minArea, 17);
    analyzer.analyse(stream, flash.frame());
    EXPECT_TRUE(results.isEmpty());

    settings.minArea = 4;
    analyzer.setSettings(settings);
    analyzer.setForward({});
    analyzer.analyse(stream, background.frame());
    analyzer.analyse(stream, flash.frame());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(analyzer.lastFrame());
}

} // namespace
} // namespace velkor
