#include "animated_drills/drill_environment_painter.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_targets_painter.h"
#include "sport_scenes/sport_targets_painter.h"
#include "targets/paper_target_painter.h"
#include "targets/target_materials.h"

#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::colorNear;
using test::saveScreenshot;

const QSizeF screenSize(1920, 1080);

QImage paintWith(ScenePainter &painter, QSizeF size = screenSize)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

std::unique_ptr<DrillModel> startedDrill(DrillKind kind)
{
    DrillSettings settings;
    settings.random = false;
    settings.voice = false;
    auto model = std::make_unique<DrillModel>(kind, settings, nullptr, 5);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    return model;
}

QRgb at(const QImage &image, QPointF point)
{
    return image.pixel(point.toPoint());
}

int brightness(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

TEST(DrillTargetsPainter, theShutterSlidesDownOverAHitPlateThenShowsItsDot)
{
    auto model = startedDrill(DrillKind::biathlon);
    model->advance(screenSize, 0.5);
    const QPointF c = model->center(2, screenSize);
    const double r = model->radius(screenSize);
    ASSERT_EQ(model->shoot(c, screenSize), 2);
    DrillTargetsPainter painter(*model);

    // 0.1 s on, h = 0.1886: the shutter's lower edge stands 0.62 r above the centre.
    model->advance(screenSize, 0.1);
    QImage image = paintWith(painter);
    EXPECT_GT(brightness(at(image, c - QPointF(0, 0.8 * r))), 150) << "the shutter's lower part";
    EXPECT_LT(brightness(at(image, c - QPointF(0, 0.45 * r))), 60) << "still the black plate";
    EXPECT_LT(brightness(at(image, c + QPointF(0, 0.5 * r))), 60);
    saveScreenshot(image, QStringLiteral("drill_biathlon_shutter_0.1s"));

    // Just before 0.36 s the plate is almost covered and has no dot yet; from 0.36 s the dot marks it.
    model->advance(screenSize, 0.25);
    image = paintWith(painter);
    EXPECT_GT(brightness(at(image, c + QPointF(0, 0.5 * r))), 150);
    EXPECT_GT(brightness(at(image, c)), 150) << "no dot before the shutter has landed";
    model->advance(screenSize, 0.011);
    image = paintWith(painter);
    EXPECT_TRUE(colorNear(QColor(at(image, c)), QColor(0xFF7A8086), 12)) << "the centre dot";
    EXPECT_GT(brightness(at(image, c + QPointF(0, 0.5 * r))), 150);
}

// The pixels of an upright bar's body across the columns it fully covers, at row `y`: the same at two rows where
// it lies on top, different where something else lies over it.
std::vector<QRgb> barRow(const QImage &image, double x, double width, int y)
{
    std::vector<QRgb> row;
    for (int column = int(std::ceil(x - width / 2)); column + 1 <= int(std::floor(x + width / 2)); ++column)
        row.push_back(image.pixel(column, y));
    return row;
}

// Where parts meet, the later one lies on top: the tunnel's hanger rod over the trolley it hangs from, the
// biathlon's legs over the board's shadow. Each shows alike where it crosses the other and where it stands alone.
TEST(DrillTargetsPainter, theHangerRodLiesOverTheTrolleyAndTheLegsOverTheBoardsShadow)
{
    DrillSettings settings;
    settings.random = false;
    settings.snow = false;
    {
        SCOPED_TRACE("tunnel");
        DrillModel tunnel(DrillKind::tunnel, settings, nullptr, 5);
        tunnel.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        DrillTargetsPainter painter(tunnel);
        const QImage image = paintWith(painter);
        saveScreenshot(image, QStringLiteral("drill_tunnel_hanger"));
        const QRectF paper = tunnel.paperRect(screenSize);
        const double b = paper.height() / 250;
        const double cx = tunnel.center(0, screenSize).x();
        const double trolley = screenSize.height() * (0.43 - 0.47 * tunnel.perspective());
        const double anchor = paper.top() - 0.2 * paper.height();
        ASSERT_LT(trolley + 8 * b + 20, anchor) << "the rod runs clear below the trolley";
        const double rod = std::max(4 * b, 1.5);
        const std::vector<QRgb> onTheBody = barRow(image, cx, rod, int(trolley + 4 * b));
        ASSERT_GE(onTheBody.size(), 2u);
        EXPECT_EQ(onTheBody, barRow(image, cx, rod, int((trolley + 8 * b + anchor) / 2)));
    }
    {
        SCOPED_TRACE("biathlon");
        DrillModel biathlon(DrillKind::biathlon, settings, nullptr, 5);
        biathlon.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        DrillTargetsPainter painter(biathlon);
        const QImage image = paintWith(painter);
        const double r = biathlon.radius(screenSize);
        const QPointF middle = biathlon.center(2, screenSize);
        const double bottom = middle.y() + 1.7 * r;
        const double leg = std::max(0.18 * r, 3.0);
        for (const double x : {middle.x() - 6 * r, middle.x() + 6 * r}) {
            // The board's shadow reaches 0.18 r + three sigmas of 0.25 r below it; the foot's shadow rises
            // 0.14 r and its blur above 2 r.
            const std::vector<QRgb> inTheShadow = barRow(image, x, leg, int(bottom + 0.15 * r));
            ASSERT_GE(inTheShadow.size(), 2u);
            EXPECT_EQ(inTheShadow, barRow(image, x, leg, int(bottom + 1.2 * r))) << x;
        }
    }
}

// The host leaves the layer as it is at rest only while nothing of it moves on the clock itself: the scenery and a
// shutter sliding down.
TEST(DrillTargetsPainter, followsTheRunTimeOnlyWithoutSceneryOrASlidingShutter)
{
    struct Case {
        DrillKind kind;
        bool scenery;
        bool followsRunTimeOnly;
    };
    for (const Case c : {Case{DrillKind::tunnel, true, true}, Case{DrillKind::biathlon, true, false},
                         Case{DrillKind::biathlon, false, true}, Case{DrillKind::command, true, false},
                         Case{DrillKind::command, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 2 + int(c.scenery));
        auto model = startedDrill(c.kind);
        model->advance(screenSize, 0.5);
        EXPECT_EQ(DrillTargetsPainter(*model, c.scenery).followsRunTimeOnly(), c.followsRunTimeOnly);
    }

    auto model = startedDrill(DrillKind::biathlon);
    model->advance(screenSize, 0.5);
    const DrillTargetsPainter painter(*model, false);
    ASSERT_EQ(model->shoot(model->center(2, screenSize), screenSize), 2);
    model->advance(screenSize, 0.1);
    EXPECT_FALSE(painter.followsRunTimeOnly()) << "the shutter slides down";
    model->advance(screenSize, 0.5);
    EXPECT_TRUE(painter.followsRunTimeOnly()) << "the shutter has landed";
}

TEST(DrillTargetsPainter, markersFadeAndAreGoneAfterFourHundredFiftyMilliseconds)
{
    auto model = startedDrill(DrillKind::biathlon);
    model->advance(screenSize, 0.2);
    const QPointF miss(150, 150);
    ASSERT_EQ(model->shoot(miss, screenSize), std::nullopt);
    DrillTargetsPainter painter(*model);
    model->advance(screenSize, 0.2);
    const QPointF onRing = miss + QPointF(4 + 22 * 0.2, 0);
    const QRgb ring = at(paintWith(painter), onRing);
    EXPECT_GT(qAlpha(ring), 60);
    EXPECT_GT(qRed(ring), qBlue(ring)) << "a miss is light red";
    model->advance(screenSize, 0.26);
    EXPECT_EQ(paintWith(painter).pixel(onRing.toPoint() + QPoint(6, 0)), 0u);
    EXPECT_EQ(qAlpha(at(paintWith(painter), miss + QPointF(4 + 22 * 0.46, 0))), 0);
    EXPECT_EQ(model->markers().size(), 1u) << "kept a while longer by the model";
    model->advance(screenSize, 0.2);
    EXPECT_TRUE(model->markers().empty());
}

TEST(DrillTargetsPainter, theTunnelTargetAwaitingTheSignalStandsInItsLane)
{
    DrillSettings settings;
    settings.random = false;
    DrillModel model(DrillKind::tunnel, settings, nullptr, 5);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    DrillTargetsPainter painter(model);
    const QImage image = paintWith(painter);
    saveScreenshot(image, QStringLiteral("drill_tunnel_awaiting"));
    const QRectF paper = model.paperRect(screenSize);
    EXPECT_NEAR(paper.center().x(), 597.1, 0.05);
    EXPECT_NEAR(paper.center().y(), 574.6, 0.05);
    EXPECT_NEAR(paper.width(), 176.0, 0.05);
    EXPECT_NEAR(paper.height(), 222.9, 0.05);
    EXPECT_EQ(qAlpha(at(image, paper.center())), 255);
    EXPECT_EQ(qAlpha(at(image, QPointF(paper.left() - 4, paper.center().y()))), 0);
    EXPECT_EQ(qAlpha(at(image, QPointF(paper.right() + 4, paper.center().y()))), 0);
}

// The tunnel's print is copied from a picture while it keeps its size and place: the copy gives the pixels a
// print in place gives, wherever the paper stands within a pixel, riding in and standing.
TEST(DrillTargetsPainter, theTunnelPrintCopiedFromItsPictureIsThePrintInPlace)
{
    auto model = startedDrill(DrillKind::tunnel);
    DrillTargetsPainter painter(*model);
    for (const double step : {0.4, 0.77, 1.3, 2.0, 0.5}) {
        model->advance(screenSize, step);
        SCOPED_TRACE(model->clock());
        const QRectF paper = model->paperRect(screenSize);
        const QImage drawn = paintWith(painter);
        QImage print(screenSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        print.fill(Qt::transparent);
        {
            QPainter p(&print);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(paper.topLeft());
            PaperTargetPainter(PaperTargetStyle::ipsc, 8.0).paint(p, paper.size());
        }
        // Below the hanger's rods, down to the paper's lower edge.
        const QRect below = QRectF(QPointF(paper.left() - 3, paper.top() + 0.3 * paper.height()),
                                   QPointF(paper.right() + 3, paper.bottom() + 3))
                                .toAlignedRect();
        EXPECT_EQ(drawn.copy(below), print.copy(below));
    }
}

// The command panels' steel frames are copied from pictures while the panels stand: along each frame's upper
// edge, where only the frame's own shadow lies under it (beside the post of a panel above), the copy shows the steel painted there in place (up to
// the rounding of laying a picture over the shadow), whatever the size and after the panels turned between rounds,
// with one painter kept throughout.
TEST(DrillTargetsPainter, commandFramesCopiedFromPicturesAreTheSteelPaintedInPlace)
{
    auto model = startedDrill(DrillKind::command);
    DrillTargetsPainter painter(*model, false);
    const auto check = [&](QSizeF size) {
        const QImage drawn = paintWith(painter, size);
        const double r = model->radius(size);
        for (int i = 0; i < DrillModel::panels; ++i) {
            SCOPED_TRACE(i);
            const QRectF square = model->panelRect(i, size);
            const QRectF outer = square.adjusted(-0.1 * r, -0.1 * r, 0.1 * r, 0.1 * r);
            QPainterPath frame;
            frame.addRoundedRect(outer, 0.17 * r, 0.17 * r);
            QImage inPlace(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            inPlace.fill(Qt::transparent);
            {
                QPainter p(&inPlace);
                p.setRenderHint(QPainter::Antialiasing);
                drawBlurredShape(p, frame, QPointF(0.08 * r, 0.14 * r), 0.18 * r, QColor(0, 0, 0, 110));
                DrillTargetsPainter::material().steel(p, frame, true);
            }
            const double post = model->center(i, size).x();
            int largest = 0;
            for (const auto &[from, to] : {std::pair(outer.left() + 0.2 * r, post - 0.3 * r),
                                           std::pair(post + 0.3 * r, outer.right() - 0.2 * r)}) {
                const QRect upperEdge =
                    QRectF(QPointF(from, outer.top() - 2), QPointF(to, square.top() - 1)).toAlignedRect();
                for (int y = upperEdge.top(); y <= upperEdge.bottom(); ++y)
                    for (int x = upperEdge.left(); x <= upperEdge.right(); ++x) {
                        const QRgb a = drawn.pixel(x, y), b = inPlace.pixel(x, y);
                        largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    }
            }
            EXPECT_LE(largest, 2);
        }
    };
    for (const QSizeF size : {screenSize, QSizeF(1111, 629), screenSize}) {
        SCOPED_TRACE(size.width());
        check(size);
    }
    int frames = 0;
    while (model->phase() != DrillPhase::between && frames++ < 30 * 60 * 4)
        model->advance(screenSize, 1.0 / 30);
    ASSERT_EQ(model->phase(), DrillPhase::between);
    paintWith(painter); // squeezed: drawn in place
    while (model->phase() == DrillPhase::between)
        model->advance(screenSize, 1.0 / 30);
    check(screenSize);
}

// A standing command panel is copied from its kept picture: a painter kept through rounds that deal the panels new
// colours and symbols, their turns between rounds, a new size and grown panels shows what a new painter shows.
TEST(DrillTargetsPainter, aCommandPainterKeptThroughRoundsShowsWhatANewOneShows)
{
    DrillSettings settings;
    settings.voice = false;
    settings.limit = 2;
    DrillModel model(DrillKind::command, settings, nullptr, 5);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
    DrillTargetsPainter kept(model);
    std::set<std::array<int, DrillModel::panels>> dealt;
    bool turned = false;
    for (int moment = 0; moment < 36; ++moment) {
        const QSizeF size = (moment / 12) % 2 == 0 ? screenSize : QSizeF(1280, 720);
        if (moment == 30) {
            DrillSettings grown = model.settings();
            grown.size = 1.3;
            model.setSettings(grown);
        }
        dealt.insert(model.panelColors());
        turned = turned || model.phase() == DrillPhase::between;
        DrillTargetsPainter fresh(model);
        ASSERT_EQ(paintWith(kept, size), paintWith(fresh, size)) << "at " << model.clock() << " s";
        for (int frame = 0; frame < 11; ++frame)
            model.advance(size, 1.0 / 30);
    }
    EXPECT_GE(dealt.size(), 3u) << "the rounds dealt new colours";
    EXPECT_TRUE(turned) << "the panels turned between rounds";
}

// What is drawn at each target's centre is that target, and the hit test says so too.
TEST(DrillTargetsPainter, pixelsAtEachCentreAgreeWithTheHitTest)
{
    for (const DrillKind kind : allDrillKinds) {
        SCOPED_TRACE(drillKindName(kind).toStdString());
        auto model = startedDrill(kind);
        model->advance(screenSize, 1.0);
        DrillTargetsPainter painter(*model);
        const QImage image = paintWith(painter);
        const int targets = kind == DrillKind::biathlon ? 5 : kind == DrillKind::tunnel ? 1 : 6;
        const double r = model->radius(screenSize);
        for (int i = 0; i < targets; ++i) {
            const QPointF c = model->center(i, screenSize);
            EXPECT_EQ(qAlpha(at(image, c)), 255);
            EXPECT_EQ(model->targetAt(c, screenSize), kind == DrillKind::tunnel ? 0 : i);
            if (kind == DrillKind::biathlon)
                EXPECT_LT(brightness(at(image, c)), 60) << "an open plate is black";
            if (kind == DrillKind::command) {
                const QColor face(at(image, c + QPointF(0.75 * r, 0)));
                const QColor colour(DrillTargetsPainter::panelColours[static_cast<std::size_t>(
                    model->panelColors()[static_cast<std::size_t>(i)])]);
                EXPECT_TRUE(colorNear(face, colour, 40)) << i << " " << face.name().toStdString();
                EXPECT_EQ(model->targetAt(c + QPointF(1.05 * r, 0), screenSize), std::nullopt) << "on the frame";
            }
        }
    }
}

TEST(DrillTargetsPainter, twoPaintsOfOneStateAreIdentical)
{
    for (const DrillKind kind : allDrillKinds) {
        auto model = startedDrill(kind);
        model->advance(screenSize, 0.7);
        model->shoot(model->center(0, screenSize), screenSize);
        DrillTargetsPainter painter(*model);
        EXPECT_EQ(paintWith(painter), paintWith(painter)) << drillKindName(kind).toStdString();
        QImage backdrop(640, 360, QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(QColor(0xff406080));
        DrillEnvironmentPainter environment(backdrop);
        EXPECT_EQ(paintWith(environment), paintWith(environment));
    }
}

// The host repaints (and recolours) only where a drill's painter says it draws: a pixel drawn outside would be
// left stale on the projector. Checked for every drill over a run with fresh markers, at two sizes: the biathlon
// with its flags, snow and a shutter closing, the tunnel target riding in, standing and riding back, the command
// drill's panels turning between rounds.
TEST(DrillTargetsPainter, everyDrillDrawsOnlyWhereItSaysItDraws)
{
    struct Case {
        DrillKind kind;
        int every;      // frames of a thirtieth of a second between checked moments
        int moments;    // how many
        double largest; // of the screen the area may take
    };
    // The command drill is checked at the start and then while its panels turn between rounds.
    const Case cases[] = {
        {DrillKind::biathlon, 12, 6, 0.6},
        {DrillKind::tunnel, 21, 14, 0.5},
        {DrillKind::command, 30 * 60, 4, 0.6},
    };
    for (const Case &c : cases) {
        for (const QSizeF size : {screenSize, QSizeF(1280, 720)}) {
            SCOPED_TRACE(drillKindName(c.kind).toStdString() + " " + std::to_string(int(size.width())) + " wide");
            auto model = startedDrill(c.kind);
            DrillTargetsPainter painter(*model);
            model->advance(size, 0.3);
            model->shoot(QPointF(40, 40), size);
            model->shoot(model->center(2, size), size);
            model->advance(size, 0.1);
            int checked = 0;
            for (int frame = 0; frame < 30 * 40 && checked < c.moments; ++frame) {
                if (frame % c.every == 0 || (c.kind == DrillKind::command && model->phase() == DrillPhase::between)) {
                    ++checked;
                    const QImage image = paintWith(painter, size);
                    const std::optional<QRegion> area = painter.paintedArea(size);
                    ASSERT_TRUE(area.has_value());
                    EXPECT_LT(test::coveredPixels(*area), qint64(c.largest * size.width() * size.height()))
                        << "a part of the screen";
                    EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << "at " << model->clock() << " s";
                }
                model->advance(size, 1.0 / 30);
            }
            EXPECT_EQ(checked, c.moments) << "the panels turned between rounds";
        }
    }
}

// The biathlon's flags and snow and the command drill's leaves move over a background that stands still, so they
// are drawn with the targets; a catalogue card shows its picture under the targets alone.
TEST(DrillTargetsPainter, theSceneryMovesWithTheClockOnTheTargetsLayerAndStaysOffTheCard)
{
    const QRect flag(QPoint(int(0.13 * 1920), int(0.35 * 1080) - 8), QPoint(int(0.13 * 1920) + 58, 800));
    const auto drawnIn = [](const QImage &image, const QRect &part) {
        int drawn = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x)
                drawn += qAlpha(image.pixel(x, y)) != 0;
        }
        return drawn;
    };
    auto biathlon = startedDrill(DrillKind::biathlon);
    DrillTargetsPainter targets(*biathlon);
    const QImage before = paintWith(targets);
    EXPECT_GT(drawnIn(before, flag), 500) << "the left flag and its pole";
    biathlon->advance(screenSize, 0.5);
    const QImage after = paintWith(targets);
    EXPECT_NE(after.copy(flag), before.copy(flag)) << "the flag flaps";
    EXPECT_NE(after.copy(0, 0, 1920, 300), before.copy(0, 0, 1920, 300)) << "the snow falls above the board";
    saveScreenshot(after, QStringLiteral("drill_biathlon_targets_with_flags_and_snow"));

    DrillTargetsPainter card(*biathlon, false);
    const QImage cardImage = paintWith(card);
    EXPECT_EQ(drawnIn(cardImage, flag), 0) << "no flag on the card";
    EXPECT_EQ(drawnIn(cardImage, QRect(0, 0, 1920, 300)), 0) << "no snow on the card";
    EXPECT_EQ(card.paintedArea(screenSize)->intersected(flag), QRegion());

    auto command = startedDrill(DrillKind::command);
    DrillTargetsPainter range(*command);
    DrillTargetsPainter commandCard(*command, false);
    // The leaves drift between 0.2 and 0.7 of the height; the panels' top row starts lower.
    const QRect above(0, int(0.2 * 1080), 1920, int(0.46 * 1080 - 0.052 * 1080 * 1.2) - int(0.2 * 1080) - 12);
    EXPECT_GT(drawnIn(paintWith(range), above), 0) << "leaves";
    EXPECT_EQ(drawnIn(paintWith(commandCard), above), 0) << "no leaves on the card";
}

TEST(DrillTargetsPainter, symbolsAreClosedShapesOfTheirSize)
{
    const QPointF c(100, 100);
    for (int index = 0; index < 6; ++index) {
        const QPainterPath path = DrillTargetsPainter::symbol(index, c, 20);
        EXPECT_TRUE(path.contains(c)) << index;
        EXPECT_LE(path.boundingRect().width(), 40.01) << index;
    }
    EXPECT_NEAR(DrillTargetsPainter::symbol(2, c, 20).boundingRect().width(), 34, 1e-9) << "the square is 1.7 s wide";
    EXPECT_FALSE(DrillTargetsPainter::symbol(3, c, 20).contains(c + QPointF(14.27, 4.64)))
        << "beyond an inner vertex of the star";
    EXPECT_NEAR(DrillTargetsPainter::symbol(1, c, 20).boundingRect().top(), 80, 1e-9) << "vertex 0 straight above";
}

// The range stands still for every drill (what moves over it is drawn with the targets): it is composed once per
// size, covers the scene and is not painted again for a frame.
TEST(DrillEnvironmentPainter, theRangeCoversTheSceneAndDoesNotFollowTheModel)
{
    QImage backdrop(640, 360, QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(QColor(0xff406080));
    DrillEnvironmentPainter range(backdrop);
    EXPECT_FALSE(range.followsModel());
    const QImage still = paintWith(range);
    EXPECT_EQ(qAlpha(still.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(still.pixel(1919, 1079)), 255);
    EXPECT_EQ(paintWith(range), still);
}

} // namespace
} // namespace velkor
