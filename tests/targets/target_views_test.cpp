/*
 * Renders the target views off screen and checks sizes, stands, markers and single pixels. Most
 * tests build a view, give it a box with placeBox(), draw it with renderOnTransparent() and then
 * compare colours at chosen points or count matching pixels. A view can be larger than its box,
 * because stands, shadows and hit markers reach past the edges, so positions are worked out from
 * the box. The fixture keeps the projection palette off; the last test turns it on to check the
 * recolouring. Several tests also save a screenshot for viewing.
 */
#include "targets/active_target_view.h"

#include "calibration/training_projection_palette_view.h"
#include "support/test_environment.h"
#include "target_view_fixtures.h"
#include "targets/boar_walk_sprite_target_view.h"
#include "targets/distance_badge_view.h"
#include "targets/hit_marker_view.h"
#include "targets/moving_object_view.h"
#include "targets/picture_target_views.h"
#include "targets/stage_background_image_view.h"
#include "support/wait_limits.h"

#include <QPainter>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

// Takes the palette switch from PaletteOff. With the palette on, the pixel checks below would meet
// recoloured values instead of the painters' own colours.
class TargetViews : public PaletteOff {};

} // namespace

// Draws a contact sheet to look at and has no checks of its own, so a badly drawn kind doesn't
// fail here.
TEST_F(TargetViews, screenshotSheetOfEveryKind)
{
    constexpr int cell = 300;
    constexpr int columns = 5;
    // Rounds up: 19 kinds in 5 columns give (19 + 4) / 5 = 4 rows, the last one with an empty
    // cell.
    const int rows = (targetKindCount + columns - 1) / columns;
    QImage sheet(columns * cell, rows * (cell + 24), QImage::Format_RGBA8888);
    sheet.fill(QColor(0x22, 0x2e, 0x35));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    int index = 0;
    for (const TargetKind kind : allTargetKinds()) {
        ActiveTarget target(targetTypeOf(kind), gongOf(10), true);
        // Cells fill row by row. Index 7 falls in column 2 of row 1, at (600, 324), where 324 is
        // the cell plus its 24-pixel caption.
        const QPoint origin((index % columns) * cell, (index / columns) * (cell + 24));
        const QSizeF box = target.box();
        // A photo zone has an empty box, which would mean dividing by zero in the scale. Its
        // caption is still drawn and its cell still counted.
        if (!box.isEmpty()) {
            // The larger vertical allowance leaves room for a stand. An IPSC box of 229 by 290 is
            // scaled by 210 / 290, about 0.72, to 166 by 210; its feet at 1.28 of the height then
            // end near 279, inside the 300-pixel cell.
            const double scale = std::min((cell - 40) / box.width(), (cell - 90) / box.height());
            target.placeBox(QRectF(20, 10, box.width() * scale, box.height() * scale));
            const QImage image = renderOnTransparent(target);
            // The view's own position is added because an overhang can start it left of or above
            // the box.
            painter.drawImage(origin + target.pos(), image);
        }
        painter.drawText(QRect(origin.x(), origin.y() + cell, cell, 24), Qt::AlignCenter,
                         QString::fromLatin1(targetKindName(kind).data()));
        ++index;
    }
    painter.end();
    saveScreenshot(sheet, QStringLiteral("target_kinds_sheet"));
}

namespace {

// The path is returned even if saving failed, as the failed expectation doesn't stop the test.
// Reusing a name overwrites the earlier file.
QString writePng(const QString &name, const QImage &image)
{
    const QString path = testHome() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

int countPixels(const QImage &image, const std::function<bool(QColor)> &test, QRect area = {})
{
    // A default QRect means the whole image. Other areas are cut to the image, so no pixel is read
    // outside it, and an area fully outside counts 0.
    const QRect rect = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    // QRect's bottom and right are the last pixels inside it, hence the <= in both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

bool transparent(const QImage &image)
{
    // A single pixel with some alpha is enough to make this false.
    return countPixels(image, [](QColor c) { return c.alpha() > 0; }) == 0;
}

} // namespace

TEST_F(TargetViews, eachKindHasItsBoxAndOnlyMountedPaperTargetsStand)
{
    struct Case {
        TargetKind kind;
        QSizeF box;
        bool stands;
    };
    const Case cases[] = {
        {TargetKind::ipsc, {228.94736842105263, 290}, true},
        {TargetKind::idpa, {170.9349593495935, 290}, true},
        {TargetKind::precisionRings, {260, 260}, true},
        {TargetKind::ts2, {260, 260}, true},
        {TargetKind::ts9Francuz, {255, 300}, true},
        {TargetKind::steel, {210, 290}, false},
        {TargetKind::steelPlate, {170, 250}, false},
        {TargetKind::noShoot, {188, 376}, false},
        {TargetKind::silhouette, {188, 346}, false},
        {TargetKind::humanKnifeKneeling, {330, 264}, false},
        {TargetKind::noShootSenior, {188, 346}, false},
        {TargetKind::obstacle, {230, 260}, false},
        {TargetKind::photoZone, {0, 0}, false},
        {TargetKind::boarCutout, {420, 238}, false},
        {TargetKind::boarPseudo3d, {420, 238}, false},
        {TargetKind::vehicleSide, {520, 285}, false},
        {TargetKind::vehicleFront, {340, 260}, false},
        {TargetKind::boarWalkSprite, {420, 210}, false},
        {TargetKind::customImage, {220, 220}, false}, // no picture chosen
    };
    // Keeps the table complete: a newly added kind stops the test here until it gets its own row.
    ASSERT_EQ(std::size(cases), std::size_t(targetKindCount));
    for (const Case &c : cases) {
        SCOPED_TRACE(targetKindName(c.kind).data());
        // The last argument asks for a stand. The pair shows that asking is not enough: steel,
        // cut-outs and pictures refuse it, and a paper target draws none unless asked.
        ActiveTarget standing(targetTypeOf(c.kind), gongOf(8), true);
        ActiveTarget bare(targetTypeOf(c.kind), gongOf(8), false);
        EXPECT_EQ(standing.box(), c.box);
        EXPECT_EQ(standing.drawsStand(), c.stands);
        EXPECT_FALSE(bare.drawsStand());
        EXPECT_EQ(bare.overhang().bottom() > 0, c.kind == TargetKind::ts9Francuz); // its drop shadow
        // The feet reach 0.28 of the box height below it, for IPSC 0.28 * 290 = 81.2 units, so the
        // reserved space has to be larger than that.
        if (c.stands)
            EXPECT_GT(standing.overhang().bottom(), 0.28 * c.box.height());
        EXPECT_EQ(standing.content() == nullptr, c.kind == TargetKind::photoZone);
    }
}

TEST_F(TargetViews, standFeetStandOnTheGroundBelowTheBox)
{
    ActiveTarget target(targetTypeOf(TargetKind::ipsc), gongOf(8), true);
    const QSizeF box = target.box();
    target.placeBox(QRectF(QPointF(0, 0), box));
    EXPECT_GT(target.height(), 1.28 * box.height());
    const QImage image = renderOnTransparent(target);
    for (const double side : {-1.0, 1.0}) {
        // For the 228.9 by 290 box the feet are sampled at x = 41 and x = 187, that is 114.5 minus
        // and plus 73.3, and at y = 371.
        const QPoint foot(int(box.width() / 2 + side * 0.32 * box.width()), int(1.28 * box.height()));
        EXPECT_TRUE(colorNear(image.pixelColor(foot), QColor::fromRgba(0xFF3B4545), 8))
            << image.pixelColor(foot).name().toStdString();
    }
    // Without the stand nothing is drawn below the box.
    ActiveTarget bare(targetTypeOf(TargetKind::ipsc), gongOf(8), false);
    bare.placeBox(QRectF(QPointF(0, 0), box));
    // The view's height equals the box height, so no space is reserved below the box either.
    EXPECT_EQ(bare.height(), 290);
    saveScreenshot(image, QStringLiteral("targets_ipsc_on_stand"));
}

TEST_F(TargetViews, hostPlacementScalesTheBox)
{
    QWidget host;
    host.resize(600, 600);
    // The host owns the target as its Qt parent and deletes it when it goes out of scope.
    auto *target = new ActiveTarget(targetTypeOf(TargetKind::precisionRings), gongOf(8), false, &host);
    target->placeBox(QRectF(100, 50, 130, 130)); // half the natural size
    // With neither stand nor shadow the view's geometry is exactly the placed box.
    EXPECT_EQ(target->geometry(), QRect(100, 50, 130, 130));
    const QImage image = renderOnTransparent(host);
    // The black aiming mark (radius 25 pixels here) about the placed centre, off the axes where numbers stand.
    EXPECT_TRUE(colorNear(image.pixelColor(165 + 12, 115 + 12), QColor::fromRgba(0xFF242722), 6));
    // The centre is at (165, 115). An offset of 12 on both axes is 17 pixels away, inside the
    // 25-pixel mark; 22 on both axes is 31 pixels away, outside it.
    EXPECT_FALSE(colorNear(image.pixelColor(165 + 22, 115 + 22), QColor::fromRgba(0xFF242722), 30));
    // Two pixels left of the box the host stays transparent, so the target draws nothing there.
    EXPECT_EQ(image.pixelColor(98, 115).alpha(), 0);
}

TEST_F(TargetViews, photoZoneDrawsNothing)
{
    ActiveTarget target(targetTypeOf(TargetKind::photoZone), gongOf(8), true);
    EXPECT_EQ(target.content(), nullptr);
    EXPECT_TRUE(target.box().isEmpty());
    // The box is empty, so the view gets a size by hand; this gives the transparency check real
    // pixels to look at.
    target.resize(100, 100);
    EXPECT_TRUE(transparent(renderOnTransparent(target)));
}

TEST_F(TargetViews, customImageShowsItsPictureABrokenSymbolOrNothing)
{
    // The picture is 4:3 like the 320 by 240 box, so it fills the box right up to the corners
    // sampled below.
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(20, 160, 60));
    const QString good = writePng(QStringLiteral("custom-good.png"), picture);
    const QColor accent = QColor::fromRgba(0xFFD4A23E);

    ActiveTarget shown(targetTypeOf(TargetKind::customImage, good), gongOf(8), false);
    EXPECT_EQ(shown.box(), QSizeF(320, 240));
    const QImage shownImage = renderOnTransparent(shown);
    EXPECT_TRUE(colorNear(shownImage.pixelColor(5, 5), QColor(20, 160, 60), 2));
    EXPECT_TRUE(colorNear(shownImage.pixelColor(314, 234), QColor(20, 160, 60), 2));

    ActiveTarget broken(targetTypeOf(TargetKind::customImage, testHome() + "/missing.png"), gongOf(8), false);
    // The box is the same as for a readable picture: having a path decides the size, not whether
    // the file loads.
    EXPECT_EQ(broken.box(), QSizeF(320, 240));
    auto *brokenView = qobject_cast<CustomImageTarget *>(broken.content());
    ASSERT_NE(brokenView, nullptr);
    EXPECT_TRUE(brokenView->showsBrokenImage());
    const QImage brokenImage = renderOnTransparent(broken);
    const auto isAccent = [&](QColor c) { return colorNear(c, accent, 10); };
    // The symbol's square starts at (320 - 48) / 2 = 136 and (240 - 48) / 2 = 96. The next check
    // wants the band above it free of the accent colour, so a symbol stretched over the box would
    // fail.
    EXPECT_GT(countPixels(brokenImage, isAccent, QRect(136, 96, 48, 48)), 100);
    EXPECT_EQ(countPixels(brokenImage, isAccent, QRect(0, 0, 320, 90)), 0); // 48 units, centred

    // A path of spaces counts as no picture, just like an absent one: the box is 220 by 220 and no
    // broken symbol appears.
    for (const std::optional<QString> &blank : {std::optional<QString>(), std::optional<QString>(QStringLiteral("   "))}) {
        ActiveTarget empty(targetTypeOf(TargetKind::customImage, blank), gongOf(8), false);
        EXPECT_EQ(empty.box(), QSizeF(220, 220));
        EXPECT_FALSE(qobject_cast<CustomImageTarget *>(empty.content())->showsBrokenImage());
        EXPECT_TRUE(transparent(renderOnTransparent(empty)));
    }
}

TEST_F(TargetViews, ts9FallsBackToItsPainterWithoutThePicture)
{
    Ts9FrancuzTarget real;
    EXPECT_FALSE(real.usesFallback());
    // The second argument replaces the picture's asset path, so the missing file sends the view to
    // its painter.
    Ts9FrancuzTarget fallback(nullptr, QStringLiteral("assets/images/targets/not-there.png"));
    EXPECT_TRUE(fallback.usesFallback());
    // Placed at the natural size, so one unit is one pixel in the samples below.
    fallback.placeBox(QRectF(0, 0, 255, 300));
    const QImage image = renderOnTransparent(fallback);
    EXPECT_TRUE(colorNear(image.pixelColor(127, 12), QColor::fromRgba(0xFF151515), 3));
    // The real sheet casts its shadow past the box's right and bottom edges.
    real.placeBox(QRectF(0, 0, 255, 300));
    const QImage shadowed = renderOnTransparent(real);
    // The box ends at x = 255 and y = 300, so both samples lie two pixels past an edge. They are
    // inside the image because the view is made larger than its box for the shadow.
    EXPECT_GT(shadowed.pixelColor(257, 150).alpha(), 0);
    EXPECT_GT(shadowed.pixelColor(127, 302).alpha(), 0);
}

TEST_F(TargetViews, walkingBoarStepsThroughItsFourFramesAndBack)
{
    // A sheet of four 2:1 frames in four colours.
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
    // Four frames of 40 by 20 side by side, the same 2:1 shape as the 420 by 210 box.
    QImage sheet(160, 20, QImage::Format_ARGB32);
    for (int frame = 0; frame < 4; ++frame) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x)
                sheet.setPixelColor(frame * 40 + x, y, colours[frame]);
        }
    }
    BoarWalkSpriteTarget boar(nullptr, writePng(QStringLiteral("walk.png"), sheet));
    boar.placeBox(QRectF(0, 0, 420, 210));
    EXPECT_EQ(boar.frameTimer()->interval(), 170);
    // The timer rests until the view is shown, so the loop below can step the frames by hand
    // without a tick coming in between.
    EXPECT_FALSE(boar.frameTimer()->isActive());

    // Five looks 170 ms apart: frames 0, 1, 2, 3 and 0 again after 680 ms.
    std::vector<int> frames;
    // The frame is read and rendered before it is advanced, so the list starts with frame 0 and
    // its fifth entry shows the wrap from 3 back to 0.
    for (int tick = 0; tick <= 4; ++tick) {
        frames.push_back(boar.frame());
        EXPECT_TRUE(colorNear(renderOnTransparent(boar).pixelColor(210, 60), colours[boar.frame()], 6)) << tick;
        boar.advanceFrame();
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));

    // Shown, the timer walks the frames by itself.
    boar.show();
    EXPECT_TRUE(boar.frameTimer()->isActive());
    // The starting frame is read instead of assumed, since the loop has already moved past frame
    // 0. One change within the limit is enough, so a slow machine doesn't fail the test.
    const int shownAt = boar.frame();
    EXPECT_TRUE(test::waitFor([&] { return boar.frame() != shownAt; }, 5000));
}

TEST_F(TargetViews, movingObjectCarriesItsMarkersOverItsEdges)
{
    // The numbers below rely on this entry being the person, hence the assertion on its kind.
    const MovingObjectDefinition person = MovingObjectDefinition::catalogue().at(0);
    ASSERT_EQ(person.kind, MovingObjectKind::trainingPerson);
    ShotRow centre;
    centre.attachment = ShotAttachment::movingObject;
    centre.localPoint = QPointF(0.5, 0.5);
    ShotRow corner = centre;
    corner.localPoint = QPointF(1.0, 0.0);

    // The marker is centred on the local point: 0.5 * 150 - 15 = 60 and 0.5 * 300 - 15 = 135 for a
    // 30-pixel marker.
    EXPECT_EQ(MovingObject::markerRect(centre, QSizeF(150, 300), 30), QRectF(60, 135, 30, 30));

    MovingObject object(person, 30, {centre, corner});
    object.placeBox(QRectF(15, 15, 150, 300));
    const QPointF boxOrigin = object.boxRect().topLeft();
    ASSERT_EQ(object.markers().size(), 2);
    // Marker geometry is in the view's coordinates, and the view is wider than its box to hold
    // markers on the edges. Subtracting the box's origin makes the result comparable with
    // markerRect().
    EXPECT_EQ(QPointF(object.markers()[0]->geometry().topLeft()) - boxOrigin, QPointF(60, 135));

    // The corner marker is whole: its black hole sits on the box's corner and its glow reaches past it.
    const QImage image = renderOnTransparent(object);
    const QPoint cornerPoint = (boxOrigin + QPointF(150, 0)).toPoint();
    EXPECT_LT(image.pixelColor(cornerPoint).lightness(), 40);
    // Ten pixels right and up is outside the box but about 14 from the marker's centre, within its
    // radius of 15. A marker clipped at the box would leave this pixel transparent.
    EXPECT_GT(image.pixelColor(cornerPoint + QPoint(10, -10)).alpha(), 0);
    saveScreenshot(image, QStringLiteral("targets_moving_person_with_markers"));
}

TEST_F(TargetViews, movingObjectsOfEveryKind)
{
    QImage sheet(760, 340, QImage::Format_RGBA8888);
    sheet.fill(QColor(0x44, 0x55, 0x4a));
    QPainter painter(&sheet);
    int x = 10;
    for (const MovingObjectDefinition &definition : MovingObjectDefinition::catalogue()) {
        ShotRow shot;
        shot.localPoint = QPointF(0.4, 0.55);
        MovingObject object(definition, 24, {shot});
        object.placeBox(QRectF(QPointF(12, 12), QSizeF(definition.width, definition.height) * 0.7));
        const QImage image = renderOnTransparent(object);
        // Each painter fills the middle of its box with its figure.
        EXPECT_EQ(image.pixelColor((object.boxRect().center() + QPointF(0, -8)).toPoint()).alpha(), 255)
            << definition.name.toStdString();
        painter.drawImage(x, 10, image);
        // Objects are laid side by side by their full rendered width, overhang included, so
        // neighbours don't overlap.
        x += image.width() + 10;
    }
    painter.end();
    saveScreenshot(sheet, QStringLiteral("targets_moving_objects"));
}

TEST_F(TargetViews, distanceBadgeShowsWholeMetresOnItsPlate)
{
    // Distances round to the nearest metre, so 25.4 gives 25 and 7.5 gives 8.
    EXPECT_EQ(DistanceBadge::distanceText(25.4), QStringLiteral("25 m"));
    EXPECT_EQ(DistanceBadge::distanceText(7.5), QStringLiteral("8 m"));
    DistanceBadge badge(DistanceBadge::distanceText(10));
    EXPECT_EQ(badge.size(), QSize(108, 32));
    const QImage image = renderOnTransparent(badge);
    // The plate is translucent, with alpha 0xCC. On a transparent backdrop nothing beneath it
    // mixes in, so its own colour can be compared.
    EXPECT_TRUE(colorNear(image.pixelColor(6, 16), QColor::fromRgba(0xCC071014), 3));
    EXPECT_GT(countPixels(image, [](QColor c) { return colorNear(c, QColor::fromRgba(0xFFD4A23E), 30); }), 20);
}

TEST_F(TargetViews, backgroundCoversItsViewOrSaysTheFileIsMissing)
{
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x)
            wide.setPixelColor(x, y, Qt::red);
    }
    StageBackground file;
    file.source = writePng(QStringLiteral("backdrop.png"), wide);
    StageBackgroundImage cover(file);
    // The view is square and the picture 2:1, so at full height 50 pixels are cut from either
    // side. View column 1 shows picture column 51, still blue, and column 98 shows column 148, in
    // the red half.
    cover.resize(100, 100);
    const QImage covered = renderOnTransparent(cover);
    EXPECT_EQ(covered.pixelColor(1, 50), QColor(Qt::blue)); // the picture's outer quarters are cropped
    EXPECT_EQ(covered.pixelColor(98, 50), QColor(Qt::red));
    EXPECT_EQ(covered.pixelColor(50, 1).alpha(), 255);

    StageBackground missing;
    missing.source = testHome() + QStringLiteral("/gone.png");
    StageBackgroundImage panel(missing);
    panel.resize(320, 180);
    EXPECT_TRUE(panel.showsMissingFile());
    const QImage panelImage = renderOnTransparent(panel);
    EXPECT_EQ(panelImage.pixelColor(3, 3), QColor::fromRgba(0xFF101820));
    // The message is looked for in a 20-pixel band about the middle of the 180-pixel panel.
    EXPECT_GT(countPixels(panelImage, [](QColor c) { return colorNear(c, QColor::fromRgba(0xFF91A3AD), 20); },
                          QRect(0, 80, 320, 20)),
              20);
    saveScreenshot(panelImage, QStringLiteral("targets_background_missing_file"));

    // A missing asset is treated differently from a missing file: the view stays empty and shows
    // no message.
    StageBackground asset;
    asset.isAsset = true;
    asset.source = QStringLiteral("assets/images/backgrounds/not-there.png");
    StageBackgroundImage empty(asset);
    empty.resize(50, 50);
    EXPECT_FALSE(empty.showsMissingFile());
    EXPECT_TRUE(transparent(renderOnTransparent(empty)));
}

TEST_F(TargetViews, targetsAreDrawnThroughTheProjectionPalette)
{
    ActiveTarget target(targetTypeOf(TargetKind::steelPlate), gongOf(8), false);
    target.placeBox(QRectF(0, 0, 170, 250));
    ASSERT_NE(target.palette(), nullptr);
    // Taken while the palette is off, this is the painter's own colour and the input for the
    // expected value below.
    const QColor plain = renderOnTransparent(target).pixelColor(85, 100);
    // The same view is reused, so the switch has to reach views that already exist. TearDown puts
    // the earlier setting back.
    CameraCalibration::instance().visuals().setPaletteEnabled(true);
    EXPECT_TRUE(target.palette()->recolouring());
    const QColor filtered = renderOnTransparent(target).pixelColor(85, 100);
    const QColor expected = ColorMatrixFilter(target.palette()->filter()).apply(plain);
    EXPECT_TRUE(colorNear(filtered, expected, 2)) << filtered.name().toStdString() << " " << expected.name().toStdString();
    // Guards the check above, which would also pass if the filter left the colour unchanged.
    EXPECT_FALSE(colorNear(filtered, plain, 10));
}
