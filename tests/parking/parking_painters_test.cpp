#include "parking/parking_environment_painter.h"
#include "parking/parking_model.h"
#include "parking/parking_targets_painter.h"

#include "l10n/app_language.h"
#include "parking/parking_test_pictures.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace velkor {
namespace {

using test::parkingFrameStep;
using test::parkingScene;

class ParkingPaintersTest : public ::testing::Test {
protected:
    ParkingPaintersTest()
        : assets(test::testParkingAssets()),
          model(assets.walkerMasks, false, assets.opponentMask, std::mt19937(7))
    {
        model.reset({.awaitSignal = true, .demonstration = false, .motion = false});
        model.beginOnSignal();
    }

    QImage paint(ParkingTargetsPainter &painter)
    {
        QImage canvas(parkingScene.toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter onto(&canvas);
        painter.paint(onto, parkingScene);
        return canvas;
    }

    void advanceToClearShot()
    {
        for (int i = 0; i < 60 * 40; ++i) {
            const QRectF b = model.board(parkingScene);
            if (model.visibility() >= ParkingModel::fullyShown && !model.personAt(b.center(), parkingScene))
                return;
            model.advance(parkingScene, parkingFrameStep);
        }
        FAIL() << "no clear view of the opponent";
    }

    ParkingAssets assets;
    ParkingModel model;
};

TEST_F(ParkingPaintersTest, theOpponentIsDrawnOnItsBoardWithItsLabelAndVanishesWhenHit)
{
    advanceToClearShot();
    ParkingTargetsPainter painter(model, assets, false);
    const QRectF b = model.board(parkingScene);
    const QPoint body = b.center().toPoint();
    QImage canvas = paint(painter);
    EXPECT_EQ(QColor(canvas.pixel(body)), QColor(200, 40, 30));
    EXPECT_EQ(qAlpha(canvas.pixel(QPointF(b.left() + 2, b.top() + 2).toPoint())), 0); // the picture's clear margin
    EXPECT_TRUE(painter.labels().contains(QStringLiteral("PRZECIWNIK  •  +5")));
    EXPECT_EQ(painter.labels().count(QStringLiteral("NIE STRZELAĆ")), 2); // pedestrian 1 stands off the scene
    test::saveScreenshot(canvas, QStringLiteral("parking_targets_opponent"));

    ASSERT_TRUE(model.shoot(QPointF(body), parkingScene).has_value());
    canvas = paint(painter);
    EXPECT_NE(QColor(canvas.pixel(body)), QColor(200, 40, 30));
    EXPECT_FALSE(painter.labels().contains(QStringLiteral("PRZECIWNIK  •  +5")));
}

TEST_F(ParkingPaintersTest, pedestriansAreDrawnWhereTheyAreHitMirroredForTheOneWalkingLeft)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    // Walk until the woman (mirrored) is wholly in the scene.
    for (int i = 0; i < 60 * 60; ++i) {
        const QRectF rect = model.people(parkingScene)[1].rect;
        if (rect.left() > 0 && rect.right() < parkingScene.width()
            && !rect.intersects(model.people(parkingScene)[0].rect)
            && !rect.intersects(model.people(parkingScene)[2].rect))
            break;
        model.advance(parkingScene, parkingFrameStep);
    }
    const PedestrianPose woman = model.people(parkingScene)[1];
    ASSERT_GT(woman.rect.left(), 0);
    ParkingTargetsPainter painter(model, assets, false);
    const QImage canvas = paint(painter);
    const QColor pink(200, 80, 160);
    for (double u : {5.0 / 32, 12.0 / 32, 20.0 / 32, 26.0 / 32, 30.0 / 32}) {
        const QPointF point(woman.rect.left() + u * woman.rect.width(), woman.rect.top() + 0.5 * woman.rect.height());
        const QColor seen = QColor::fromRgba(canvas.pixel(point.toPoint()));
        // The two frames' shares add up to within a rounding step of opaque.
        const bool drawn = seen.alpha() >= 250 && std::abs(seen.red() - pink.red()) <= 2
            && std::abs(seen.green() - pink.green()) <= 2 && std::abs(seen.blue() - pink.blue()) <= 2;
        EXPECT_EQ(drawn, model.personAt(point, parkingScene)) << "u " << u;
    }
    test::saveScreenshot(canvas, QStringLiteral("parking_targets_walkers"));
}

TEST_F(ParkingPaintersTest, theLanguageChosenWhenThePainterIsMadeNamesThePedestriansAndTheNoShoot)
{
    // A shot at pedestrian 0, who stands at 0.05 W.
    const PedestrianPose man = model.people(parkingScene)[0];
    model.advance(parkingScene, 0.1);
    const QPointF onHim(man.rect.center().x(), man.rect.top() + 0.5 * man.rect.height());
    ASSERT_TRUE(model.personAt(onHim, parkingScene));
    model.shoot(onHim, parkingScene);
    ASSERT_TRUE(model.shots().back().noShoot);

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    ParkingTargetsPainter english(model, assets);
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    ParkingTargetsPainter polish(model, assets);
    EXPECT_TRUE(english.english());
    EXPECT_FALSE(polish.english());

    paint(english);
    EXPECT_TRUE(english.labels().contains(QStringLiteral("DO NOT SHOOT")));
    EXPECT_TRUE(english.labels().contains(QStringLiteral("NO-SHOOT  −10 pts")));
    EXPECT_FALSE(english.labels().contains(QStringLiteral("NIE STRZELAĆ")));
    const QImage canvas = paint(polish);
    EXPECT_TRUE(polish.labels().contains(QStringLiteral("NIE STRZELAĆ")));
    EXPECT_TRUE(polish.labels().contains(QStringLiteral("NO-SHOOT  −10 pkt")));
    test::saveScreenshot(canvas, QStringLiteral("parking_targets_no_shoot"));

    // The notice stays until the next shot.
    model.advance(parkingScene, 2.0);
    model.shoot(QPointF(1279, 2), parkingScene);
    paint(polish);
    EXPECT_FALSE(polish.labels().contains(QStringLiteral("NO-SHOOT  −10 pkt")));
}

// The host repaints (and recolours) only where the painter says it draws: a pixel drawn outside would be left
// stale on the projector. Checked with the opponent shown, the pedestrians walking, a marker and the no-shoot
// notice, in both languages.
TEST_F(ParkingPaintersTest, drawsOnlyWhereItSaysItDraws)
{
    advanceToClearShot();
    const PedestrianPose man = model.people(parkingScene)[0];
    model.shoot(QPointF(man.rect.center().x(), man.rect.top() + 0.5 * man.rect.height()), parkingScene);
    for (const bool english : {false, true}) {
        ParkingTargetsPainter painter(model, assets, english);
        for (int frame = 0; frame < 3; ++frame) {
            const QImage canvas = paint(painter);
            const std::optional<QRegion> area = painter.paintedArea(parkingScene);
            ASSERT_TRUE(area.has_value());
            EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * parkingScene.width() * parkingScene.height()))
                << "a part of the scene, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(canvas, *area), 0)
                << "frame " << frame << (english ? " in English" : " in Polish");
            model.advance(parkingScene, 0.4);
        }
    }
}

// The test sheets with every cell `factor` times as large: figures in proportion to their cells.
ParkingAssets enlargedWalkers(int factor)
{
    return ParkingAssets::decodeAll(false, [factor](const QString &asset) {
        const QImage picture = test::decodeTestParkingPicture(asset);
        if (asset != ParkingAssets::walkerAsset(0) && asset != ParkingAssets::walkerAsset(1))
            return picture;
        return picture.scaled(picture.size() * factor);
    });
}

// The pedestrians are marked as painted only round their figures, not over the transparent rest of their cells:
// drawn larger than their cells (scaled up from a cell-sized cross-fade) and smaller (cross-faded in place),
// walking, the woman mirrored. Every pixel drawn still lies inside the marked area.
TEST(ParkingTargetsPainter, pedestriansAreMarkedOnlyRoundTheirFigures)
{
    struct Row {
        const char *name;
        QSizeF size;
        int cellFactor;
    };
    for (const Row &row :
         {Row{"larger than their cells", parkingScene, 1}, Row{"within their cells", QSizeF(480, 270), 4}}) {
        SCOPED_TRACE(row.name);
        const ParkingAssets assets = enlargedWalkers(row.cellFactor);
        ParkingModel model(assets.walkerMasks, false, assets.opponentMask, std::mt19937(7));
        model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
        model.beginOnSignal();
        ParkingTargetsPainter painter(model, assets, false);
        const QSizeF size = row.size;
        int checked = 0;
        for (int frame = 0; frame < 40; ++frame) {
            model.advance(size, 0.37);
            QImage canvas(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter onto(&canvas);
            painter.paint(onto, size);
            onto.end();
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            ASSERT_EQ(test::pixelsDrawnOutside(canvas, *area), 0) << "frame " << frame;
            const std::array<PedestrianPose, 3> poses = model.people(size);
            for (const PedestrianPose &pose : poses) {
                const QRectF &rect = pose.rect;
                const bool alone = std::ranges::none_of(poses, [&](const PedestrianPose &other) {
                    return &other != &pose && other.rect.intersects(rect);
                });
                if (!alone || !QRectF(QPointF(), size).contains(rect))
                    continue;
                // The transparent quarter of the cell beside the figure, at the height of its chest (clear of its
                // label above and of the shadows at the feet): on the left of a man walking right, on the right of
                // the mirrored woman. The opponent's board, with its shadow and label, is marked as painted anyway.
                const double u = pose.flip ? 0.9 : 0.1;
                const QPoint beside =
                    QPointF(rect.left() + u * rect.width(), rect.top() + 0.35 * rect.height()).toPoint();
                if (model.board(size).adjusted(-30, -30, 30, 30).contains(beside))
                    continue;
                EXPECT_FALSE(area->contains(beside)) << "frame " << frame << ", sheet " << pose.sprite;
                ++checked;
            }
        }
        EXPECT_GT(checked, 10);
    }
}

TEST_F(ParkingPaintersTest, aMissMarkerFadesOutOverASecond)
{
    model.advance(parkingScene, 0.5);
    const QPointF sky(1200, 40);
    model.shoot(sky, parkingScene);
    ParkingTargetsPainter painter(model, assets, false);
    QImage canvas = paint(painter);
    EXPECT_EQ(canvas.pixel(sky.toPoint()), QColor::fromRgba(0xFFF0AF61).rgba());
    model.advance(parkingScene, 0.5);
    canvas = paint(painter);
    EXPECT_NEAR(qAlpha(canvas.pixel(sky.toPoint())), 128, 2);
    model.advance(parkingScene, 0.6);
    canvas = paint(painter);
    EXPECT_EQ(qAlpha(canvas.pixel(sky.toPoint())), 0);
}

TEST(ParkingEnvironmentPainter, coversTheSceneWithTheCarParkUnderTheVeil)
{
    ParkingEnvironmentPainter painter(test::parkingBackground(QColor(120, 160, 200)));
    // A wider scene than the picture: the picture is scaled to the width and cut at top and bottom.
    QImage canvas(1600, 600, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    {
        QPainter onto(&canvas);
        painter.paint(onto, QSizeF(canvas.size()));
    }
    // At 35 % the veil is clear: the sky's own colour.
    EXPECT_EQ(QColor(canvas.pixel(800, 210)), QColor(120, 160, 200));
    // The ground starts at 0.6 of the picture: 900 × 0.6 − 150 = 390 px down the scene.
    EXPECT_NE(QColor(canvas.pixel(800, 385)).blue(), QColor(canvas.pixel(800, 395)).blue());
    // The top is darkened.
    EXPECT_LT(QColor(canvas.pixel(800, 1)).blue(), 200);
}

} // namespace
} // namespace velkor
