// Placed targets on the stage in edit mode, driven by real mouse events: selecting, moving, stepping the distance
// with Shift, resizing a photo zone by its handles; and what a placed target shows in and out of edit mode.

#include "home/home_run_control.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "stage_view/placed_stage_target.h"
#include "stage_view/placed_target_gestures.h"

#include "home/built_in_catalogues.h"
#include "home_state_support.h"
#include "support/widget_probe.h"
#include "targets/target_picture_cache.h"
#include "targets/target_scoring_engine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Finds where the built-in list holds the first type of this kind, since the builder selects types
// by index and not by kind. If there is none, the test is marked failed and 0 is returned, so the
// caller still gets a usable index for a list that is not empty.
int typeIndexOf(TargetKind kind)
{
    const QList<TargetTypeDefinition> &types = builtInTargetTypes();
    for (int i = 0; i < types.size(); ++i) {
        if (types[i].kind == kind)
            return i;
    }
    ADD_FAILURE() << "no built-in type of kind " << targetKindName(kind);
    return 0;
}

// Stands in for the stage widget: paints the builder's placed targets and hands its mouse events to the gestures,
// whose actions are the home state's.
class PlacedTargetsHost : public QWidget {
public:
    // Every target at this scale, so that a photo zone (170 wide by nature) is 200 pixels wide.
    static constexpr double scale = 200.0 / 170.0;

    // The actions capture the state and not the host, so each gesture changes the builder
    // directly, and the host sees the change when it next calls placed(). The state must outlive
    // the host.
    PlacedTargetsHost(TrainerHomeState &state, bool editing)
        : m_state(state), m_editing(editing),
          m_gestures(PlacedTargetGestures::Actions{
              [&state](int index) { state.stageBuilder().selectStageTarget(index); },
              [&state](int index, QPointF position) { state.stageBuilder().moveStageTarget(index, position); },
              [&state](int index, QPointF position, double w, double h) {
                  state.stageBuilder().resizeStageTarget(index, position, w, h);
              },
              [&state](int index, int step) { state.stageBuilder().changeStageTargetDistance(index, step); },
          })
    {
        // Positions are fractions of this size, so a drag of 64 pixels across is 0.05 and one of
        // 36 pixels down is 0.05 as well.
        resize(1280, 720);
    }

    // Works out the placed targets afresh from the builder on each call, so that every event and
    // every check sees the current state. One entry is added per stage target in order, so an
    // index into the builder's list is valid here too.
    QList<PlacedStageTarget> placed() const
    {
        QList<PlacedStageTarget> targets;
        const HomeBuilder &builder = m_state.stageBuilder().builder();
        for (int i = 0; i < builder.stageTargets.size(); ++i)
            targets.append(PlacedStageTarget::place(i, builder.stageTargets[i], i == builder.selectedTargetIndex,
                                                    m_editing, QSizeF(size()), m_state.stageLibrary().library().targetTypes,
                                                    GongDefinition::catalogue(), m_state.stageLibrary().library().distanceOptions,
                                                    [](QSizeF, double) { return scale; }));
        return targets;
    }

    const PlacedTargetGestures &gestures() const { return m_gestures; }
    bool lastPressTaken() const { return m_lastPressTaken; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Keeps the answer of press, so a test can tell a press taken by a target from one left to
        // the stage.
        m_lastPressTaken = m_gestures.press(event->position(), placed());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Shift is read from each move event and not only at the press, which lets a drag change
        // from moving to distance steps halfway.
        m_gestures.move(event->position(), event->modifiers().testFlag(Qt::ShiftModifier), placed());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_gestures.release(placed()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x1c, 0x2a, 0x24));
        TargetKindPaintOptions options;
        // The options hold only a pointer, so the cache is a member that outlives the painting and
        // is kept from one paint to the next.
        options.pictures = &m_pictures;
        // The shots come from the current run, so they must be in it before the widget is
        // rendered. The screenshot test passes the same 30 to markerRect to find where a marker
        // was drawn.
        for (const PlacedStageTarget &target : placed())
            paintPlacedStageTarget(painter, target, m_state.runControl().run().shotRows, 30, options);
    }

private:
    TrainerHomeState &m_state;
    bool m_editing;
    PlacedTargetGestures m_gestures;
    TargetPictureCache m_pictures;
    bool m_lastPressTaken = false;
};

// Holds a home state on scripted services, without a screen. Tests add targets through the stage
// builder, put a PlacedTargetsHost over the state, send it mouse events and then read the builder,
// the gestures or a fresh placed() list.
class PlacedTargetGesturesTest : public ::testing::Test {
protected:
    PlacedTargetGesturesTest() : services(camera.port()), state(services.services())
    {
        // The state is initialised and settled before a test adds its targets, so that late
        // start-up work does not mix with the test's own changes.
        state.initState();
        test::settle();
    }

    // Adds a target of `kind` at `position` and returns its index.
    int addTarget(TargetKind kind, QPointF position)
    {
        // The builder's choices go to the selected target, which the added one is.
        state.stageBuilder().addStageTarget();
        // Works on the selected target, so it has to come directly after the adding, before
        // anything else is selected.
        state.stageBuilder().selectTargetTypeIndex(typeIndexOf(kind));
        // A new target goes to the end of the list, so its index is the size less one.
        const int index = int(state.stageBuilder().builder().stageTargets.size()) - 1;
        state.stageBuilder().moveStageTarget(index, position);
        return index;
    }
    const StageTargetInstance &target(int index) const { return state.stageBuilder().builder().stageTargets.at(index); }
    QPoint centreOf(const PlacedTargetsHost &host, int index) const
    {
        // Mouse events take whole pixels, so the centre is rounded.
        return host.placed().at(index).box.center().toPoint();
    }

    // Moves the held mouse by `steps` equal parts of `delta`.
    static void dragBy(QWidget &widget, QPoint &at, QPoint delta, Qt::KeyboardModifiers keys, int steps = 5)
    {
        // The caller's point is overwritten at each step, so the start is kept apart. Afterwards
        // the caller's point is where the mouse was left, ready for the next drag or the release.
        const QPoint start = at;
        for (int i = 1; i <= steps; ++i) {
            // Each point is worked out from the start, so rounding does not add up and the last
            // one is exactly start plus delta. A delta of (64, 36) in 4 steps moves by (16, 9)
            // each time.
            at = start + delta * i / steps;
            // QTest::mouseMove takes no modifier keys, so the more general mouseEvent is used to
            // carry Shift.
            QTest::mouseEvent(QTest::MouseMove, &widget, Qt::NoButton, keys, at);
        }
    }

    // The order matters: the services are built from the port and the state from the services, and
    // they are destroyed the other way round.
    ScriptedCameraPort camera;
    HomeServices services;
    TrainerHomeState state;
};

TEST_F(PlacedTargetGesturesTest, shiftDragStepsTheDistanceEvery34PixelsAndKeepsTheRest)
{
    const int index = addTarget(TargetKind::ipsc, {0.5, 0.4});
    // Moves the selection off the new target, so that the later check proves the drag selected it.
    state.stageBuilder().selectStageTarget(0);
    PlacedTargetsHost host(state, true);
    const QPointF position = target(index).position;
    QPoint at = centreOf(host, index);
    QTest::mousePress(&host, Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_TRUE(host.lastPressTaken());
    // Ten moves of 10 pixels add up to 100, which is 34 + 34 + 32. No single move is long enough
    // for a step, so the remainder has to be carried from move to move.
    dragBy(host, at, QPoint(0, 100), Qt::ShiftModifier, 10);
    // Two steps farther (68 pixels used), 32 kept; the drag's start selected the target.
    EXPECT_EQ(target(index).distanceIndex, 12);
    EXPECT_EQ(state.stageBuilder().builder().selectedTargetIndex, index);
    EXPECT_DOUBLE_EQ(host.gestures().distanceDragAccumulator(), 32);
    EXPECT_EQ(target(index).position, position);
    // The 32 pixels kept and these 2 make 34, exactly one more step with nothing left over.
    dragBy(host, at, QPoint(0, 2), Qt::ShiftModifier, 1);
    EXPECT_EQ(target(index).distanceIndex, 13);
    EXPECT_DOUBLE_EQ(host.gestures().distanceDragAccumulator(), 0);
    // Upwards steps nearer.
    dragBy(host, at, QPoint(0, -70), Qt::ShiftModifier, 7);
    // 70 pixels up are two steps of 34, from 13 back to 11, with 2 pixels left over.
    EXPECT_EQ(target(index).distanceIndex, 11);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_FALSE(host.gestures().isActive());
    // The release drops those 2 pixels, so the next drag starts from zero.
    EXPECT_DOUBLE_EQ(host.gestures().distanceDragAccumulator(), 0);
    EXPECT_EQ(target(index).position, position);
}

TEST_F(PlacedTargetGesturesTest, shiftDragDownAndBackUpStepsNothing)
{
    const int index = addTarget(TargetKind::ts2, {0.5, 0.5});
    PlacedTargetsHost host(state, true);
    QPoint at = centreOf(host, index);
    QTest::mousePress(&host, Qt::LeftButton, Qt::ShiftModifier, at);
    // 20 pixels are less than the 34 of a step, so nothing changes yet. The way back is counted
    // with the opposite sign and brings the sum to zero.
    dragBy(host, at, QPoint(0, 20), Qt::ShiftModifier);
    dragBy(host, at, QPoint(0, -20), Qt::ShiftModifier);
    EXPECT_EQ(target(index).distanceIndex, 10);
    EXPECT_DOUBLE_EQ(host.gestures().distanceDragAccumulator(), 0);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::ShiftModifier, at);
}

TEST_F(PlacedTargetGesturesTest, shiftPressedMidDragTurnsMovingIntoDistanceSteps)
{
    const int index = addTarget(TargetKind::idpa, {0.5, 0.5});
    PlacedTargetsHost host(state, true);
    QPoint at = centreOf(host, index);
    // Pressed without Shift, so the drag begins as a move.
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, at);
    dragBy(host, at, QPoint(64, 36), Qt::NoModifier, 4);
    // The whole movement since the press moves the target: 64 of 1280 and 36 of 720.
    EXPECT_NEAR(target(index).position.x(), 0.55, 1e-9);
    EXPECT_NEAR(target(index).position.y(), 0.55, 1e-9);
    EXPECT_EQ(target(index).distanceIndex, 10);
    dragBy(host, at, QPoint(40, 70), Qt::ShiftModifier, 7);
    // The 70 pixels make two steps, from 10 to 12. The 36 pixels dragged down before Shift are not
    // counted; with them, 106 would have made three.
    EXPECT_EQ(target(index).distanceIndex, 12);
    EXPECT_NEAR(target(index).position.x(), 0.55, 1e-9); // Shift moves nothing
    EXPECT_NEAR(target(index).position.y(), 0.55, 1e-9);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::ShiftModifier, at);
}

TEST_F(PlacedTargetGesturesTest, tapSelectsAndASmallWobbleStaysATap)
{
    const int first = addTarget(TargetKind::steelPlate, {0.3, 0.5});
    const int second = addTarget(TargetKind::steelPlate, {0.7, 0.5});
    PlacedTargetsHost host(state, true);
    // The target added last is the selected one, so a tap on the first has to change the selection
    // to pass.
    EXPECT_EQ(state.stageBuilder().builder().selectedTargetIndex, second);
    QPoint at = centreOf(host, first);
    const QPointF before = target(first).position;
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, at);
    // One pixel each way is too little to count as a drag, so the release still ends a tap.
    dragBy(host, at, QPoint(1, 1), Qt::NoModifier, 1);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(state.stageBuilder().builder().selectedTargetIndex, first);
    // Compared exactly, as a tap must not shift the target even by the one pixel of the wobble.
    EXPECT_EQ(target(first).position, before);

    // Off every target the press is left to the stage.
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, QPoint(5, 710));
    EXPECT_FALSE(host.lastPressTaken());
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, QPoint(5, 710));
    // A press that no target took leaves the earlier selection in place, also after its release.
    EXPECT_EQ(state.stageBuilder().builder().selectedTargetIndex, first);
}

TEST_F(PlacedTargetGesturesTest, outsideEditModeTargetsTakeNoPress)
{
    const int index = addTarget(TargetKind::ipsc, {0.5, 0.5});
    // With target 0 selected, a press that wrongly selected the new target would show in the check
    // at the end.
    state.stageBuilder().selectStageTarget(0);
    PlacedTargetsHost host(state, false);
    QPoint at = centreOf(host, index);
    const QPointF before = target(index).position;
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(host.lastPressTaken());
    // The press was refused, so the moves and the release that follow must have no effect either.
    dragBy(host, at, QPoint(80, 0), Qt::NoModifier);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(state.stageBuilder().builder().selectedTargetIndex, 0);
    EXPECT_EQ(target(index).position, before);
}

TEST_F(PlacedTargetGesturesTest, photoZoneHandlesResizeFromTheOppositeEdge)
{
    // One drag of one handle and the change it should make to the box. A moved edge shifts the
    // centre by half the drag, because the position stored for a target is its centre.
    struct Case {
        const char *name;
        PhotoZoneResizeEdge edge;
        QPoint drag;
        double widthChange, heightChange; // pixels the box should grow by, before the scale limits
        QPointF centreShift;              // pixels
    };
    // For "left 40 in" the width goes from 200 to 160, a scale of 0.8, and the centre moves 20
    // pixels to the right.
    const Case cases[] = {
        {"left 40 in", PhotoZoneResizeEdge::left, {40, 0}, -40, 0, {20, 0}},
        {"right 50 out", PhotoZoneResizeEdge::right, {50, 0}, 50, 0, {25, 0}},
        {"top 49 down", PhotoZoneResizeEdge::top, {0, 49}, 0, -49, {0, 24.5}},
        {"bottom 30 down", PhotoZoneResizeEdge::bottom, {0, 30}, 0, 30, {0, 15}},
        // 20 pixels would be a scale of 0.1: the scale stops at 0.25 while the centre still follows the edge.
        {"left past the lower limit", PhotoZoneResizeEdge::left, {180, 0}, -150, 0, {90, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The zones of earlier cases stay in the same place. Only a selected zone shows handles,
        // so the newest, selected by being added, is the one whose handles are dragged.
        const int index = addTarget(TargetKind::photoZone, {0.5, 0.5});
        PlacedTargetsHost host(state, true);
        // A copy from before the drag, which the checks below measure against.
        const PlacedStageTarget zone = host.placed().at(index);
        ASSERT_TRUE(zone.showsResizeHandles()); // an added target is selected
        // The expected scales divide by 200, which is right only while the zone starts at that
        // width and a width scale of 1.
        ASSERT_NEAR(zone.box.width(), 200, 1e-9);
        QPoint at = zone.handleRect(c.edge).center().toPoint();
        QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(host.lastPressTaken());
        dragBy(host, at, c.drag, Qt::NoModifier, 4);
        QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, at);
        const PlacedStageTarget after = host.placed().at(index);
        // Dragging the right edge 50 pixels out gives 250 / 200 = 1.25, and the drag past the
        // lower limit gives 50 / 200 = 0.25.
        EXPECT_NEAR(target(index).widthScale, (200 + c.widthChange) / 200, 1e-9);
        // The height is not a round figure fixed by the host's scale, so the expected value is
        // taken from the box as it was before the drag.
        EXPECT_NEAR(target(index).heightScale, (zone.box.height() + c.heightChange) / zone.box.height(), 1e-9);
        EXPECT_NEAR(after.box.center().x() - zone.box.center().x(), c.centreShift.x(), 1e-6);
        EXPECT_NEAR(after.box.center().y() - zone.box.center().y(), c.centreShift.y(), 1e-6);
        // Checked only where the scale stays above its limit. There the centre at 660 plus half of
        // 160 is 740, the right edge from before; past the limit the centre moves 90 pixels while
        // the width stops at 50, so that edge does not hold.
        if (c.edge == PhotoZoneResizeEdge::left && c.widthChange == -40)
            EXPECT_NEAR(after.box.right(), zone.box.right(), 1e-6); // the opposite edge holds
        state.stageBuilder().selectStageTarget(index); // the next case adds its own zone
    }
}

TEST(PlacedStageTargetShows, badgePictureFrameAndHandlesByKindAndMode)
{
    // A kind and a mode, followed by what the target should show in them.
    struct Case {
        TargetKind kind;
        bool editing, selected;
        bool picture, badge, frame, handles;
    };
    // The edit frame depends on editing and not on the selection, while the handles need a photo
    // zone that is both edited and selected. The boars listed here have no distance badge in
    // either mode.
    const Case cases[] = {
        {TargetKind::ipsc, false, false, true, true, false, false},
        {TargetKind::ipsc, true, true, true, true, true, false},
        {TargetKind::boarCutout, false, false, true, false, false, false},
        {TargetKind::boarPseudo3d, true, true, true, false, true, false},
        {TargetKind::boarWalkSprite, false, false, true, false, false, false},
        {TargetKind::photoZone, false, true, false, true, false, false}, // only its badge during training
        {TargetKind::photoZone, true, false, true, true, true, false},
        {TargetKind::photoZone, true, true, true, true, true, true},
    };
    const QList<double> &distances = shootingDistances();
    // A list with one type per kind, looked up below by the kind's numeric value. This works only
    // while allTargetKinds() returns the kinds in the order of their values.
    QList<TargetTypeDefinition> oneOfEachKind;
    for (const TargetKind kind : allTargetKinds())
        oneOfEachKind.append(targetTypeOfKind(kind));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(targetKindName(c.kind)) + (c.editing ? " editing" : "") +
                     (c.selected ? " selected" : ""));
        StageTargetInstance instance;
        // The kind's value serves as the index into oneOfEachKind, not into the built-in types.
        instance.targetTypeIndex = int(c.kind);
        const PlacedStageTarget placed =
            PlacedStageTarget::place(0, instance, c.selected, c.editing, QSizeF(1280, 720), oneOfEachKind,
                                     GongDefinition::catalogue(), distances, [](QSizeF, double) { return 1.0; });
        EXPECT_EQ(placed.drawsPicture(), c.picture);
        EXPECT_EQ(placed.showsDistanceBadge(), c.badge);
        EXPECT_EQ(placed.showsEditFrame(), c.frame);
        EXPECT_EQ(placed.showsResizeHandles(), c.handles);
    }
}

TEST(PlacedStageTargetShows, outOfRangeIndexesAreClampedAndTheBoxCentresOnThePosition)
{
    StageTargetInstance instance;
    // The type and distance indexes lie past the end of their lists and the gong index lies below
    // zero, so both ends of the clamping are covered.
    instance.targetTypeIndex = 999;
    instance.gongIndex = -4;
    instance.distanceIndex = 77;
    instance.position = {0.25, 0.5};
    instance.widthScale = 2;
    const QList<double> &distances = shootingDistances();
    double askedDistance = 0;
    const PlacedStageTarget placed = PlacedStageTarget::place(
        3, instance, false, false, QSizeF(1000, 600), builtInTargetTypes(), GongDefinition::catalogue(), distances,
        [&](QSizeF, double metres) {
            // Records the distance that place() passes to the scale function, which shows that the
            // clamped index is used for the scale as well as for the text.
            askedDistance = metres;
            return 0.5;
        });
    EXPECT_EQ(placed.type, builtInTargetTypes().last());
    // -4 is brought up to 0, so the first gong is taken.
    EXPECT_EQ(placed.gong, GongDefinition::catalogue().first());
    EXPECT_EQ(askedDistance, distances.last());
    EXPECT_EQ(placed.distanceText(), QStringLiteral("30 m"));
    const QSizeF natural = TargetScoringEngine::naturalSize(placed.type.kind);
    // 0.25 of 1000 and 0.5 of 600 give (250, 300), which stays the centre although the box is
    // twice as wide.
    EXPECT_EQ(placed.box.center(), QPointF(250, 300));
    // The natural width is multiplied by the 0.5 from the scale function and by the width scale of
    // 2. The height scale was left alone, so the height gets only the 0.5.
    EXPECT_DOUBLE_EQ(placed.box.width(), natural.width() * 0.5 * 2);
    EXPECT_DOUBLE_EQ(placed.box.height(), natural.height() * 0.5);
    // The badge is centred 34 pixels over the box's top.
    EXPECT_EQ(placed.badgeRect(), QRectF(250 - 54, placed.box.top() - 34, 108, 32));
}

TEST_F(PlacedTargetGesturesTest, screenshotOfPlacedTargetsInEditMode)
{
    const int paper = addTarget(TargetKind::ipsc, {0.25, 0.5});
    const int boar = addTarget(TargetKind::boarCutout, {0.55, 0.6});
    // Added last and so left selected, which is what makes its resize handles appear in the
    // picture.
    const int zone = addTarget(TargetKind::photoZone, {0.8, 0.45});
    // A hit on the paper target's centre, drawn with it.
    ShotRow hit;
    hit.isHit = true;
    // Ties the shot to the paper target, so it is drawn with that target and not with the others.
    hit.stageTargetIndex = paper;
    hit.localPoint = {0.5, 0.3};
    // Added before the rendering, since the host reads the run's shots while it paints.
    TrainerHomeStateProbe::run(state).shotRows.append(hit);
    PlacedTargetsHost host(state, true);
    const QImage image = test::renderWidget(host);
    const QList<PlacedStageTarget> placed = host.placed();

    // Compares each colour channel on its own, so smoothing and blending at the sampled pixel do
    // not fail the check. With a tolerance of 40, a red of 0xD4 (212) may lie between 172 and 252.
    const auto near = [](QColor a, QColor b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    // The selected zone: gold handles on its edges, its frame in gold.
    const QColor gold = QColor::fromRgb(0xD4, 0xA2, 0x3E);
    for (const PhotoZoneResizeEdge edge : photoZoneResizeEdges) {
        const QPoint centre = placed[zone].handleRect(edge).center().toPoint();
        EXPECT_TRUE(near(image.pixelColor(centre), gold, 40)) << image.pixelColor(centre).name().toStdString();
    }
    // The paper target's badge sits over it; the boar has none.
    const QRectF paperBadge = placed[paper].badgeRect();
    // The sample is taken 6 pixels in and 4 down from the badge's corner, to be on its background
    // and not on the text in the middle.
    EXPECT_TRUE(near(image.pixelColor(paperBadge.topLeft().toPoint() + QPoint(6, 4)), QColor(0x07, 0x10, 0x14), 30));
    const QPoint overBoar = placed[boar].badgeRect().topLeft().toPoint() + QPoint(6, 4);
    // Taken where the boar's badge would be. The colour is the one paintEvent fills the widget
    // with, and the narrow tolerance of 2 shows that nothing was painted over it.
    EXPECT_TRUE(near(image.pixelColor(overBoar), QColor(0x1c, 0x2a, 0x24), 2));
    // The hit marker darkens the target where the shot landed.
    const QPoint marker = placed[paper].markerRect(hit.localPoint, 30).center().toPoint();
    // Lightness runs from 0 to 255, so a value under 80 means a clearly dark spot.
    EXPECT_LT(image.pixelColor(marker).lightness(), 80);
    test::saveScreenshot(image, QStringLiteral("placed_stage_targets_edit_mode"));
}

} // namespace
} // namespace velkor
