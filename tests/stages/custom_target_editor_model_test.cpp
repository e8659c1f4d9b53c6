// The custom target editor's state without widgets: drawing, redrawing and moving zones, trying points on a small
// mask, and what the save accepts and refuses.

#include "qstring_print.h"

#include "stages/custom_target_editor_model.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A 4×4 mask whose left half is opaque and right half transparent.
const TargetAlphaMask &halfMask()
{
    // Values run row by row, so columns 0 and 1 are opaque and the edge lies at x = 0.5. The mask
    // is static because the model is given its address and must not outlive it.
    static const TargetAlphaMask mask(4, 4, {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0});
    return mask;
}

// Sets description, dimensions and picture path as well, so the save test can check that they are
// carried over. There are no custom rules.
TargetTypeDefinition pictureType()
{
    TargetTypeDefinition type;
    type.name = QStringLiteral("Dzik");
    type.description = QStringLiteral("opis");
    type.dimensions = QStringLiteral("wymiary");
    type.imageSource = QStringLiteral("/obrazy/dzik.png");
    return type;
}

// Gives a model that is ready to draw, since zones cannot be added without a mask. The model can
// be returned by value because the mask behind its pointer lives as long as the process.
CustomTargetEditorModel editorWithMask(TargetTypeDefinition type = pictureType())
{
    CustomTargetEditorModel model(std::move(type));
    model.setMask(&halfMask());
    return model;
}

// One full mouse gesture. In drawing mode it makes a rectangle or an ellipse; outside it, the same
// calls move the selected zone if the gesture starts on it.
void drag(CustomTargetEditorModel &model, QPointF from, QPointF to)
{
    model.dragBegin(from);
    model.dragTo((from + to) / 2);
    model.dragTo(to);
    model.dragEnd();
}

// Draws a rectangle zone from (l, t) to (r, b).
void drawRectangle(CustomTargetEditorModel &model, double l, double t, double r, double b)
{
    // Drawing mode is on before the drag, so the gesture makes a new zone even where it starts on
    // an existing one. The new zone ends up selected, and callers rely on that when they set its
    // name, role or points right after.
    model.chooseShape(CustomZoneShape::rectangle);
    model.begin();
    drag(model, {l, t}, {r, b});
}

TEST(CustomTargetEditorModel, aTypeWithoutRulesOpensEmptyWithOutsidePointsZeroInheritAndOneHit)
{
    const CustomTargetEditorModel model(pictureType());
    EXPECT_EQ(model.name(), "Dzik — własna");
    EXPECT_TRUE(model.zones().isEmpty());
    // The value is optional: 0 means a hit outside the zones counts for 0 points, while nullopt
    // would make it a miss.
    EXPECT_EQ(model.outsidePoints(), 0);
    EXPECT_EQ(model.outsidePointsText(), "0");
    EXPECT_EQ(model.action(), CustomHitAction::inherit);
    EXPECT_EQ(model.hits(), 1);
    // -1 stands for no selected zone.
    EXPECT_EQ(model.selectedZone(), -1);
    EXPECT_EQ(model.shape(), CustomZoneShape::ellipse);
    // No zone can be added before the picture's mask is there.
    EXPECT_FALSE(model.canAddZone());
}

TEST(CustomTargetEditorModel, aTypeWithRulesOpensWithThem)
{
    TargetTypeDefinition type = pictureType();
    CustomTargetRules rules;
    rules.zones = {CustomTargetZone{QStringLiteral("A"), CustomZoneShape::rectangle, CustomZoneRole::score, 7,
                                    {0.1, 0.1, 0.4, 0.4}, {}}};
    // Set to nullopt to show that a stored miss is kept and not replaced by the default 0.
    rules.outsidePoints = std::nullopt;
    rules.onHit = CustomHitAction::keep;
    rules.hitsToHide = 3;
    type.customRules = rules;
    const CustomTargetEditorModel model(type);
    // The stored zones must come through unchanged, field by field, since the comparison covers
    // the whole list.
    EXPECT_EQ(model.zones(), rules.zones);
    EXPECT_EQ(model.outsidePoints(), std::nullopt);
    EXPECT_EQ(model.action(), CustomHitAction::keep);
    EXPECT_EQ(model.hits(), 3);
}

TEST(CustomTargetEditorModel, aDraggedRectangleBecomesTheSelectedZoneAndEndsDrawing)
{
    CustomTargetEditorModel model = editorWithMask();
    model.chooseShape(CustomZoneShape::rectangle);
    model.begin();
    EXPECT_TRUE(model.drawing());
    EXPECT_EQ(model.hintText(), "Przeciągnij po obrazie, aby zaznaczyć strefę.");
    // Dragged from the lower right to the upper left, so the start point holds the larger values
    // and the model has to swap them into left 0.2, top 0.3, right 0.6, bottom 0.7.
    model.dragBegin({0.6, 0.7});
    model.dragTo({0.2, 0.3});
    // While dragging, the zone shows as provisional, its corners ordered.
    ASSERT_TRUE(model.provisionalZone());
    EXPECT_EQ(model.provisionalZone()->bounds, (CustomZoneBounds{0.2, 0.3, 0.6, 0.7}));
    // Read after the moves, so the increase checked below can come only from finishing the drag.
    const int revision = model.revision();
    model.dragEnd();

    ASSERT_EQ(model.zones().size(), 1);
    const CustomTargetZone &zone = model.zones()[0];
    EXPECT_EQ(zone.name, "Strefa 1");
    EXPECT_EQ(zone.shape, CustomZoneShape::rectangle);
    // A new zone starts as a scoring zone worth 5 points.
    EXPECT_EQ(zone.role, CustomZoneRole::score);
    EXPECT_EQ(zone.points, 5);
    EXPECT_EQ(zone.bounds, (CustomZoneBounds{0.2, 0.3, 0.6, 0.7}));
    EXPECT_EQ(model.selectedZone(), 0);
    EXPECT_GT(model.revision(), revision);
    EXPECT_FALSE(model.drawing());
    EXPECT_FALSE(model.provisionalZone());
    // The text fields follow the new selection, so the zone can be edited straight away.
    EXPECT_EQ(model.zoneNameText(), "Strefa 1");
    EXPECT_EQ(model.zonePointsText(), "5");

    // The next one is numbered after it.
    drawRectangle(model, 0.1, 0.1, 0.2, 0.2);
    EXPECT_EQ(model.zones()[1].name, "Strefa 2");
    EXPECT_EQ(model.selectedZone(), 1);
}

TEST(CustomTargetEditorModel, aRectangleOnly0004WideIsNotMadeAndANewDragCanFollow)
{
    CustomTargetEditorModel model = editorWithMask();
    model.chooseShape(CustomZoneShape::rectangle);
    model.begin();
    // The height of 0.4 is ample, so the width of 0.004 alone makes the model refuse the zone.
    drag(model, {0.5, 0.2}, {0.504, 0.6});
    EXPECT_TRUE(model.zones().isEmpty());
    // A refused drag leaves drawing mode on and clears both end points, which is why the next drag
    // works without another begin().
    EXPECT_TRUE(model.drawing());
    EXPECT_FALSE(model.dragStart());
    EXPECT_FALSE(model.dragCurrent());

    // A width of 0.005 is enough, so the smallest accepted side lies above 0.004 and not above
    // 0.005.
    drag(model, {0.5, 0.2}, {0.505, 0.6});
    EXPECT_EQ(model.zones().size(), 1);
    EXPECT_FALSE(model.drawing());
}

TEST(CustomTargetEditorModel, aPolygonTakes32CornersAndClosesFromThree)
{
    CustomTargetEditorModel model = editorWithMask();
    model.chooseShape(CustomZoneShape::polygon);
    model.begin();
    EXPECT_EQ(model.hintText(), "Klikaj kolejne wierzchołki, potem zamknij wielokąt.");
    model.press({0.1, 0.1});
    model.press({0.5, 0.1});
    EXPECT_FALSE(model.canClosePolygon());
    // Closing with two corners does nothing: no zone appears and the corners stay for the presses
    // below.
    model.closePolygon();
    EXPECT_TRUE(model.zones().isEmpty());
    // Drags draw nothing while drawing a polygon.
    drag(model, {0.2, 0.2}, {0.8, 0.8});
    // Still the two pressed corners, so the drag added none.
    EXPECT_EQ(model.polygon().size(), 2);

    // Adds 38 presses to the two corners, 40 in all. The first 32 are kept and the last 8 ignored.
    // The alternating y keeps neighbouring corners apart.
    for (int i = 2; i < 40; ++i)
        model.press({0.1 + i * 0.02, 0.5 + (i % 2) * 0.1});
    EXPECT_EQ(model.polygon().size(), CustomTargetEditorModel::maxPolygonPoints);
    EXPECT_TRUE(model.canClosePolygon());
    // Copied before closing, because closing empties the model's own list.
    const QList<QPointF> corners = model.polygon();
    model.closePolygon();
    ASSERT_EQ(model.zones().size(), 1);
    EXPECT_EQ(model.zones()[0].shape, CustomZoneShape::polygon);
    EXPECT_EQ(model.zones()[0].vertices, corners);
    // The bounds of a polygon are derived from its corners and have to match them.
    EXPECT_EQ(model.zones()[0].bounds, CustomTargetZone::polygonBounds(corners));
    EXPECT_TRUE(model.polygon().isEmpty());
    EXPECT_FALSE(model.drawing());
}

TEST(CustomTargetEditorModel, choosingAShapeClearsWhatWasBeingDrawnButStaysInDrawingMode)
{
    CustomTargetEditorModel model = editorWithMask();
    model.chooseShape(CustomZoneShape::polygon);
    model.begin();
    model.press({0.1, 0.1});
    model.chooseShape(CustomZoneShape::rectangle);
    EXPECT_TRUE(model.polygon().isEmpty());
    // Only the unfinished corners are dropped; leaving drawing mode takes cancelDrawing() or a
    // finished zone.
    EXPECT_TRUE(model.drawing());
    model.cancelDrawing();
    EXPECT_FALSE(model.drawing());
}

TEST(CustomTargetEditorModel, degeneratePolygonsAreRefusedByTheSave)
{
    const QList<QList<QPointF>> polygons = {
        {{0.1, 0.1}, {0.3, 0.3}, {0.5, 0.5}},             // on one line
        {{0.1, 0.1}, {0.1, 0.1}, {0.5, 0.2}, {0.3, 0.6}}, // two equal corners in a row
    };
    for (const QList<QPointF> &corners : polygons) {
        CustomTargetEditorModel model = editorWithMask();
        model.chooseShape(CustomZoneShape::polygon);
        model.begin();
        for (const QPointF &corner : corners)
            model.press(corner);
        // Closing looks at the number of corners and not at their layout, so both polygons become
        // zones and are refused later, by the save.
        model.closePolygon();
        ASSERT_EQ(model.zones().size(), 1);
        EXPECT_FALSE(model.save());
        // The refusal is reported as the general error, with the text that the zone type itself
        // supplies for a bad format.
        EXPECT_EQ(model.error(), CustomTargetZone::formatErrorText());
    }
}

TEST(CustomTargetEditorModel, aRedrawKeepsNameRolePointsAndPlaceAndTakesTheCurrentShape)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    drawRectangle(model, 0.5, 0.5, 0.7, 0.7);
    // The second rectangle is selected after drawing, so the first has to be chosen explicitly.
    model.selectZone(0);
    model.setZoneNameText(QStringLiteral("Głowa"));
    model.setZoneRole(CustomZoneRole::noShoot);
    // The points come after the role, because setting the role puts its default in place: no-shoot
    // would turn the -20 back into -10.
    model.setZonePointsText(QStringLiteral("-20"));

    EXPECT_TRUE(model.canRedraw());
    model.chooseShape(CustomZoneShape::ellipse);
    // The argument true aims the drawing at the selected zone, whose index is kept in redrawIndex
    // until the drag ends.
    model.begin(true);
    EXPECT_EQ(model.redrawIndex(), 0);
    // While one redraw is running, another cannot be started.
    EXPECT_FALSE(model.canRedraw());
    drag(model, {0.2, 0.2}, {0.4, 0.5});

    ASSERT_EQ(model.zones().size(), 2);
    const CustomTargetZone &zone = model.zones()[0];
    EXPECT_EQ(zone.name, "Głowa");
    EXPECT_EQ(zone.role, CustomZoneRole::noShoot);
    EXPECT_EQ(zone.points, -20);
    EXPECT_EQ(zone.shape, CustomZoneShape::ellipse);
    EXPECT_EQ(zone.bounds, (CustomZoneBounds{0.2, 0.2, 0.4, 0.5}));
    EXPECT_EQ(model.selectedZone(), 0);
    // The neighbouring zone keeps its bounds, so the redraw touched index 0 alone.
    EXPECT_EQ(model.zones()[1].bounds, (CustomZoneBounds{0.5, 0.5, 0.7, 0.7}));
}

TEST(CustomTargetEditorModel, aRedrawWhoseZoneWasRemovedComesInAsANewZone)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    drawRectangle(model, 0.5, 0.5, 0.7, 0.7);
    model.selectZone(1);
    model.begin(true);
    // Takes away the zone the running redraw points at. The drag must not overwrite the remaining
    // zone, so its result is appended: two zones, then one, then two again.
    model.removeSelectedZone();
    drag(model, {0.6, 0.6}, {0.9, 0.9});
    ASSERT_EQ(model.zones().size(), 2);
    EXPECT_EQ(model.zones()[0].bounds, (CustomZoneBounds{0.1, 0.1, 0.3, 0.3}));
    EXPECT_EQ(model.zones()[1].bounds, (CustomZoneBounds{0.6, 0.6, 0.9, 0.9}));
}

TEST(CustomTargetEditorModel, with64ZonesNoneCanBeAddedButARedrawStillWorks)
{
    CustomTargetEditorModel model = editorWithMask();
    // All the rectangles are identical, which the model accepts: zones may overlap completely.
    for (int i = 0; i < CustomTargetEditorModel::maxZones; ++i)
        drawRectangle(model, 0.1, 0.1, 0.2, 0.2);
    ASSERT_EQ(model.zones().size(), 64);
    EXPECT_FALSE(model.canAddZone());
    // At the limit begin() is ignored, so a drag made now would draw no zone.
    model.begin();
    EXPECT_FALSE(model.drawing());

    model.selectZone(3);
    // A redraw replaces a zone in place, so the count stays at 64 and the limit does not apply.
    model.begin(true);
    drag(model, {0.4, 0.4}, {0.6, 0.6});
    EXPECT_EQ(model.zones().size(), 64);
    EXPECT_EQ(model.zones()[3].bounds, (CustomZoneBounds{0.4, 0.4, 0.6, 0.6}));
}

TEST(CustomTargetEditorModel, aZoneDraggedAgainstThePictureEdgeStopsThereWithoutChangingSize)
{
    CustomTargetEditorModel model = editorWithMask();
    model.chooseShape(CustomZoneShape::polygon);
    model.begin();
    // A triangle with its point downwards and bounds of 0.6 to 0.8 across and 0.5 to 0.75 down. It
    // has room for 0.2 to the right and 0.5 upwards.
    for (const QPointF corner : {QPointF(0.6, 0.5), QPointF(0.8, 0.5), QPointF(0.7, 0.75)})
        model.press(corner);
    model.closePolygon();

    // Started on the zone: moved up and to the right, further than there is room.
    model.dragBegin({0.7, 0.55});
    model.dragTo({0.9, 0.45});
    // The whole drag asks for +0.3 across and -0.55 down. The model limits it to +0.2 and -0.5, so
    // the zone stops at the right and top edges.
    model.dragTo({1.0, 0.0});
    model.dragEnd();
    const CustomTargetZone &zone = model.zones()[0];
    EXPECT_DOUBLE_EQ(zone.bounds.right, 1.0);
    EXPECT_DOUBLE_EQ(zone.bounds.top, 0.0);
    // The size comes from subtracting moved coordinates, so it is compared with a small tolerance
    // for rounding.
    EXPECT_NEAR(zone.bounds.right - zone.bounds.left, 0.2, 1e-12);
    EXPECT_NEAR(zone.bounds.bottom - zone.bounds.top, 0.25, 1e-12);
    // The corners move together with the bounds: the lowest one goes from (0.7, 0.75) to (0.9,
    // 0.25).
    EXPECT_NEAR(zone.vertices[2].x(), 0.9, 1e-12);
    EXPECT_NEAR(zone.vertices[2].y(), 0.25, 1e-12);
    // Ending the drag clears the anchor, so a later drag does not continue this move.
    EXPECT_FALSE(model.moveAnchor());

    // A drag that starts beside the selected zone moves nothing.
    const CustomTargetZone before = model.zones()[0];
    // The zone now fills the upper right corner, far from this start point, so the gesture has
    // nothing to pick up.
    model.dragBegin({0.1, 0.9});
    model.dragTo({0.3, 0.7});
    model.dragEnd();
    EXPECT_EQ(model.zones()[0], before);
}

TEST(CustomTargetEditorModel, thePreviewTellsWhatAPointWouldScore)
{
    // Zones: an obstacle over a no-shoot over a scoring zone, all on the left half; the right half is transparent.
    CustomTargetEditorModel model = editorWithMask();
    // Drawn in order of priority, since a new zone goes to the end of the list. The obstacle lies
    // wholly inside the no-shoot zone and would stay hidden if it came later.
    drawRectangle(model, 0.0, 0.0, 0.25, 0.25);
    model.setZoneNameText(QStringLiteral("Słup"));
    model.setZoneRole(CustomZoneRole::obstacle);
    drawRectangle(model, 0.0, 0.0, 0.5, 0.5);
    model.setZoneNameText(QStringLiteral("Zakładnik"));
    model.setZoneRole(CustomZoneRole::noShoot);
    // Spans the full width on purpose, so the cases can press inside a zone on the transparent
    // half.
    drawRectangle(model, 0.0, 0.5, 1.0, 0.75);
    model.setZoneNameText(QStringLiteral("Korpus"));
    model.setZonePointsText(QStringLiteral("8"));

    struct Case {
        const char *what;
        QPointF point;
        // The outside points set for the case; nullopt turns the miss switch on instead.
        std::optional<int> outside;
        QString text;
    };
    // The mask is checked before the zones, so (0.8, 0.6) misses inside "Korpus". The point (0.3,
    // 0.9) is opaque and below each zone, so the outside setting decides. At (1.0, 1.0), 1.0 × 4
    // would give index 4, past the last one, 3, so it has to be held to the last pixel.
    const Case cases[] = {
        {"obstacle", {0.1, 0.1}, 0, QStringLiteral("Słup: przeszkoda, 0 pkt")},
        {"no-shoot", {0.3, 0.3}, 0, QStringLiteral("Zakładnik: -10 pkt • NO-SHOOT")},
        {"scoring", {0.2, 0.6}, 0, QStringLiteral("Korpus: 8 pkt")},
        {"transparent inside a zone", {0.8, 0.6}, 0, QStringLiteral("MISS — przezroczyste otoczenie")},
        {"outside, counted", {0.3, 0.9}, 3, QStringLiteral("OBRZEŻE: 3 pkt")},
        {"outside, a miss", {0.3, 0.9}, std::nullopt, QStringLiteral("MISS — poza strefami")},
        {"bottom-right corner reads the last pixel", {1.0, 1.0}, 0, QStringLiteral("MISS — przezroczyste otoczenie")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, because the model is shared and would otherwise keep the setting
        // of the case before.
        model.setOutsideMiss(!c.outside);
        if (c.outside)
            model.setOutsidePointsText(QString::number(*c.outside));
        // Outside drawing mode a press tries a point instead of adding a corner.
        model.press(c.point);
        EXPECT_EQ(model.previewText(), c.text);
    }
}

TEST(CustomTargetEditorModel, rolesSetTheirDefaultPoints)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    model.setZoneRole(CustomZoneRole::obstacle);
    EXPECT_EQ(model.zones()[0].points, 0);
    // An obstacle carries no points of its own, which is what lets the dialog hide the field.
    EXPECT_FALSE(model.selectedZoneHasPoints());
    model.setZoneRole(CustomZoneRole::score);
    // Coming back from obstacle gives the role's default of 5, and the text field is refreshed
    // with it.
    EXPECT_EQ(model.zones()[0].points, 5);
    EXPECT_EQ(model.zonePointsText(), "5");
    model.setZoneRole(CustomZoneRole::noShoot);
    EXPECT_EQ(model.zones()[0].points, -10);
    // Text that is no value in range stays in the field and is not stored.
    model.setZonePointsText(QStringLiteral("-"));
    model.setZonePointsText(QStringLiteral("1001"));
    // Neither text replaced the -10 from the role change: "-" is not a number and 1001 is out of
    // range. The field still shows the last text typed.
    EXPECT_EQ(model.zones()[0].points, -10);
    EXPECT_EQ(model.zonePointsText(), "1001");
}

TEST(CustomTargetEditorModel, priorityButtonsMoveTheZoneAndSelectIt)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.2, 0.2);
    drawRectangle(model, 0.3, 0.3, 0.4, 0.4);
    drawRectangle(model, 0.5, 0.5, 0.6, 0.6);
    // The order goes from 1, 2, 3 to 1, 3, 2. The selection follows the moved zone to index 1.
    model.moveZoneUp(2);
    EXPECT_EQ(model.zones()[1].name, "Strefa 3");
    EXPECT_EQ(model.selectedZone(), 1);
    // The order goes from 1, 3, 2 to 3, 1, 2. Zone 1 was not selected before, so the button
    // selects the zone it moves.
    model.moveZoneDown(0);
    EXPECT_EQ(model.zones()[1].name, "Strefa 1");
    EXPECT_EQ(model.zones()[0].name, "Strefa 3");
    EXPECT_EQ(model.selectedZone(), 1);
    // Off the ends nothing moves.
    const QList<CustomTargetZone> before = model.zones();
    model.moveZoneUp(0);
    model.moveZoneDown(2);
    EXPECT_EQ(model.zones(), before);
    model.removeSelectedZone();
    EXPECT_EQ(model.zones().size(), 2);
    // Removing clears the selection and does not pass it on to a neighbour.
    EXPECT_EQ(model.selectedZone(), -1);
}

TEST(CustomTargetEditorModel, positiveNoShootPointsAreRefusedByTheFieldWhileSelectedAndByTheReaderOtherwise)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    model.setZoneRole(CustomZoneRole::noShoot);
    model.setZonePointsText(QStringLiteral("5"));
    // The value is in range, so it is stored at once; that it clashes with the no-shoot role is
    // found at the save.
    EXPECT_EQ(model.zones()[0].points, 5);

    EXPECT_FALSE(model.save());
    // The selected zone has its points on screen, so the error belongs to the field and the
    // general error stays empty.
    EXPECT_EQ(model.zonePointsError(), CustomTargetEditorModel::zonePointsInvalidText);
    EXPECT_FALSE(model.error());

    // Selects the new zone. The faulty one is then no longer in the fields, so the check of the
    // whole type finds it and reports through the general error.
    drawRectangle(model, 0.5, 0.5, 0.7, 0.7);
    EXPECT_FALSE(model.save());
    EXPECT_FALSE(model.zonePointsError());
    EXPECT_EQ(model.error(), QStringLiteral("Nieprawidłowa strefa tarczy."));
}

TEST(CustomTargetEditorModel, aClearedZoneNameIsRefusedByTheFieldWhileSelectedAndByTheReaderOtherwise)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    // Two spaces count as an empty name.
    model.setZoneNameText(QStringLiteral("  "));
    EXPECT_FALSE(model.save());
    EXPECT_EQ(model.zoneNameError(), CustomTargetEditorModel::zoneNameInvalidText);

    // Moves the selection away from the nameless zone, so the refusal changes from the field error
    // to the general one.
    drawRectangle(model, 0.5, 0.5, 0.7, 0.7);
    EXPECT_FALSE(model.save());
    EXPECT_EQ(model.error(), QStringLiteral("Nieprawidłowa strefa tarczy."));
}

TEST(CustomTargetEditorModel, aBadNameOrAMissingPictureKeepsTheEditorOpen)
{
    // Built without setMask, so a valid name alone is not enough to save.
    CustomTargetEditorModel withoutMask(pictureType());
    EXPECT_FALSE(withoutMask.save());
    EXPECT_EQ(withoutMask.error(), CustomTargetEditorModel::nameOrPictureMissingText);

    // Spaces only are blank after trimming, and 161 characters are one over the limit of 160. Both
    // give the same message as a missing picture.
    for (const QString &name : {QStringLiteral("   "), QString(161, QLatin1Char('x'))}) {
        CustomTargetEditorModel model = editorWithMask();
        model.setName(name);
        EXPECT_FALSE(model.save());
        EXPECT_EQ(model.error(), CustomTargetEditorModel::nameOrPictureMissingText);
    }

    CustomTargetEditorModel outside = editorWithMask();
    // A lone minus may stand in the field while typing, but it is not a number, so the save
    // refuses it under that field.
    outside.setOutsidePointsText(QStringLiteral("-"));
    EXPECT_FALSE(outside.save());
    EXPECT_EQ(outside.outsidePointsError(), CustomTargetEditorModel::outsidePointsInvalidText);
}

TEST(CustomTargetEditorModel, theSavedTypeCarriesTheZonesAsRulesAndHitboxes)
{
    CustomTargetEditorModel model = editorWithMask();
    drawRectangle(model, 0.1, 0.1, 0.3, 0.3);
    model.setZoneNameText(QStringLiteral("A"));
    drawRectangle(model, 0.5, 0.5, 0.7, 0.7);
    model.setZoneNameText(QStringLiteral("Słup"));
    // An obstacle has no points, so its hitbox text below reads "przeszkoda" where the scoring
    // zone shows "5 pkt".
    model.setZoneRole(CustomZoneRole::obstacle);
    model.setName(QStringLiteral("  Dzik strefowy "));
    // Saved as outside points of nullopt, as checked below.
    model.setOutsideMiss(true);
    model.setHits(4);
    // A hidden hit count keeps its value and is saved.
    model.setAction(CustomHitAction::keep);

    const std::optional<TargetTypeDefinition> saved = model.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Dzik strefowy");
    EXPECT_EQ(saved->description, "opis");
    EXPECT_EQ(saved->dimensions, "wymiary");
    EXPECT_EQ(saved->kind, TargetKind::customImage);
    // The number in the text is the count of zones, here 2.
    EXPECT_EQ(saved->scoringModel, "Własne strefy: 2; priorytet od góry listy");
    EXPECT_EQ(saved->hitboxes,
              (QList<TargetHitboxDefinition>{{QStringLiteral("A"), QStringLiteral("Punktowana"), QStringLiteral("5 pkt")},
                                             {QStringLiteral("Słup"), QStringLiteral("Przeszkoda"),
                                              QStringLiteral("przeszkoda")}}));
    EXPECT_EQ(saved->imageSource, "/obrazy/dzik.png");
    // The picture is a file path and not a bundled asset, and the saved type has to say so.
    EXPECT_FALSE(saved->isAsset);
    ASSERT_TRUE(saved->customRules);
    EXPECT_EQ(saved->customRules->zones, model.zones());
    EXPECT_EQ(saved->customRules->outsidePoints, std::nullopt);
    EXPECT_EQ(saved->customRules->onHit, CustomHitAction::keep);
    EXPECT_EQ(saved->customRules->hitsToHide, 4);
}

} // namespace
} // namespace velkor
