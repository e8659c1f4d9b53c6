/*
 * These tests step the capture of a painted scene by hand and check what reaches the light guard.
 * A capture has two halves: captureTick() begins it, and the rest waits as a posted call until
 * deliverQueuedCalls() runs it, after which the new frame stands at the back of guard.frames().
 * The fixture stops the layer's timer and sets the guard's time through clockMs, so the tests
 * decide when captures happen and which times they carry.
 */
#include "calibration/scene_reference_layer.h"

#include "support/widget_probe.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace velkor;

namespace {

// A 1280 × 720 scene: dark blue on the right, a red panel (a child widget) on the left, a white bar at the top.
class PaintedScene : public QWidget {
public:
    PaintedScene()
    {
        setFixedSize(1280, 720);
        auto *panel = new QWidget(this);
        panel->setGeometry(0, 100, 640, 620);
        // Without this the plain child would paint no background and the parent's blue would show
        // through, so the test could not tell whether children are captured too.
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, QColor(220, 20, 20));
        panel->setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 30, 120));
        painter.fillRect(QRect(0, 0, 1280, 100), Qt::white);
    }
};

// Delivers the queued second half of a capture, and nothing else (the timer is stopped in every test).
void deliverQueuedCalls()
{
    // The null receiver means any object. The event type limits delivery to posted calls, so other
    // posted events, such as deferred deletions, stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Reads tightly packed rows of four bytes, red first. In a 512 wide frame the pixel (100, 200)
// starts at byte (200 * 512 + 100) * 4 = 410000. The coordinates are not checked, so they must lie
// inside the frame.
QColor framePixel(const SceneLightGuard::Frame &frame, int width, int x, int y)
{
    // The bytes are read as unsigned because a signed char would turn channel values above 127
    // negative.
    const auto *p = reinterpret_cast<const unsigned char *>(frame.pixels.constData()) + (y * width + x) * 4;
    return QColor(p[0], p[1], p[2], p[3]);
}

class SceneReferenceLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layer = std::make_unique<SceneReferenceLayer>(true, [this] { ++diagnostics; }, new PaintedScene, guard);
        layer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(layer.get()));
        layer->captureTimer().stop(); // the test steps the captures itself
        clockMs = 1000;
    }

    std::int64_t clockMs = 0;
    SceneLightGuard guard{[this] { return clockMs; }};
    int diagnostics = 0;
    // Declared last so that it is destroyed first: the layer still clears the guard as it goes,
    // and its callback counts into diagnostics.
    std::unique_ptr<SceneReferenceLayer> layer;
};

} // namespace

TEST_F(SceneReferenceLayerTest, eachTickAddsOne512PixelFrameOfTheRenderedScene)
{
    layer->captureTick();
    EXPECT_TRUE(layer->captureInFlight());
    clockMs = 1030; // the frame keeps the time its capture began
    deliverQueuedCalls();
    EXPECT_FALSE(layer->captureInFlight());

    ASSERT_EQ(guard.frames().size(), 1u);
    EXPECT_EQ(guard.width(), 512);
    EXPECT_EQ(guard.height(), 288);
    const SceneLightGuard::Frame &frame = guard.frames().front();
    EXPECT_EQ(frame.time, 1000);
    EXPECT_EQ(frame.pixels.size(), 512 * 288 * 4);

    // The frame is the scene at 512 / 1280 = 0.4 of its size. So (100, 200) shows scene point
    // (250, 500) in the panel, (400, 200) shows (1000, 500) on the blue, and (256, 10) shows (640,
    // 25) in the bar, all well away from the edges where scaling mixes colours.
    EXPECT_TRUE(test::colorNear(framePixel(frame, 512, 100, 200), QColor(220, 20, 20), 4));  // child panel
    EXPECT_TRUE(test::colorNear(framePixel(frame, 512, 400, 200), QColor(20, 30, 120), 4));  // parent paint
    EXPECT_TRUE(test::colorNear(framePixel(frame, 512, 256, 10), QColor(255, 255, 255), 4)); // top bar

    // This image borrows the frame's bytes, so copy() below gives the screenshot pixels of its
    // own.
    const QImage picture(reinterpret_cast<const uchar *>(frame.pixels.constData()), 512, 288, 512 * 4,
                         QImage::Format_RGBA8888);
    test::saveScreenshot(picture.copy(), QStringLiteral("scene_reference_frame"));

    clockMs = 1050;
    layer->captureTick();
    deliverQueuedCalls();
    ASSERT_EQ(guard.frames().size(), 2u);
    EXPECT_EQ(guard.frames().back().time, 1050);
}

TEST_F(SceneReferenceLayerTest, aTickDuringACaptureInFlightDoesNothing)
{
    layer->captureTick();
    layer->captureTick();
    deliverQueuedCalls();
    EXPECT_EQ(guard.frames().size(), 1u);
}

TEST_F(SceneReferenceLayerTest, switchingCaptureOffAndOnMidCaptureAddsNothing)
{
    layer->captureTick();
    layer->setCaptureEnabled(false);
    layer->setCaptureEnabled(true);
    // Capture is enabled again by now, so checking that flag alone at delivery would let the stale
    // frame in. The call must still end the capture, or the next tick would be ignored.
    deliverQueuedCalls();
    EXPECT_TRUE(guard.frames().empty());
    EXPECT_FALSE(layer->captureInFlight());

    layer->captureTick();
    deliverQueuedCalls();
    EXPECT_EQ(guard.frames().size(), 1u);
}

TEST_F(SceneReferenceLayerTest, switchingCaptureClearsTheGuardAndADisabledOrHiddenLayerCapturesNothing)
{
    layer->captureTick();
    deliverQueuedCalls();
    ASSERT_EQ(guard.frames().size(), 1u);

    layer->setCaptureEnabled(true); // no change: frames stay
    EXPECT_EQ(guard.frames().size(), 1u);
    layer->setCaptureEnabled(false);
    EXPECT_TRUE(guard.frames().empty());
    layer->captureTick();
    deliverQueuedCalls();
    EXPECT_TRUE(guard.frames().empty());

    layer->setCaptureEnabled(true);
    layer->hide();
    layer->captureTick();
    deliverQueuedCalls();
    EXPECT_TRUE(guard.frames().empty());
}

// Frames the guard let go are painted into again, whole: after the guard dropped every frame, the next captures
// take the buffers it held instead of new ones, and each shows the scene, not what the buffer held before.
TEST_F(SceneReferenceLayerTest, capturesAfterTheGuardLetGoReuseItsBuffersWhole)
{
    std::set<const char *> held;
    for (int k = 0; k < 4; ++k, clockMs += 50) {
        layer->captureTick();
        deliverQueuedCalls();
        held.insert(guard.frames().back().pixels.constData());
    }
    ASSERT_EQ(guard.frames().size(), 4u);
    // Four different addresses show that the guard holds four separate buffers at once. The second
    // loop can then recognise a reused buffer by its address.
    ASSERT_EQ(held.size(), 4u);

    layer->setCaptureEnabled(false);
    layer->setCaptureEnabled(true);
    ASSERT_TRUE(guard.frames().empty());
    for (int k = 0; k < 4; ++k, clockMs += 50) {
        layer->captureTick();
        deliverQueuedCalls();
        const SceneLightGuard::Frame &frame = guard.frames().back();
        EXPECT_TRUE(held.contains(frame.pixels.constData())) << "capture " << k;
        EXPECT_TRUE(test::colorNear(framePixel(frame, 512, 100, 200), QColor(220, 20, 20), 4));
        EXPECT_TRUE(test::colorNear(framePixel(frame, 512, 400, 200), QColor(20, 30, 120), 4));
    }
}

TEST_F(SceneReferenceLayerTest, removingTheLayerClearsTheGuardAndDropsItsCapture)
{
    layer->captureTick();
    deliverQueuedCalls();
    // Leaves a capture half done, so its queued call outlives the layer and must neither touch it
    // nor add a frame.
    layer->captureTick();
    layer.reset();
    deliverQueuedCalls();
    EXPECT_TRUE(guard.frames().empty());
}

TEST_F(SceneReferenceLayerTest, firstShowStartsThe50MsCaptureTimer)
{
    SceneReferenceLayer fresh(true, {}, new QWidget, guard);
    EXPECT_FALSE(fresh.captureTimer().isActive());
    fresh.resize(200, 100);
    fresh.show();
    EXPECT_TRUE(fresh.captureTimer().isActive());
    EXPECT_EQ(fresh.captureTimer().interval(), 50);
    fresh.captureTimer().stop();
}

TEST_F(SceneReferenceLayerTest, shiftMetaDAsksForDiagnosticsButNotWithControlOrAltHeld)
{
    // Keys go where a user's would, to the focused child if there is one, so the shortcut has to
    // work from inside the scene as well.
    QWidget *target = layer->focusWidget() ? layer->focusWidget() : layer.get();
    ASSERT_TRUE(layer->isAncestorOf(target) || target == layer.get());

    QTest::keyClick(target, Qt::Key_D, Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_EQ(diagnostics, 1);
    QTest::keyClick(target, Qt::Key_D, Qt::ShiftModifier | Qt::MetaModifier | Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_D, Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_D, Qt::MetaModifier);
    QTest::keyClick(target, Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(diagnostics, 1);
}
