#include "dynamic_sport/dynamic_sport_model.h"
#include "dynamic_sport/dynamic_sport_scene.h"
#include "dynamic_sport/dynamic_sport_screen_view.h"
#include "dynamic_sport/dynamic_targets_painter.h"

#include "scene_framework/host_test_fixture.h"
#include "scene_framework/scene_layer_view.h"
#include "support/painted_area_checks.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "targets/target_materials.h"
#include "training/indoor_range.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

using namespace velkor;

namespace {

const QSizeF viewSize(1280, 720);
const QColor ground(40, 60, 90);

QImage render(ScenePainter &painter, QSizeF size = viewSize, QColor background = ground)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

QColor at(const QImage &image, QPointF point)
{
    return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
}

// Cardboard: red well above blue.
bool cardboard(const QColor &c)
{
    return c.red() > c.blue() + 50 && c.green() > c.blue();
}

void startRun(DynamicSportModel &model, bool motion, double runTime)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
    model.advance(viewSize, runTime);
}

} // namespace

// A hit target flattens and sinks for 0.65 s, then is drawn no more; the others stay.
TEST(DynamicTargetsPainter, aHitTargetSinksThenVanishes)
{
    DynamicSportModel model;
    DynamicTargetsPainter painter(model);
    startRun(model, false, 1.0);
    const double h = model.targetHeight(viewSize);
    const QPointF head0 = model.center(0, viewSize) + QPointF(0, -0.4 * h);
    const QPointF head2 = model.center(2, viewSize) + QPointF(0, -0.4 * h);
    const QImage standing = render(painter);
    EXPECT_TRUE(cardboard(at(standing, head0)));
    test::saveScreenshot(standing, QStringLiteral("dynamic_targets_static"));

    ASSERT_EQ(model.shoot(model.center(0, viewSize), viewSize), 0);
    model.advance(viewSize, 0.3);
    const QImage sinking = render(painter);
    EXPECT_FALSE(cardboard(at(sinking, head0))) << "the head has come down";
    EXPECT_TRUE(cardboard(at(sinking, model.center(0, viewSize) + QPointF(0, 0.5 * h)))) << "the flattened target";
    model.advance(viewSize, 0.4);
    const QImage gone = render(painter);
    EXPECT_FALSE(cardboard(at(gone, model.center(0, viewSize) + QPointF(0, 0.6 * h))));
    EXPECT_TRUE(cardboard(at(gone, head2)));
}

// The cover is drawn over the travelling target that passes behind it.
TEST(DynamicTargetsPainter, theCoverHidesWhatPassesBehindIt)
{
    DynamicSportModel model;
    DynamicTargetsPainter painter(model);
    const double t = (3 * std::numbers::pi / 2 - 5 + 2 * std::numbers::pi) / 1.3;
    startRun(model, true, t);
    const QImage image = render(painter);
    const QRectF cover = model.cover(viewSize);
    const QPointF c5 = model.center(5, viewSize);
    EXPECT_FALSE(cardboard(at(image, QPointF(cover.center().x(), c5.y()))));
    EXPECT_TRUE(cardboard(at(image, QPointF(cover.right() + 4, c5.y() - 0.1 * model.targetHeight(viewSize)))));
    test::saveScreenshot(image, QStringLiteral("dynamic_targets_moving"));
}

// Each target lies over its own stand only: with large targets in a narrow scene the second turning target's
// stand reaches over the first target's face, and its post shows there as it does drawn alone.
TEST(DynamicTargetsPainter, theSecondTurningStandLiesOverTheFirstTarget)
{
    const QSizeF narrow(1000, 737);
    DynamicSportModel model;
    model.changeTargetScale(1.5);
    startRun(model, false, 2.0);
    DynamicTargetsPainter painter(model);
    const QImage image = render(painter, narrow);
    test::saveScreenshot(image, QStringLiteral("dynamic_targets_large_narrow"));

    const double h = model.targetHeight(narrow);
    const QPointF first = model.center(0, narrow);
    const QPointF second = model.center(1, narrow);
    // The second stand's left post (its stand spans 0.6 h; the posts stand 0.32 of that from its middle and rise
    // to 0.18 of its height, 0.32 h above the target's centre) shows between its top and the second face's
    // shoulder, 0.291 h above that centre; there it crosses the first face's straight right edge.
    const double postX = second.x() - 0.32 * 0.6 * h;
    const QPointF probe(postX, second.y() - 0.305 * h);
    ASSERT_LT(postX + 3, first.x() + 0.32 * h) << "the post lies within the first face's width";
    ASSERT_LT(probe.y() + 2, first.y() + 0.36 * h) << "above the first face's slanted foot";
    ASSERT_GT(probe.y() - 2, second.y() - 0.32 * h) << "below the post's top";
    ASSERT_LT(probe.y() + 2, second.y() - 0.291 * h) << "above the second face's shoulder";

    QImage alone(narrow.toSize(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(ground);
    {
        QPainter p(&alone);
        p.setRenderHint(QPainter::Antialiasing);
        drawTargetStand(p, QRectF(second.x() - 0.3 * h, second.y() - 0.5 * h, 0.6 * h, h), 0.79 * narrow.height());
    }
    EXPECT_TRUE(test::colorNear(at(image, probe), at(alone, probe), 8))
        << at(image, probe).name().toStdString() << " for " << at(alone, probe).name().toStdString();
}

TEST(DynamicTargetsPainter, samePictureAfterOtherSizes)
{
    DynamicSportModel model;
    startRun(model, true, 2.0);
    DynamicTargetsPainter painter(model);
    const QImage first = render(painter);
    render(painter, QSizeF(1920, 1080));
    render(painter, QSizeF(640, 480));
    EXPECT_EQ(render(painter), first);
}

// The host repaints (and recolours) only where the painter says it draws: a pixel drawn outside would be left
// stale on the projector. Checked while the targets swing, turn and travel, as a hit one sinks, and with the rings
// of a hit and a miss growing.
TEST(DynamicTargetsPainter, drawsOnlyWhereItSaysItDraws)
{
    for (const QSizeF size : {QSizeF(1920, 1080), viewSize}) {
        DynamicSportModel model;
        model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
        model.beginOnSignal();
        model.advance(size, 1.5);
        DynamicTargetsPainter painter(model);
        ASSERT_EQ(model.shoot(model.center(4, size), size), 4);
        model.shoot(QPointF(30, 30), size);
        for (const double step : {0.0, 0.1, 0.3, 0.8, 1.7}) {
            model.advance(size, step);
            const QImage image = render(painter, size, Qt::transparent);
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                << "a part of the screen, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0)
                << "at " << model.clock() << " s, " << size.width() << " wide";
        }
    }
}

// Only a target rising or falling moves on the scene clock itself; the host leaves the layer as it is at rest and
// paints it again while one comes up or goes down.
TEST(DynamicTargetsPainter, followsTheRunTimeOnlyWhileNothingRisesOrFalls)
{
    DynamicSportModel model;
    DynamicTargetsPainter painter(model);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.advance(viewSize, 0.3);
    EXPECT_FALSE(painter.followsRunTimeOnly()) << "rising";
    model.advance(viewSize, 1.0);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "risen, awaiting the start";
    model.beginOnSignal();
    model.advance(viewSize, 2.0);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "turning, swinging and travelling with the run time";
    ASSERT_EQ(model.shoot(model.center(0, viewSize), viewSize), 0);
    model.advance(viewSize, 0.3);
    EXPECT_FALSE(painter.followsRunTimeOnly()) << "falling";
    model.advance(viewSize, 0.5);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "down";
}

namespace {

IndoorRange &testBay()
{
    static IndoorRange range([] {
        QImage photo(160, 90, QImage::Format_RGB32);
        photo.fill(QColor(96, 90, 82));
        return photo;
    });
    return range;
}

class DynamicSportScreenTest : public test::ReactiveHostFixture {
protected:
    ReactiveTrainingScreen *openScene()
    {
        auto *page = new DynamicSportScreen(dynamicSportScene(), true, audio(), std::nullopt, seams(), &testBay());
        shell.navigator().push(page);
        return openHost(page);
    }

    // Paints of the targets layer over a few frames of the scene as it stands.
    int paintsOverFrames(ReactiveTrainingScreen &host)
    {
        const int before = host.view().targetsLayer()->paints();
        for (int i = 0; i < 3; ++i) {
            frame(host, 0.1);
            test::settle();
        }
        return host.view().targetsLayer()->paints() - before;
    }
};

} // namespace

TEST_F(DynamicSportScreenTest, screenshotsOfTheRunningSceneWithAFallingTarget)
{
    for (QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        shell.resize(size);
        test::settle();
        auto *page = new DynamicSportScreen(dynamicSportScene(), true, audio(), std::nullopt, seams(), &testBay());
        shell.navigator().push(page);
        ASSERT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
        test::settle();
        ReactiveTrainingScreen &host = *page->host();
        auto &model = dynamic_cast<DynamicSportModel &>(host.state().model());
        EXPECT_TRUE(model.motion()) << "the scene opens in the dynamic mode";
        frame(host, 0.1);
        startSeries(host);
        frame(host, 1.2);
        const QPoint aim = model.center(2, host.state().sceneSize()).toPoint();
        QTest::mousePress(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, aim);
        QTest::mouseRelease(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, aim);
        ASSERT_EQ(model.cleared(), 1);
        frame(host, 0.25);
        test::saveScreenshot(test::renderWidget(shell),
                             QStringLiteral("dynamic_sport_%1x%2").arg(size.width()).arg(size.height()));
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// Awaiting its start the scene stands still, and its targets layer is neither painted nor recoloured on the frames
// that only move the clock; the rise after a reset, a run and a fall paint it again.
TEST_F(DynamicSportScreenTest, theTargetsRestUntilSomethingMoves)
{
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "through the palette" : "without the palette");
        CameraCalibration::instance().visuals().setPaletteEnabled(palette);
        ReactiveTrainingScreen *host = openScene();
        ASSERT_NE(host, nullptr);
        ReactiveTrainingScreen &scene = *host;
        frame(scene, 1.5); // the targets have risen
        test::settle();
        EXPECT_EQ(paintsOverFrames(scene), 0) << "ready";

        QTest::keyClick(&scene.view(), Qt::Key_R); // a reset raises the targets again
        test::settle();
        EXPECT_GT(paintsOverFrames(scene), 0) << "rising";
        frame(scene, 1.5);
        test::settle();
        EXPECT_EQ(paintsOverFrames(scene), 0) << "risen again";

        startSeries(scene);
        frame(scene, 2.0); // past the lead-in
        test::settle();
        EXPECT_GT(paintsOverFrames(scene), 0) << "a live run";
        shell.navigator().popToHome();
        closeRemovedPages();
    }
    CameraCalibration::instance().visuals().setPaletteEnabled(false);
}
