#include "sport_scenes/sport_assets.h"
#include "sport_scenes/sport_catalog_preview_card.h"
#include "sport_scenes/sport_environment_painter.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_targets_painter.h"

#include "sport_scenes/sport_model_support.h"
#include "support/painted_area_checks.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velkor {
namespace {

using test::paintWith;
using test::sportView;

// A live run as the host starts it, with or without motion, already taking shots.
std::unique_ptr<SportModel> liveModel(SportKind kind, bool motion, std::uint32_t seed = 5)
{
    auto model = std::make_unique<SportModel>(kind, SportSettings{}, SportModel::defaultAdaptiveInterval, seed);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model->beginOnSignal();
    model->advance(sportView, 0.05);
    return model;
}

// Light steel: the plate body's pale grey gradient.
bool isLightSteel(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > 170 && qGreen(pixel) > 170 && qBlue(pixel) > 160;
}

double lightSteelShare(const QImage &image, QRectF area)
{
    const QRect box = area.toAlignedRect().intersected(image.rect());
    int light = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            light += isLightSteel(image.pixel(x, y)) ? 1 : 0;
    return double(light) / (box.width() * box.height());
}

TEST(SportSceneTargetsPainter, aPlateHitWithoutVelocityDropsToTheGroundLineAndLiesStillFromOnePointFiveSeconds)
{
    auto model = liveModel(SportKind::texas, false);
    SportSceneTargetsPainter painter(*model, false);
    const QPointF start = model->center(0, sportView);
    const double r = model->radius(sportView);
    ASSERT_EQ(model->shoot(start, sportView), 0);
    ASSERT_EQ(model->fallMotion().at(0).velocity, QPointF(0, 0));

    model->advance(sportView, 0.2); // 260u · 0.04 ≈ 8 px down, still above the ground
    const QImage falling = paintWith(painter);
    const double groundY = 0.78 * sportView.height();
    EXPECT_LT(start.y() + 12, groundY - r);
    EXPECT_GT(lightSteelShare(falling, QRectF(start + QPointF(-0.3 * r, 0), QSizeF(0.6 * r, 0.3 * r))), 0.3);

    model->advance(sportView, 1.3); // 1.5 s after the hit: turned by 3 rad, squashed to 0.16, on the ground
    const QImage landed = paintWith(painter);
    test::saveScreenshot(landed, QStringLiteral("sport_texas_plate_landed"));
    EXPECT_GT(lightSteelShare(landed, QRectF(start.x() - 0.5 * r, groundY - 0.05 * r, r, 0.1 * r)), 0.5);
    // No higher than 0.16 r above its centre line, and gone from where it was hit.
    EXPECT_EQ(lightSteelShare(landed, QRectF(start.x() - 0.5 * r, groundY - 0.16 * r - 6, r, 2)), 0);
    EXPECT_EQ(lightSteelShare(landed, QRectF(start - QPointF(0.3 * r, 0.3 * r), QSizeF(0.6 * r, 0.6 * r))), 0);

    model->advance(sportView, 2.0);
    const QImage later = paintWith(painter);
    // The dust has settled, the plate lies as it was.
    EXPECT_EQ(later, landed);
}

TEST(SportSceneTargetsPainter, aHitPopperFoldsToItsBaseInPointFourFiveSeconds)
{
    auto model = liveModel(SportKind::pendulum, false);
    SportSceneTargetsPainter painter(*model, false);
    const QPointF popper = model->center(0, sportView);
    const double r = model->radius(sportView);
    const QRectF body(popper - QPointF(0.25 * r, 0.9 * r), QSizeF(0.5 * r, 0.4 * r)); // the popper's round head
    EXPECT_GT(lightSteelShare(paintWith(painter), body), 0.6);

    ASSERT_EQ(model->shoot(popper, sportView), 0);
    model->advance(sportView, 0.2);
    const QImage tipping = paintWith(painter);
    model->advance(sportView, 0.25);
    const QImage folded = paintWith(painter);
    test::saveScreenshot(folded, QStringLiteral("sport_popper_folded"));
    EXPECT_EQ(lightSteelShare(folded, body), 0);
    // Folded to 0.08 of its height about its base at 1.3 r below the centre: a sliver on the base line.
    const QRectF base(popper.x() - 0.3 * r, popper.y() + 1.3 * r - 0.2 * r - 1, 0.6 * r, 0.2 * r);
    EXPECT_GT(lightSteelShare(folded, base), 0.2);
    EXPECT_NE(tipping, folded);
}

// The pendulum frames are drawn pair by pair: in a tall narrow scene the first pair's rod swings across the
// second frame's left post, which stands over it, its bar alike where the rod crosses and where nothing does.
TEST(SportSceneTargetsPainter, eachPendulumFrameStandsOverThePairBeforeIt)
{
    const QSizeF narrow(600, 900);
    auto model = liveModel(SportKind::pendulum, false);
    SportSceneTargetsPainter painter(*model, false);
    const QImage image = paintWith(painter, narrow);
    test::saveScreenshot(image, QStringLiteral("sport_pendulum_frames_narrow"));
    const double u = narrow.width() / 900;
    const QPointF pivot(0.28 * narrow.width(), 0.35 * narrow.height());
    const QPointF plate = model->center(1, narrow);
    const double post = 0.5 * narrow.width() - 0.085 * narrow.width(); // the second frame's left post
    ASSERT_GT(plate.x(), post + 10) << "the first rod reaches past the post";
    const double crossing = pivot.y() + (plate.y() - pivot.y()) * (post - pivot.x()) / (plate.x() - pivot.x());
    const auto postRow = [&](double y) {
        std::vector<QRgb> row;
        for (int x = int(std::ceil(post - 4 * u)); x + 1 <= int(std::floor(post + 4 * u)); ++x)
            row.push_back(image.pixel(x, int(y)));
        return row;
    };
    ASSERT_GE(postRow(crossing).size(), 3u);
    EXPECT_EQ(postRow(crossing), postRow(crossing - 60));
}

// The rails sit below the targets, so a zoom moves them: a painter that kept the mounts of one zoom paints those of
// the next as a painter new to it does, and so back again, at every size.
TEST(SportSceneTargetsPainter, theMechanicalMountsFollowTheZoom)
{
    for (const QSizeF size : {sportView, QSizeF(1920, 1080)}) {
        auto model = liveModel(SportKind::mechanical, false);
        SportSceneTargetsPainter kept(*model, false);
        for (const double scale : {1.0, 1.3, 0.7, 1.0}) {
            model->changeTargetScale(scale);
            SportSceneTargetsPainter fresh(*model, false);
            EXPECT_EQ(paintWith(kept, size), paintWith(fresh, size)) << "zoom " << scale << ", " << size.width();
        }
    }
}

TEST(SportSceneTargetsPainter, aMechanicalTargetOutsideItsSlotIsClosedAndAFallenOneFalls)
{
    auto model = liveModel(SportKind::mechanical, true);
    SportSceneTargetsPainter painter(*model, false);
    model->advance(sportView, 0.95); // 1 s into the run: only order[0] = target 0 is turned into view
    ASSERT_TRUE(model->available(0));
    ASSERT_FALSE(model->available(1));
    const double r = model->radius(sportView);
    const double u = 720.0 / 900;
    const auto lampOf = [&](int i) {
        const double rail = (0.46 + 0.21 * (i / 3)) * sportView.height() + 1.8 * r;
        return QPointF((0.24 + 0.25 * (i % 3) - 0.09) * sportView.width(), rail).toPoint();
    };
    QImage image = paintWith(painter);
    test::saveScreenshot(image, QStringLiteral("sport_mechanical_slot"));
    EXPECT_EQ(image.pixel(lampOf(0)), 0xFF8BD3AB);
    EXPECT_EQ(image.pixel(lampOf(1)), 0xFF844E35);
    const QPointF closed = model->center(1, sportView);
    EXPECT_EQ(image.pixel((closed + QPointF(1.1 * r, -0.9 * r)).toPoint()), 0xFF333C38);
    EXPECT_EQ(lightSteelShare(image, QRectF(closed - QPointF(0.3 * r, 0.3 * r), QSizeF(0.6 * r, 0.3 * r))), 0);

    const QPointF open = model->center(0, sportView);
    ASSERT_EQ(model->shoot(open, sportView), 0);
    model->advance(sportView, 0.3);
    image = paintWith(painter);
    // Falling, not closed: no square where it stood, the plate lower down.
    EXPECT_NE(image.pixel((open + QPointF(1.1 * r, -0.9 * r)).toPoint()), 0xFF333C38);
    const QPointF fallen(open.x(), open.y() + 260 * u * 0.09);
    EXPECT_GT(lightSteelShare(image, QRectF(fallen - QPointF(0.3 * r, 0.1 * r), QSizeF(0.6 * r, 0.2 * r))), 0.3);
}

TEST(SportSceneTargetsPainter, rivalPlatesFoldDownPointSixSecondsAfterTheRivalsHit)
{
    auto model = liveModel(SportKind::duel, true);
    SportSceneTargetsPainter painter(*model, false);
    const double r = model->radius(sportView);
    const QPointF plate = model->duelCenter(0, sportView, true);
    const QRectF top(plate - QPointF(0.3 * r, 0.8 * r), QSizeF(0.6 * r, 0.3 * r));
    EXPECT_GT(lightSteelShare(paintWith(painter), top), 0.5);
    const double firstHit = model->rivalTimes()[0];
    model->advance(sportView, firstHit - model->elapsed() + 0.6);
    ASSERT_GE(model->rivalHits(), 1);
    EXPECT_EQ(lightSteelShare(paintWith(painter), top), 0);
}

// The host leaves the steel's layer as it is while the painter says only the run time moves it and the run stands
// still. A run ended by its last hit stands still while its last plates still fly and their dust settles: the
// painter must say no on those frames, and once it says yes the picture must stay as it is.
TEST(SportSceneTargetsPainter, saysItRestsOnlyOnceTheLastPlatesLieStill)
{
    struct Case {
        SportKind kind;
        bool motion;
    };
    for (const Case row : {Case{SportKind::texas, true}, Case{SportKind::texas, false}, Case{SportKind::duel, true}}) {
        SCOPED_TRACE(sportKindName(row.kind).toStdString() + (row.motion ? " in motion" : " static"));
        auto model = liveModel(row.kind, row.motion);
        SportSceneTargetsPainter painter(*model, false);
        model->advance(sportView, 0.5);
        EXPECT_TRUE(painter.followsRunTimeOnly()) << "no plate has fallen yet";
        for (int j = 0; j < model->goalCount(); ++j)
            ASSERT_EQ(model->shoot(model->center(j, sportView), sportView), j);
        ASSERT_TRUE(model->completedAt().has_value());
        EXPECT_FALSE(painter.followsRunTimeOnly()) << "the plates just hit fall";

        QImage before = paintWith(painter);
        bool restedBefore = false;
        int movingFrames = 0;
        for (int frame = 0; frame < 25; ++frame) {
            model->advance(sportView, 0.1);
            const QImage now = paintWith(painter);
            const bool rests = painter.followsRunTimeOnly();
            if (rests && restedBefore)
                EXPECT_EQ(now, before) << "frame " << frame;
            if (!rests && now != before)
                ++movingFrames;
            restedBefore = rests;
            before = now;
        }
        EXPECT_GT(movingFrames, 3) << "the plates fell over several frames";
        EXPECT_TRUE(painter.followsRunTimeOnly()) << "2.5 s after the last hit every plate lies still";
    }
}

// The host repaints (and recolours) only where the steel's painter says it draws: a pixel drawn outside would be
// left stale on the projector. Checked while plates turn, swing, slide and fall, with the dust of a landing, a
// closed mechanical slot and the rival's folding plates.
TEST(SportSceneTargetsPainter, drawsOnlyWhereItSaysItDraws)
{
    for (const SportKind kind : {SportKind::texas, SportKind::pendulum, SportKind::mechanical, SportKind::duel}) {
        for (const QSizeF size : {QSizeF(1920, 1080), sportView}) {
            auto model = liveModel(kind, true);
            SportSceneTargetsPainter painter(*model, false);
            model->advance(size, 0.4);
            // A hit on each of the first targets that can be hit now, one after another, so that plates fall, a
            // popper releases its pendulum and the duel's score moves.
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < model->goalCount(); ++j) {
                    if (model->available(j) && !model->fallTimes()[static_cast<std::size_t>(j)]) {
                        model->shoot(model->center(j, size), size);
                        break;
                    }
                }
                model->advance(size, 0.3);
            }
            ASSERT_TRUE(std::ranges::any_of(model->fallTimes(), [](const auto &fell) { return fell.has_value(); }))
                << "plates fall";
            for (const double step : {0.0, 0.25, 0.5, 1.0, 2.0}) {
                model->advance(size, step);
                const QImage image = paintWith(painter, size);
                const std::optional<QRegion> area = painter.paintedArea(size);
                ASSERT_TRUE(area.has_value());
                EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                    << "a part of the screen, not all";
                EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0)
                    << sportKindName(kind).toStdString() << " at " << model->clock() << " s, " << size.width() << " wide";
            }
        }
    }
}

TEST(SportEnvironmentPainter, coversTheSceneKeepingTheAspectAndShadesTopAndBottom)
{
    // A 200 × 100 picture with a red left quarter: covering 1280 × 720 scales it by 7.2 and cuts 80 px each side,
    // so the red reaches x = 280 (a stretched picture would reach 320).
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(0, 0, 50, 100), Qt::red);
    SportEnvironmentPainter painter(picture);
    const QImage image = paintWith(painter);
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(270, 360)), Qt::red));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(300, 360)), Qt::white));
    // Top: 0x55 of a near-black veil; the middle untouched; the bottom 0x40.
    const QColor top = test::pixelAt(image, QPoint(640, 0));
    EXPECT_NEAR(top.green(), 255 * (1 - 0x55 / 255.0) + 0x0A * 0x55 / 255.0, 2);
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(640, 360)), Qt::white, 1));
    const QColor bottom = test::pixelAt(image, QPoint(640, 719));
    EXPECT_NEAR(bottom.green(), 255 * (1 - 0x40 / 255.0) + 0x09 * 0x40 / 255.0, 3);
}

TEST(SportAssets, concurrentRequestsDecodeOncePerKindAndAFailureDecodesAgain)
{
    std::atomic<int> decodes{0};
    std::atomic<bool> fail{true};
    SportAssets pictures([&](SportKind kind) {
        ++decodes;
        if (fail)
            throw std::runtime_error("undecodable");
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(kind == SportKind::duel ? Qt::yellow : Qt::gray);
        return image;
    });
    EXPECT_THROW(test::await(pictures.load(SportKind::duel)), std::runtime_error);
    EXPECT_TRUE(pictures.picture(SportKind::duel).isNull());
    fail = false;

    QCoro::Task<QImage> first = pictures.load(SportKind::duel);
    QCoro::Task<QImage> second = pictures.load(SportKind::duel);
    EXPECT_EQ(test::await(std::move(first)).pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(test::await(std::move(second)).pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(decodes, 2);
    EXPECT_TRUE(pictures.picture(SportKind::texas).isNull());
    EXPECT_EQ(test::await(pictures.load(SportKind::texas)).pixel(0, 0), QColor(Qt::gray).rgb());
    EXPECT_EQ(test::await(pictures.load(SportKind::duel)).pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_EQ(decodes, 3);
}

// The bundled pictures fit the painters: the stands' feet, the dust and the fallen plates sit on ground at
// 0.78 – 0.8 of the height, the sporting launchers on ground at 0.8, and the ripples on water at 0.6 – 0.66.
TEST(SportAssets, theBundledBackdropsHaveGroundWhereThePaintersPutItAndTheLakeUnderTheRipples)
{
    const auto isSky = [](QRgb p) { return qBlue(p) > qRed(p) + 40 && qBlue(p) > 150; };
    const auto isWater = [](QRgb p) { return qBlue(p) > qRed(p) + 25 && qGreen(p) > qRed(p); };
    for (const SportKind kind : allSportKinds) {
        SCOPED_TRACE(sportAsset(kind).toStdString());
        const QImage picture = SportAssets::decode(kind);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(1920, 1080));
        const int h = picture.height();
        for (int x = 8; x < picture.width(); x += 24) {
            for (const double row : {0.78, 0.79, 0.8}) {
                const QRgb ground = picture.pixel(x, int(row * h));
                EXPECT_FALSE(isSky(ground)) << x << " at " << row;
                EXPECT_FALSE(isWater(ground)) << x << " at " << row;
            }
            if (kind == SportKind::sporting)
                for (const double row : {0.6, 0.63, 0.66})
                    EXPECT_TRUE(isWater(picture.pixel(x, int(row * h)))) << x << " at " << row;
        }
    }
}

TEST(SportCatalogPreview, eachKindShowsItsBackdropAndAStillFrameOfItsTargets)
{
    for (const SportKind kind : allSportKinds) {
        SportCatalogPreview card(kind);
        card.resize(480, 270);
        const QImage image = test::renderWidget(card);
        test::saveScreenshot(image, QStringLiteral("sport_card_preview_") + sportKindName(kind));
        EXPECT_EQ(image, test::renderWidget(card)) << "a card paints the same frame every time";
        EXPECT_EQ(sportCatalogPicture(kind, QSize(480, 270)).size(), QSize(480, 270));
    }
}

TEST(SportCatalogPreview, theSportingCardHasOneClayInTheAirAndTheSteelCardsStandStill)
{
    const QSize size(480, 270);
    // Sporting: seed 4, 1.8 s after the signal: the clay launched at 0.65 s flies.
    const QImage sporting = sportCatalogPicture(SportKind::sporting, size);
    int orange = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = sporting.pixel(x, y);
            orange += qRed(p) > 200 && qGreen(p) > 80 && qGreen(p) < 170 && qBlue(p) < 80 ? 1 : 0;
        }
    EXPECT_GT(orange, 20);

    // The steel kinds: every target standing, all six mechanical lamps green.
    SportModel mechanical(SportKind::mechanical);
    mechanical.reset({.awaitSignal = true, .demonstration = false, .motion = false});
    const QImage picture = sportCatalogPicture(SportKind::mechanical, sportView.toSize());
    const double r = mechanical.radius(sportView);
    for (int i = 0; i < 6; ++i) {
        const double rail = (0.46 + 0.21 * (i / 3)) * sportView.height() + 1.8 * r;
        const QPoint lamp = QPointF((0.24 + 0.25 * (i % 3) - 0.09) * sportView.width(), rail).toPoint();
        EXPECT_TRUE(test::colorNear(test::pixelAt(picture, lamp), QColor::fromRgba(0xFF8BD3AB), 24)) << i;
    }
}

} // namespace
} // namespace velkor
