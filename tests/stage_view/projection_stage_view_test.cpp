// The projection stage as shown: taps on a 1280 × 720 stage, the laser on its START/STOP button, what its layers
// draw, where the score overlay sits, and that live ticks make no widgets.
#include "stage_view/projection_stage_view.h"

#include "calibration/camera_calibration.h"
#include "calibration/laser_control_gate.h"
#include "home/built_in_catalogues.h"
#include "home/home_laser_views.h"
#include "platform/view_key_registry.h"
#include "stage_view/scene_control_bar_view.h"
#include "stage_view/score_overlay_view.h"
#include "targets/moving_object_definition.h"
#include "training/scene_briefing_panel.h"
#include "training/training_hud_view.h"

#include "support/widget_probe.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The briefing test reads the instructions, the 10 s limit and the six shots from here, so those
// values and its expected text change together.
StageConfiguration trainingScenario(bool hitMarkers)
{
    StageConfiguration scenario;
    scenario.name = QStringLiteral("Bill Drill");
    scenario.instructions = QStringLiteral("Sześć strzałów w środek tarczy.");
    scenario.parTimeSeconds = 10;
    scenario.shotLimit = 6;
    scenario.movingTargets = false;
    // Finds the hit marker feature by its displayed name and leaves the other features at their
    // defaults. If that name changes, hitMarkers no longer has any effect.
    for (StageFeatureDefinition &feature : scenario.stageFeatures)
        feature.enabled = feature.name == QStringLiteral("Pokazuj przestrzeliny") ? hitMarkers : feature.enabled;
    return scenario;
}

// A hit tied to no target: stageTargetIndex and attachment stay at their defaults. The point is a
// fraction of the stage. Tests that want the hit on a target or on the moving object set the index
// or attachment afterwards, and give localPoint a value of its own.
ShotRow freeHit(int number, QPointF point, double time)
{
    ShotRow row;
    row.number = number;
    row.time = time;
    row.split = time;
    row.isHit = true;
    row.point = point;
    row.localPoint = point;
    return row;
}

struct StageCalls {
    int starts = 0;
    int stops = 0;
    QList<QPointF> shots;
};

// Holds one stage whose callbacks write to the counters, so a test can see which action a tap or
// press set off. The stage does not start or stop by itself here: a test makes it run by
// refreshing it with running data.
class ProjectionStageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectionStageView::Callbacks callbacks;
        callbacks.onStartTraining = [this] { ++calls.starts; };
        callbacks.onStopTraining = [this] { ++calls.stops; };
        callbacks.onResetTraining = [] {};
        // Keeps the point alone; the stage size and the duration that come with it are not checked
        // in these tests.
        callbacks.onShootAt = [this](QPointF point, QSizeF, std::chrono::milliseconds) { calls.shots.append(point); };
        view = std::make_unique<ProjectionStageView>(std::move(callbacks), nullptr, &calibration);
    }

    // Three visible targets at different distances, near a quarter, a half and three quarters of
    // the width. Several tests depend on target 0 standing at (0.25, 0.5).
    ProjectionStageView::Data stageData(bool running = false, bool hitMarkers = true) const
    {
        ProjectionStageView::Data data;
        data.inputs.scenario = trainingScenario(hitMarkers);
        data.inputs.targetTypes = builtInTargetTypes();
        data.inputs.distanceOptions = shootingDistances();
        StageTargetInstance a = defaultPlacedTarget();
        StageTargetInstance b = a;
        StageTargetInstance c = a;
        a.position = {0.25, 0.5};
        b.position = {0.5, 0.45};
        b.distanceIndex = 5;
        c.position = {0.72, 0.55};
        c.distanceIndex = 0;
        data.inputs.stageTargets = {a, b, c};
        data.inputs.visibleTargetIndexes = {0, 1, 2};
        data.inputs.running = running;
        data.status = running ? QStringLiteral("start") : QStringLiteral("gotowy");
        return data;
    }

    // Data goes in before the window is shown, so the first exposed picture already has it. The
    // assertion ends this helper alone; the calling test carries on after a failure.
    void show(QSize size, const ProjectionStageView::Data &data)
    {
        view->resize(size);
        view->refresh(data);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Declared before the view, which holds a pointer to it, so that the view is destroyed first.
    // The counters precede the view for the same reason, as its callbacks write to them.
    CameraCalibration calibration;
    StageCalls calls;
    std::unique_ptr<ProjectionStageView> view;
};

struct StageTapCase {
    const char *name;
    QPoint fromBottomRight; // x from the right edge, y from the bottom; a negative value counts from the top-left
    bool running;
    bool panelOpen;
    int starts;
    int stops;
    int shots;
};

// On a 1280 × 720 stage {24, 24} becomes (1256, 696) and {-400, -85} becomes (400, 85). Zero
// counts from the right or bottom and lands just outside the stage, so it cannot name the left or
// top edge.
QPoint pointOn(QSize size, QPoint spec)
{
    const int x = spec.x() >= 0 ? size.width() - spec.x() : -spec.x();
    const int y = spec.y() >= 0 ? size.height() - spec.y() : -spec.y();
    return {x, y};
}

TEST_F(ProjectionStageViewTest, tapsOnTheStageStartStopOrShootByWhereTheyLand)
{
    // Neighbouring pairs pin the edges: x = 1256 still presses the button and 1257 does nothing; y
    // = 610 still shoots and 611 belongs to the control bar. The last row shows that an open panel
    // stops even the button from acting.
    const StageTapCase cases[] = {
        {"stopInTheCorner", {24, 24}, true, false, 0, 1, 0},
        {"startInTheCorner", {24, 24}, false, false, 1, 0, 0},
        {"pastTheRectangle", {23, 24}, true, false, 0, 0, 0},
        {"underTheTopBand", {-400, -85}, true, false, 0, 0, 0},
        {"lowestShotRow", {-400, 110}, true, false, 0, 0, 1},
        {"controlBarBand", {-400, 109}, true, false, 0, 0, 0},
        {"scoreOverlayCorner", {100, -300}, true, false, 0, 0, 0},
        {"leftOfTheOverlay", {300, -300}, true, false, 0, 0, 1},
        {"panelOpen", {24, 24}, true, true, 0, 0, 0},
    };
    const QSize size(1280, 720);
    for (const StageTapCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by all cases, so the counters are cleared to keep one case's taps out
        // of the next.
        calls = {};
        ProjectionStageView::Data data = stageData(c.running);
        data.panelOpen = c.panelOpen;
        show(size, data);
        test::clickThroughWindow(*view, pointOn(size, c.fromBottomRight));
        EXPECT_EQ(calls.starts, c.starts);
        EXPECT_EQ(calls.stops, c.stops);
        EXPECT_EQ(calls.shots.size(), c.shots);
    }
}

TEST_F(ProjectionStageViewTest, aShotTapIsHandedOnNormalisedToTheStage)
{
    show({1280, 720}, stageData(true));
    // 320 / 1280 = 0.25 and 360 / 720 = 0.5. Target 0 stands at that point, so this also shows
    // that a tap on a target is passed on as a shot.
    test::clickThroughWindow(*view, {320, 360});
    ASSERT_EQ(calls.shots.size(), 1);
    EXPECT_DOUBLE_EQ(calls.shots.first().x(), 0.25);
    EXPECT_DOUBLE_EQ(calls.shots.first().y(), 0.5);
}

TEST_F(ProjectionStageViewTest, theStartStopButtonReadsAndActsByTheRun)
{
    show({1280, 720}, stageData(false));
    // The same button is used before and after the refresh, so changing the run must change its
    // text and action and not replace it.
    auto *button = view->controlBar()->controlButton();
    EXPECT_EQ(button->text(), QStringLiteral("START"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(calls.starts, 1);
    view->refresh(stageData(true));
    EXPECT_EQ(button->text(), QStringLiteral("STOP"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(calls.stops, 1);
    // Presses on the button must not reach the stage underneath as shots.
    EXPECT_TRUE(calls.shots.isEmpty());
}

TEST_F(ProjectionStageViewTest, aSecondLaserPressOnTheStartControlWithin800MsIsSwallowed)
{
    show({1280, 720}, stageData(false));
    // The laser code finds the stage and its control area by key, so both have to be registered
    // under the names handed to homeLaserViews.
    ViewKeyRegistry keys;
    keys.registerView(QStringLiteral("stage"), view.get());
    keys.registerView(QStringLiteral("controls"), view->controlArea());
    const HomeLaserViews laser =
        homeLaserViews(keys, QStringLiteral("stage"), QStringLiteral("controls"), [] { return true; });
    // The gate reads its time from this variable, so the test moves the clock by hand and needs no
    // waiting.
    std::int64_t nowMs = 10'000;
    LaserControlGate gate([&nowMs] { return nowMs; });
    int toggles = 0;
    const auto toggle = [&toggles] { ++toggles; };

    QWidget *control = view->controlArea();
    // The laser point is a fraction of the stage, so the centre of the control area is first
    // mapped into the stage and then divided by its size.
    const QPointF centre = control->mapTo(view.get(), control->rect().center());
    const QPointF onButton(centre.x() / view->width(), centre.y() / view->height());

    // The return value says whether the control took the point, not whether it acted; the toggle
    // count tells the two apart.
    EXPECT_TRUE(laser.pressControl(gate, toggle, true, onButton));
    EXPECT_EQ(toggles, 1);
    nowMs += 799;
    EXPECT_TRUE(laser.pressControl(gate, toggle, true, onButton)) << "swallowed, not a shot";
    EXPECT_EQ(toggles, 1);
    // Now 801 ms after the first press but 2 ms after the swallowed one. That it acts shows the
    // wait runs from the last press that counted, and a swallowed press does not start it anew.
    nowMs += 2;
    EXPECT_TRUE(laser.pressControl(gate, toggle, true, onButton));
    EXPECT_EQ(toggles, 2);
    // Beside the button the laser point is left to the shot road.
    EXPECT_FALSE(laser.pressControl(gate, toggle, true, {0.3, 0.5}));
}

TEST_F(ProjectionStageViewTest, theBriefingShowsBeforeTheFirstShotOnly)
{
    ProjectionStageView::Data data = stageData(false);
    show({1280, 720}, data);
    ASSERT_TRUE(view->briefing()->isVisible());
    EXPECT_TRUE(view->briefing()->text().startsWith(QStringLiteral("Sześć strzałów w środek tarczy.\nLimit: 10 s • 6 ")));
    // The panel must end at least 100 pixels above the bottom edge, which keeps it off the control
    // bar.
    EXPECT_LE(view->briefing()->geometry().bottom(), 720 - 100);
    EXPECT_EQ(view->briefing()->x(), 20);

    data.inputs.shotRows = {freeHit(1, {0.4, 0.4}, 1.0)};
    view->refresh(data);
    EXPECT_FALSE(view->briefing()->isVisible());
    // The shots are removed again so that the calibration prompt is the one thing left that can
    // hide the briefing.
    data.inputs.shotRows.clear();
    data.showCalibrationPrompt = true;
    view->refresh(data);
    EXPECT_FALSE(view->briefing()->isVisible());
}

TEST_F(ProjectionStageViewTest, hitMarkersFollowTheStagesFeature)
{
    const QPointF at(0.4, 0.3);
    ProjectionStageView::Data data = stageData(true);
    data.hitMarkerDiameter = 40;
    data.inputs.shotRows = {freeHit(1, at, 1.0)};
    view->resize(1280, 720);
    view->refresh(data);
    // The marker is 40 pixels wide, so this box from (492, 196) just encloses it.
    const QRect box(static_cast<int>(at.x() * 1280) - 20, static_cast<int>(at.y() * 720) - 20, 40, 40);
    const QImage marked = test::renderWidget(*view).copy(box);

    // Shots and size stay the same and the feature alone goes off, so a difference in the box
    // comes from the marker.
    data.inputs.scenario = trainingScenario(false);
    view->refresh(data);
    const QImage plain = test::renderWidget(*view).copy(box);
    int changed = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            changed += test::colorNear(marked.pixelColor(x, y), plain.pixelColor(x, y), 12) ? 0 : 1;
    // 200 of the box's 1600 pixels: enough to rule out stray edge differences, few enough for a
    // marker that does not fill its box.
    EXPECT_GT(changed, 200) << "marker drawn only with the feature on";
}

// The targets are kept as painted between ticks; whatever they show must still reach the next frame.
TEST_F(ProjectionStageViewTest, keptTargetsRedrawWhenAHitLandsOrThePaletteChanges)
{
    const QSize size(1280, 720);
    ProjectionStageView::Data data = stageData(true);
    data.hitMarkerDiameter = 40;
    view->resize(size);
    view->refresh(data);
    // A 60 × 60 box round the centre of target 0, from (290, 330). The hit and the palette are
    // judged inside it, away from the clock and the score.
    const QRect target(static_cast<int>(0.25 * size.width()) - 30, static_cast<int>(0.5 * size.height()) - 30, 60, 60);
    // Counts the box's pixels whose colours differ by more than a tolerance of 12. QRect's
    // bottom() and right() are its last row and column, hence the inclusive loops.
    const auto differing = [&](const QImage &a, const QImage &b) {
        int changed = 0;
        for (int y = target.top(); y <= target.bottom(); ++y)
            for (int x = target.left(); x <= target.right(); ++x)
                changed += test::colorNear(a.pixelColor(x, y), b.pixelColor(x, y), 12) ? 0 : 1;
        return changed;
    };
    const QImage before = test::renderWidget(*view);
    data.inputs.elapsedSeconds += 0.08;
    view->refresh(data);
    EXPECT_EQ(differing(before, test::renderWidget(*view)), 0) << "a tick alone changes no target";

    // Tied to target 0 and to its middle, so the mark is part of what the kept target shows and
    // not a free marker above it.
    ShotRow hit = freeHit(1, {0.25, 0.5}, 1.0);
    hit.stageTargetIndex = 0;
    hit.localPoint = {0.5, 0.5};
    data.inputs.shotRows = {hit};
    view->refresh(data);
    const QImage withHit = test::renderWidget(*view);
    EXPECT_GT(differing(before, withHit), 200) << "the hit shows on its target";

    // There is no refresh after this: the stage has to notice the palette change by itself once
    // pending events have run.
    calibration.visuals().setPaletteEnabled(!calibration.visuals().paletteEnabled());
    QCoreApplication::processEvents();
    EXPECT_GT(differing(withHit, test::renderWidget(*view)), 200) << "the palette reaches the kept targets";
}

TEST_F(ProjectionStageViewTest, theBottomScoreOverlaySitsAboveTheControlBar)
{
    ProjectionStageView::Data data = stageData(true);
    data.timerSettings.hud = TrainingHudLayout::bottom;
    // Rows go newest first, as they do in the other tests that list or prepend shots.
    data.inputs.shotRows = {freeHit(2, {0.4, 0.4}, 2.0), freeHit(1, {0.5, 0.5}, 1.0)};
    show({1280, 720}, data);
    EXPECT_LT(view->scoreOverlay()->geometry().bottom(), view->controlBar()->geometry().top());
    // QRect's right() is the last column inside, so a margin of 24 pixels gives 1255 and not 1256.
    EXPECT_EQ(view->scoreOverlay()->geometry().right(), 1280 - 24 - 1);

    data.timerSettings.hud = TrainingHudLayout::overlay;
    view->refresh(data);
    EXPECT_EQ(view->scoreOverlay()->y(), 82);
    // At 1039 pixels the stage counts as narrow and the overlay sits 44 pixels lower than at 1280.
    // The resize alone must move it, with no new data.
    view->resize(1039, 720);
    EXPECT_EQ(view->scoreOverlay()->y(), 126);
}

// A run tick moves the clock alone: the HUD's time and the moving targets follow it, and the children stay where they
// are. New data places them again only when the stage's size or a child's wanted size changed: a shot that makes the
// bottom HUD taller moves it up, the same data places nothing.
TEST_F(ProjectionStageViewTest, theChildrenArePlacedAgainOnlyWhenTheirGeometryChanges)
{
    ProjectionStageView::Data data = stageData(true);
    data.timerSettings.hud = TrainingHudLayout::bottom;
    show({1280, 720}, data);
    // Lets layouts still pending from the first showing finish, so that they are not counted as
    // caused by the ticks.
    QCoreApplication::processEvents();
    const int placed = view->layoutPasses();
    const QRect overlay = view->scoreOverlay()->geometry();

    // 25 ticks of 0.08 s bring the clock to 2.0 s, the value read back from both the data and the
    // HUD.
    for (int tick = 1; tick <= 25; ++tick) {
        view->setRunTime(tick * 0.08);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(view->layoutPasses(), placed);
    EXPECT_DOUBLE_EQ(view->data().inputs.elapsedSeconds, 2.0);
    EXPECT_DOUBLE_EQ(view->scoreOverlay()->hud()->values().elapsed, 2.0);

    // The local copy has not followed the ticks. It is brought to the same time so that the
    // refresh brings nothing new.
    data.inputs.elapsedSeconds = 2.0;
    view->refresh(data);
    EXPECT_EQ(view->layoutPasses(), placed) << "the same geometry places nothing";

    data.inputs.shotRows = {freeHit(1, {0.4, 0.4}, 1.9)};
    view->refresh(data);
    // Exactly one pass more: the taller HUD has to be placed again, but not more than once for one
    // refresh.
    EXPECT_EQ(view->layoutPasses(), placed + 1);
    EXPECT_LT(view->scoreOverlay()->geometry().top(), overlay.top()) << "the taller HUD moved up";
    EXPECT_LT(view->scoreOverlay()->geometry().bottom(), view->controlBar()->geometry().top());

    view->resize(1024, 600);
    // Counts on from the pass for the shot, so the resize too may cost just one.
    EXPECT_EQ(view->layoutPasses(), placed + 2);
    // The control bar keeps 24 pixels free on each side, which leaves 976 of 1024.
    EXPECT_EQ(view->controlBar()->geometry().width(), 1024 - 48);
}

// What the stage paints again after a tick or a new free marker: the moving object's old and new places, the
// marker's box and what lies under the HUD (which shows through it), not the whole 1280 × 720 stage.
TEST_F(ProjectionStageViewTest, aTickAndANewMarkerRepaintOnlyWhatMoved)
{
    ProjectionStageView::Data data = stageData(true);
    // The moving target is switched on in two places, the scenario's flag and the feature found by
    // its name; both are set here.
    data.inputs.scenario.movingTargets = true;
    for (StageFeatureDefinition &feature : data.inputs.scenario.stageFeatures) {
        if (feature.name == QStringLiteral("Cele ruchome"))
            feature.enabled = true;
    }
    data.inputs.elapsedSeconds = 1.0;
    show({1280, 720}, data);
    QCoreApplication::processEvents();

    // Collects the regions of the stage's paint events. A region merges overlaps, so a pixel
    // painted twice counts once.
    struct PaintedArea : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            // False lets the event go on to the stage, which still paints as usual.
            return false;
        }
        // The rectangles of a QRegion do not overlap, so their areas can simply be added up.
        qint64 pixels() const
        {
            qint64 sum = 0;
            for (const QRect &rect : painted)
                sum += qint64(rect.width()) * rect.height();
            return sum;
        }
    } spy;
    // Installed after the first showing has been painted; that full paint would otherwise break
    // the limits below.
    view->installEventFilter(&spy);
    const qint64 whole = 1280 * 720;

    view->setRunTime(1.4);
    QCoreApplication::processEvents();
    EXPECT_GT(spy.pixels(), 0) << "the moving object moved";
    // A quarter of the stage is 230400 pixels, room for the moving object's two places and the
    // area under the HUD.
    EXPECT_LT(spy.pixels(), whole / 4);

    spy.painted = {};
    // The time the stage already shows, so the moving object stays put and the marker is the one
    // new thing.
    data.inputs.elapsedSeconds = 1.4;
    data.inputs.shotRows.prepend(freeHit(1, {0.3, 0.25}, 1.4));
    view->refresh(data);
    QCoreApplication::processEvents();
    // 0.3 × 1280 = 384 and 0.25 × 720 = 180, the centre of the new marker.
    EXPECT_TRUE(spy.painted.contains(QPoint(384, 180))) << "the new marker's box";
    EXPECT_LT(spy.pixels(), whole / 4);

    spy.painted = {};
    data.background = builtInBackgrounds().first();
    view->refresh(data);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.pixels(), whole) << "a new background repaints the stage";
}

TEST_F(ProjectionStageViewTest, sixtySecondsOfLiveTicksMakeNoWidgets)
{
    ProjectionStageView::Data data = stageData(true);
    show({1280, 720}, data);
    // A second refresh before counting, so objects made when data first arrives again are not
    // taken for growth.
    view->refresh(data);
    const qsizetype before = view->findChildren<QObject *>().size();
    // 750 ticks of 0.08 s make 60 s. A shot comes every 25 ticks, 30 in all, with x varied between
    // 0.30 and 0.36 so that they do not all fall on one spot.
    for (int tick = 1; tick <= 750; ++tick) {
        data.inputs.elapsedSeconds = tick * 0.08;
        if (tick % 25 == 0)
            data.inputs.shotRows.prepend(freeHit(tick / 25, {0.3 + 0.01 * (tick % 7), 0.5}, tick * 0.08));
        view->refresh(data);
        QCoreApplication::processEvents();
    }
    // Counts QObjects of any kind below the stage, so timers and layouts left behind by a tick
    // would show as well as widgets.
    EXPECT_EQ(view->findChildren<QObject *>().size(), before);
}

TEST_F(ProjectionStageViewTest, theKeptCompositionPaintsWhatTheLayersPaint)
{
    // A low-light stage with the moving object crossing free markers, and hits on it and on a target: every tick,
    // every new shot, the builder opening and the palette switching must look as if all layers were drawn anew.
    const QSize size(960, 540);
    ProjectionStageView::Data data = stageData(true);
    data.background = builtInBackgrounds().first();
    data.inputs.scenario.lowLight = true;
    data.inputs.scenario.movingTargets = true;
    for (StageFeatureDefinition &feature : data.inputs.scenario.stageFeatures) {
        if (feature.name == QStringLiteral("Cele ruchome"))
            feature.enabled = true;
    }
    view->resize(size);
    // Refreshes the stage with the current data, paints it once through the kept composition and
    // once layer by layer, and compares the two. It reads data by reference, so each step changes
    // data first and then calls this. The returned picture is the kept one.
    const auto renders = [&](const char *step) {
        SCOPED_TRACE(step);
        view->refresh(data);
        QImage kept(size, QImage::Format_ARGB32_Premultiplied);
        QImage layered(size, QImage::Format_ARGB32_Premultiplied);
        // Two different fills, so a pixel that either way leaves unpainted or see-through shows up
        // as a difference.
        kept.fill(Qt::magenta);
        layered.fill(Qt::green);
        {
            QPainter painter(&kept);
            view->paintStage(painter, QSizeF(size));
        }
        {
            QPainter painter(&layered);
            view->paintStageUncached(painter, QSizeF(size));
        }
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                differing += test::colorNear(kept.pixelColor(x, y), layered.pixelColor(x, y), 2) ? 0 : 1;
        // No pixel may be off by more than the tolerance of 2, which allows for rounding when
        // layers are blended in a different grouping.
        EXPECT_EQ(differing, 0);
        return kept;
    };

    // Fourteen ticks, from 0.5 to 5.7 s. The first six add a shot each; the rest move the object
    // past markers that are already there.
    for (double t = 0.5; t < 6.0; t += 0.4) {
        data.inputs.elapsedSeconds = t;
        if (data.inputs.shotRows.size() < 6) {
            // Taken from the new time before the refresh, so the free marker lands 60 pixels right
            // of and 20 below the object's corner at this tick. The object then moves on while the
            // marker stays.
            const QPointF movingAt = stageMovingObjectTopLeft(data.inputs, QSizeF(size));
            data.inputs.shotRows.prepend(
                freeHit(static_cast<int>(data.inputs.shotRows.size()) + 1,
                        {(movingAt.x() + 60) / size.width(), (movingAt.y() + 20) / size.height()}, t));
        }
        renders("tick");
    }
    ShotRow onMoving = freeHit(20, {0.5, 0.5}, 6.0);
    onMoving.attachment = ShotAttachment::movingObject;
    onMoving.localPoint = {0.02, 0.5};
    ShotRow onTarget = freeHit(21, {0.25, 0.5}, 6.1);
    onTarget.stageTargetIndex = 0;
    onTarget.localPoint = {0.5, 0.5};
    // The shot on the target is put in last and so becomes the newest, in keeping with its later
    // time.
    data.inputs.shotRows.prepend(onMoving);
    data.inputs.shotRows.prepend(onTarget);
    const QImage hits = renders("hits on the moving object and a target");
    // The hit on the moving object has to travel with it, so a further tick follows the two new
    // hits.
    data.inputs.elapsedSeconds += 0.08;
    renders("the next tick");
    // A new shot each frame while the oldest goes, each marker over the one before it.
    for (int frame = 0; frame < 4; ++frame) {
        data.inputs.shotRows.prepend(freeHit(30 + frame, {0.4 + 0.01 * frame, 0.3}, 6.2 + 0.05 * frame));
        // One in and one out keeps the list at eight rows, so a change cannot be noticed by the
        // number of shots alone.
        data.inputs.shotRows.removeLast();
        renders("a new shot as the oldest goes");
    }

    // The builder section is what counts as editing; in that state the low-light veil is left out
    // of the picture.
    data.panelOpen = true;
    data.panelSection = PanelSectionId::builder;
    const QImage editing = renders("edit mode drops the veil");
    EXPECT_NE(editing, hits);
    data.panelOpen = false;
    data.panelSection.reset();
    // The palette changes after the composition has been kept with the old one, so stale colours
    // would show in the comparison.
    calibration.visuals().setPaletteEnabled(!calibration.visuals().paletteEnabled());
    renders("palette switched");
}

// Saves one picture of the stage before a run and one during it. The checks are few: the briefing
// and control bar show at first, and the briefing has gone once shots are in.
TEST_F(ProjectionStageViewTest, screenshotsBeforeAndDuringARun)
{
    ProjectionStageView::Data before = stageData(false);
    before.background = builtInBackgrounds().first();
    show({1920, 1080}, before);
    const QImage briefing = test::renderWidget(*view);
    test::saveScreenshot(briefing, QStringLiteral("projection_stage_briefing_1920x1080"));
    EXPECT_TRUE(view->briefing()->isVisible());
    EXPECT_TRUE(view->controlBar()->isVisible());

    ProjectionStageView::Data during = stageData(true);
    during.background = before.background;
    during.inputs.elapsedSeconds = 4.2;
    during.score = 27;
    // Tied to target 1, whose place on the stage is (0.5, 0.45); the other three shots are free
    // markers. The rows run from shot 4 down to shot 1, newest first.
    ShotRow onTarget = freeHit(4, {0.5, 0.45}, 3.8);
    onTarget.stageTargetIndex = 1;
    onTarget.localPoint = {0.6, 0.4};
    during.inputs.shotRows = {onTarget, freeHit(3, {0.45, 0.62}, 3.1), freeHit(2, {0.52, 0.4}, 2.2),
                              freeHit(1, {0.3, 0.35}, 1.4)};
    view->refresh(during);
    test::saveScreenshot(test::renderWidget(*view), QStringLiteral("projection_stage_run_1920x1080"));
    EXPECT_FALSE(view->briefing()->isVisible());
}

} // namespace
} // namespace velkor
