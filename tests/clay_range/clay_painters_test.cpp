#include "clay_range/clay_assets.h"
#include "clay_range/clay_card_picture.h"
#include "clay_range/clay_environment_painter.h"
#include "clay_range/clay_model.h"
#include "clay_range/clay_preview_painter.h"
#include "clay_range/clay_targets_painter.h"

#include "support/painted_area_checks.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace velkor {
namespace {

const QSizeF viewSize(1280, 720);

QImage canvas(QSizeF size = viewSize)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage paintWith(ScenePainter &painter, QSizeF size = viewSize)
{
    QImage image = canvas(size);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

// The clay's body colours: a warm orange, red well above blue.
bool isClayOrange(QRgb pixel)
{
    return qAlpha(pixel) == 255 && qRed(pixel) > 170 && qGreen(pixel) > 50 && qGreen(pixel) < 200
        && qBlue(pixel) < 90;
}

int paintedPixels(const QImage &image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

std::unique_ptr<ClayModel> liveAwayModel()
{
    ClaySettings settings;
    settings.direction = ClayDirection::away;
    auto model = std::make_unique<ClayModel>(settings, 3);
    model->reset({.awaitSignal = true, .demonstration = false});
    model->beginOnSignal();
    return model;
}

QImage fakeLauncher()
{
    QImage image(56, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 60, 200));
    return image;
}

TEST(ClayTargetsPainter, drawsEachClayInFlightAtTheModelsPoint)
{
    auto model = liveAwayModel();
    model->advance(viewSize, 1.65); // one second into the first clay's flight
    ASSERT_EQ(model->launched(), 1);
    ClayAssets none([](const QString &) -> QImage { throw std::runtime_error("no pictures here"); });
    ClayTargetsPainter painter(*model, true, &none);
    const QImage image = paintWith(painter);
    const QPointF at = model->clays()[0]->position(viewSize, model->elapsed());
    const QPoint centre(qRound(at.x() * viewSize.width()), qRound(at.y() * viewSize.height()));
    EXPECT_NEAR(centre.x(), 641.71, 0.5);
    EXPECT_NEAR(centre.y(), 225.39, 0.5);
    EXPECT_TRUE(isClayOrange(image.pixel(centre))) << std::hex << image.pixel(centre);
    // Outside the ellipse's narrow axis the scene is clear.
    EXPECT_EQ(qAlpha(image.pixel(centre + QPoint(0, 12))), 0);
    test::saveScreenshot(image, QStringLiteral("clay_targets_one_clay"));

    // No launcher picture: nothing in its place, but the clay and the grass are drawn.
    EXPECT_EQ(paintedPixels(image, clayLauncherRect(viewSize).toAlignedRect().adjusted(0, 0, 0, -20)), 0);
    EXPECT_GT(paintedPixels(image, QRect(0, 680, 1280, 40)), 100);

    // Zoom and clay size scale the drawn clay as they scale the hit area.
    const FlyingClay &clay = *model->clays()[0];
    const double r = clay.radius(viewSize, model->elapsed(), 1.0);
    const double theta = clay.tilt(model->elapsed());
    const QPoint beyond = (QPointF(centre) + QPointF(std::cos(theta), std::sin(theta)) * (1.2 * r)).toPoint();
    EXPECT_EQ(qAlpha(image.pixel(beyond)), 0);
    model->changeTargetScale(1.5);
    const QImage larger = paintWith(painter);
    EXPECT_TRUE(isClayOrange(larger.pixel(beyond))) << std::hex << larger.pixel(beyond);
    EXPECT_TRUE(clay.contains(QPointF(beyond), viewSize, model->elapsed(), model->clayScale()));
}

TEST(ClayTargetsPainter, fragmentsFlyAndAreGoneOnePointTwoSecondsAfterTheHit)
{
    auto model = liveAwayModel();
    model->advance(viewSize, 1.0);
    const QPointF at = model->clays()[0]->position(viewSize, model->elapsed());
    const QPointF hitPoint(at.x() * viewSize.width(), at.y() * viewSize.height());
    ASSERT_EQ(model->shoot(hitPoint, viewSize), 0);
    ClayAssets none([](const QString &) -> QImage { throw std::runtime_error("no pictures here"); });
    ClayTargetsPainter painter(*model, false, &none);
    const QRect around = QRectF(hitPoint - QPointF(150, 150), QSizeF(300, 300)).toAlignedRect();

    model->advance(viewSize, 0.3);
    const QImage flying = paintWith(painter);
    EXPECT_GT(paintedPixels(flying, around), 20);
    EXPECT_FALSE(isClayOrange(flying.pixel(hitPoint.toPoint()))); // the clay itself is gone
    test::saveScreenshot(flying, QStringLiteral("clay_targets_fragments"));

    model->advance(viewSize, 0.85); // 1.15 s after the hit: faint, still there
    EXPECT_GT(paintedPixels(paintWith(painter), around), 0);
    model->advance(viewSize, 0.1);
    EXPECT_EQ(paintedPixels(paintWith(painter), around), 0);
}

TEST(ClayTargetsPainter, launcherStandsInItsRectAndJoltsAtALaunch)
{
    auto model = liveAwayModel();
    ClayAssets pictures([](const QString &asset) {
        return asset == ClayAssets::launcherAsset() ? fakeLauncher() : QImage();
    });
    test::await(pictures.loadLauncher());
    ClayTargetsPainter painter(*model, true, &pictures);
    const QRectF rect = clayLauncherRect(viewSize);

    model->advance(viewSize, 0.5);
    const QImage still = paintWith(painter);
    const QPoint middle = rect.center().toPoint();
    EXPECT_EQ(still.pixel(middle), QColor(20, 60, 200).rgb());
    // The picture keeps its aspect: 56 × 40 fits the 131 × 94 rectangle across its whole width.
    EXPECT_EQ(qAlpha(still.pixel(QPoint(qRound(rect.left()) + 1, middle.y()))), 255);
    const int topRow = qRound(rect.top()) + 1;
    EXPECT_EQ(still.pixel(QPoint(middle.x(), topRow)), QColor(20, 60, 200).rgb());

    model->advance(viewSize, 0.31); // 0.16 s after the first launch: the machine is pushed down
    const QImage jolted = paintWith(painter);
    EXPECT_NE(jolted.pixel(QPoint(middle.x(), topRow)), QColor(20, 60, 200).rgb());
    // The soft shadow lies under the machine's foot.
    const QRgb shadow = still.pixel(QPoint(middle.x(), qRound(rect.bottom() + 1)));
    EXPECT_GT(qAlpha(shadow), 0);
}

// The host repaints (and recolours) only where the clay range's painter says it draws: a pixel drawn outside would
// be left stale on the projector. Checked over a run with the machine jolting, clays in flight, a broken clay's
// fragments flying and falling, and the grass swaying.
TEST(ClayTargetsPainter, drawsOnlyWhereItSaysItDraws)
{
    ClayAssets pictures([](const QString &asset) {
        return asset == ClayAssets::launcherAsset() ? fakeLauncher() : QImage();
    });
    test::await(pictures.loadLauncher());
    for (const QSizeF size : {QSizeF(1920, 1080), viewSize}) {
        ClaySettings settings;
        settings.direction = ClayDirection::random;
        auto model = std::make_unique<ClayModel>(settings, 3);
        model->reset({.awaitSignal = true, .demonstration = false});
        model->beginOnSignal();
        ClayTargetsPainter painter(*model, true, &pictures);
        int broken = 0;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            model->advance(size, 1.0 / 60);
            const double t = model->elapsed();
            for (const auto &clay : model->clays()) {
                // Every other clay is broken half a second into its flight.
                if (clay->index() % 2 == 0 && clay->active(t) && t - clay->launch() > 0.5) {
                    const QPointF at = clay->position(size, t);
                    broken += model->shoot(QPointF(at.x() * size.width(), at.y() * size.height()), size) ? 1 : 0;
                }
            }
            if (frame % 20 != 0)
                continue;
            const QImage image = paintWith(painter, size);
            const std::optional<QRegion> area = painter.paintedArea(size);
            ASSERT_TRUE(area.has_value());
            EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                << "a part of the screen, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0)
                << "at " << model->elapsed() << " s, " << size.width() << " wide";
        }
        EXPECT_GT(broken, 0) << "fragments flew";
    }
}

TEST(ClayAssets, concurrentRequestsDecodeOnceAndAFailureDecodesAgain)
{
    std::atomic<int> decodes{0};
    std::atomic<bool> fail{true};
    ClayAssets pictures([&](const QString &asset) {
        ++decodes;
        if (fail)
            throw std::runtime_error("undecodable");
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(asset == ClayAssets::meadowAsset() ? Qt::green : Qt::gray);
        return image;
    });
    EXPECT_THROW(test::await(pictures.load()), std::runtime_error);
    EXPECT_TRUE(pictures.meadow().isNull());
    fail = false;

    QCoro::Task<QImage> first = pictures.load();
    QCoro::Task<QImage> second = pictures.load();
    const QImage a = test::await(std::move(first));
    const QImage b = test::await(std::move(second));
    EXPECT_EQ(decodes, 2);
    EXPECT_EQ(a.pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(a, b);
    EXPECT_EQ(pictures.meadow(), a);
    EXPECT_TRUE(pictures.launcher().isNull());
    test::await(pictures.loadLauncher());
    EXPECT_EQ(pictures.launcher().pixel(0, 0), QColor(Qt::gray).rgb());
    EXPECT_EQ(decodes, 3);
}

TEST(ClayAssets, theBundledPicturesDecode)
{
    const QImage meadow = ClayAssets::decodeAsset(ClayAssets::meadowAsset());
    const QImage launcher = ClayAssets::decodeAsset(ClayAssets::launcherAsset());
    EXPECT_FALSE(meadow.isNull());
    EXPECT_FALSE(launcher.isNull());
    EXPECT_THROW(ClayAssets::decodeAsset(QStringLiteral("assets/images/no-such-picture.png")), std::runtime_error);
}

TEST(ClayEnvironmentPainter, coversTheSceneAndShadesTopAndBottom)
{
    QImage meadow(400, 100, QImage::Format_ARGB32_Premultiplied); // wider than the scene: cropped at the sides
    meadow.fill(QColor(200, 200, 200));
    for (int y = 0; y < 100; ++y)
        meadow.setPixel(0, y, qRgb(255, 0, 0));
    ClayEnvironmentPainter painter(meadow);
    const QImage image = paintWith(painter, QSizeF(320, 240));
    EXPECT_EQ(qAlpha(image.pixel(0, 120)), 255);
    EXPECT_LT(qRed(image.pixel(0, 120)), 230); // the picture's left edge is cropped away
    const int top = qGreen(image.pixel(160, 0));
    const int middle = qGreen(image.pixel(160, 132));
    const int bottom = qGreen(image.pixel(160, 239));
    EXPECT_LT(top, middle);
    EXPECT_LT(bottom, top);
    EXPECT_NEAR(middle, 200, 1);
    // The same size paints the same pixels again.
    EXPECT_EQ(paintWith(painter, QSizeF(320, 240)), image);
}

TEST(ClayPreviewPainter, drawsTheTwoCardClays)
{
    ClayPreviewPainter painter;
    const QSizeF card(400, 240);
    const QImage image = paintWith(painter, card);
    EXPECT_TRUE(isClayOrange(image.pixel(QPointF(0.35 * 400, 0.32 * 240).toPoint())));
    EXPECT_TRUE(isClayOrange(image.pixel(QPointF(0.65 * 400, 0.42 * 240).toPoint())));
    EXPECT_EQ(qAlpha(image.pixel(200, 200)), 0);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The whole range as drawn with the bundled pictures: a pair just off the launcher, a clay high up, one breaking.
TEST(ClayRangePicture, meadowLauncherClaysAndGrass)
{
    ClayAssets pictures(&ClayAssets::decodeAsset);
    const QImage meadow = test::await(pictures.load());
    test::await(pictures.loadLauncher());
    for (const QSizeF size : {QSizeF(1920, 1080), QSizeF(1280, 720)}) {
        ClaySettings settings;
        settings.interval = 0.8;
        settings.pairs = true;
        ClayModel model(settings, 9);
        model.reset({.awaitSignal = true, .demonstration = false});
        model.beginOnSignal();
        model.advance(size, 1.5);
        const QPointF at = model.clays()[0]->position(size, model.elapsed());
        model.shoot(QPointF(at.x() * size.width(), at.y() * size.height()), size);
        model.advance(size, 0.17);
        ClayEnvironmentPainter environment(meadow);
        ClayTargetsPainter targets(model, true, &pictures);
        QImage image = canvas(size);
        QPainter p(&image);
        environment.paint(p, size);
        targets.paint(p, size);
        p.end();
        // The launch point lies on the launcher picture (the clay on the arm's tip).
        EXPECT_GT(qAlpha(pictures.launcher().pixel(QPoint(qRound(0.22 * pictures.launcher().width()),
                                                          qRound(0.22 * pictures.launcher().height())))),
                  0);
        test::saveScreenshot(image, QStringLiteral("clay_range_picture_%1x%2").arg(size.width()).arg(size.height()));
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

TEST(ClayCardPicture, meadowLauncherBottomLeftAndTheTwoClays)
{
    QImage meadow(40, 20, QImage::Format_ARGB32_Premultiplied);
    meadow.fill(QColor(30, 140, 30));
    const QImage launcher = fakeLauncher(); // 56 × 40
    const QSizeF card(400, 200);
    QImage image(card.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintClayCard(painter, card, meadow, launcher);
    painter.end();

    // The launcher: 46 px high (23 %), 64.4 wide, at 0.05 and 0.85 of the free space.
    const QRectF expected(QPointF(1.05 / 2 * (400 - 64.4), 1.85 / 2 * (200 - 46)), QSizeF(64.4, 46));
    EXPECT_EQ(image.pixel(expected.center().toPoint()), QColor(20, 60, 200).rgb());
    EXPECT_EQ(image.pixel((expected.topLeft() - QPointF(3, 3)).toPoint()), QColor(30, 140, 30).rgb());
    EXPECT_EQ(image.pixel(QPoint(5, 5)), QColor(30, 140, 30).rgb()); // the meadow covers the card
    EXPECT_TRUE(isClayOrange(image.pixel(QPointF(0.35 * 400, 0.32 * 200).toPoint())));

    const QImage bundled = clayCardPicture(QSize(420, 236));
    EXPECT_TRUE(isClayOrange(bundled.pixel(QPointF(0.65 * 420, 0.42 * 236).toPoint())));
    test::saveScreenshot(bundled, QStringLiteral("clay_range_card_picture"));
}
// The blades as they were first drawn, one path each, the two colours taking turns.
void bladeByBlade(QPainter &painter, QSizeF size, double clock)
{
    const QPen pens[2] = {QPen(QColor(58, 112, 38, 128), 1), QPen(QColor(104, 150, 56, 128), 1)};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int j = 0; j < 65; ++j) {
        const double x = static_cast<double>((73 * j) % 67) / 67 * size.width();
        const double y = (0.965 + 0.007 * (j % 5)) * size.height();
        const double sway = std::sin(1.3 * clock + j);
        QPainterPath blade(QPointF(x, y));
        blade.quadTo(QPointF(x + 2 + 4 * sway, y - 9), QPointF(x + 3 + 4 * sway, y - 18 - (j % 6)));
        painter.setPen(pens[j % 2]);
        painter.drawPath(blade);
    }
}

// The grass gives the same pixels as drawing its blades one by one, wherever the blades of one colour are stroked
// together (wide scenes, at one and two device pixels a pixel) and on scenes narrow enough for blades to touch.
TEST(ClayTargetsPainter, theGrassGivesThePixelsOfItsBladesDrawnOneByOne)
{
    // 200 wide, neighbouring blades overlap: stroked a colour at a time, they would cover each other otherwise.
    for (const QSizeF size :
         {QSizeF(1920, 1080), QSizeF(1280, 720), QSizeF(805, 453), QSizeF(640, 360), QSizeF(200, 120)}) {
        for (const double ratio : {1.0, 2.0}) {
            for (const double clock : {0.0, 0.37, 2.9, 1000.3}) {
                QImage grass((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                grass.setDevicePixelRatio(ratio);
                grass.fill(QColor(30, 60, 40));
                QImage reference = grass;
                {
                    QPainter p(&grass);
                    ClayTargetsPainter::grass(p, size, clock);
                    QPainter r(&reference);
                    bladeByBlade(r, size, clock);
                }
                ASSERT_EQ(grass, reference) << size.width() << " wide at " << ratio << ", clock " << clock;
            }
        }
    }
}

} // namespace
} // namespace velkor
