#include "city_walk/city_actors_painter.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"

#include "city_walk/city_test_sheets.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace velkor {
namespace {

const QSizeF paintedSize(960, 540);

CityModel makeCity(std::uint32_t seed, CitySessionSettings settings = {})
{
    return CityModel(test::testCityAssets(), settings, std::mt19937(seed));
}

void startRunWithMotion(CityModel &model, bool motion = true)
{
    model.reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model.beginOnSignal();
}

void runUntil(CityModel &model, const std::function<bool()> &done, double limit = 30)
{
    while (!done() && model.elapsed() < limit && !model.completedAt())
        model.advance(paintedSize, 1.0 / 60);
}

// The whole scene as the host composes it: the promenade, then the people.
QImage render(CityModel &model, CityActorsPainter &actors)
{
    QImage picture(paintedSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    CityEnvironmentPainter(model.assets().promenade, &model).paint(painter, paintedSize);
    actors.paint(painter, paintedSize);
    return picture;
}

QImage peopleOnly(CityModel &model, CityActorsPainter &actors)
{
    QImage picture(paintedSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(128, 128, 128));
    QPainter painter(&picture);
    actors.paint(painter, paintedSize);
    return picture;
}

// Pixels of the opponents' red.
int redPixels(const QImage &picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            count += qRed(line[x]) > 150 && qGreen(line[x]) < 90 && qBlue(line[x]) < 90;
    }
    return count;
}

TEST(CityActorsPainter, theWarningCountsWalkingOpponentsUntilTheNearerIsClose)
{
    CityModel model = makeCity(7);
    startRunWithMotion(model);
    CityActorsPainter english(model, true);
    CityActorsPainter polish(model, false);
    runUntil(model, [&model] { return model.activeEnemies().size() == 2; });
    ASSERT_LT(model.enemyProgress(), 0.75);
    render(model, english);
    EXPECT_EQ(english.labels(), QStringList{QStringLiteral("OPPONENTS IN CROWD: 2")});
    const QImage crowd = render(model, polish);
    EXPECT_EQ(polish.labels(), QStringList{QStringLiteral("PRZECIWNICY W TŁUMIE: 2")});
    // The label's dark plate stands at 0.29 of the height, the progress bar's track under it.
    const QRgb plate = crowd.pixel(int(paintedSize.width() / 2) - 60, int(0.29 * paintedSize.height()) - 10);
    EXPECT_LT(qRed(plate) + qGreen(plate) + qBlue(plate), 120);
    EXPECT_GT(redPixels(crowd), 50);
    test::saveScreenshot(crowd, QStringLiteral("city_walk_crowd"));

    runUntil(model, [&model] { return model.enemyProgress() > 0.75; });
    ASSERT_FALSE(model.outcome());
    const QImage near = render(model, english);
    EXPECT_EQ(english.labels(), QStringList{QStringLiteral("OPPONENT NEARBY")});
    // The bar fills with the label's colour towards red: its left end is lit, its right end still the track.
    const int barY = int(0.29 * paintedSize.height() + 25);
    const QRgb filled = near.pixel(int(paintedSize.width() / 2) - 80, barY);
    EXPECT_GT(qRed(filled), 200);
    test::saveScreenshot(near, QStringLiteral("city_walk_opponent_nearby"));
}

TEST(CityActorsPainter, aBystanderHitShowsTheNoShootNoticeUntilTheNextShot)
{
    CityModel model = makeCity(12);
    startRunWithMotion(model);
    CityActorsPainter painter(model, false);
    runUntil(model, [&model] { return model.elapsed() > 0.5; });
    // The nearest bystander's torso, with nothing in front of it.
    const std::vector<CityPose> poses = model.poses(paintedSize);
    std::optional<QPointF> aim;
    for (auto pose = poses.rbegin(); pose != poses.rend() && !aim; ++pose) {
        const QRectF drawn = model.assets().atlases[std::size_t(pose->sprite)].frameRect(pose->rect, pose->frame);
        const QPointF torso = drawn.topLeft() + QPointF(drawn.width() / 2, drawn.height() * 26 / 64);
        if (QRectF(QPointF(), paintedSize).contains(torso) && model.actorAt(torso, paintedSize))
            aim = torso;
    }
    ASSERT_TRUE(aim);
    model.shoot(*aim, paintedSize);
    ASSERT_TRUE(model.shots().back().noShoot);
    model.advance(paintedSize, 0.5);
    const QImage noticed = render(model, painter);
    EXPECT_TRUE(painter.labels().contains(QStringLiteral("PRZECHODZIEŃ • NO-SHOOT −10")));
    const QRgb plate = noticed.pixel(int(paintedSize.width() / 2) - 80, int(0.36 * paintedSize.height()));
    EXPECT_LT(qRed(plate) + qGreen(plate) + qBlue(plate), 150);
    test::saveScreenshot(noticed, QStringLiteral("city_walk_no_shoot"));

    model.shoot(QPointF(2, 2), paintedSize); // a miss clears it
    render(model, painter);
    EXPECT_FALSE(painter.labels().contains(QStringLiteral("PRZECHODZIEŃ • NO-SHOOT −10")));

    CityActorsPainter english(model, true);
    model.shoot(*aim, paintedSize);
    if (model.shots().back().noShoot) {
        render(model, english);
        EXPECT_TRUE(english.labels().contains(QStringLiteral("BYSTANDER • NO-SHOOT −10")));
    }
}

TEST(CityActorsPainter, aLimitShowsTheGreenVeilWithoutOpponentsAndAnArrivalTheRedOneOverFrozenOpponents)
{
    CityModel limited = makeCity(3, {CitySessionMode::time, 30, 0.1});
    startRunWithMotion(limited);
    runUntil(limited, [] { return false; });
    ASSERT_EQ(limited.outcome(), QStringLiteral("time_limit"));
    CityActorsPainter painter(limited, false);
    const QImage complete = peopleOnly(limited, painter);
    EXPECT_EQ(painter.labels(), QStringList{QStringLiteral("SESJA UKOŃCZONA")});
    EXPECT_EQ(redPixels(complete), 0);
    // 22 % of 0xFF0B6951 over the grey: green above red.
    const QRgb corner = complete.pixel(2, 2);
    EXPECT_GT(qGreen(corner), qRed(corner) + 15);
    test::saveScreenshot(render(limited, painter), QStringLiteral("city_walk_session_complete"));
    CityActorsPainter english(limited, true);
    peopleOnly(limited, english);
    EXPECT_EQ(english.labels(), QStringList{QStringLiteral("SESSION COMPLETE")});

    CityModel reached = makeCity(3);
    startRunWithMotion(reached);
    runUntil(reached, [] { return false; });
    ASSERT_EQ(reached.outcome(), QStringLiteral("reached_player"));
    CityActorsPainter defeat(reached, false);
    const QImage lost = peopleOnly(reached, defeat);
    EXPECT_EQ(defeat.labels(), QStringList{QStringLiteral("PRZEGRANA — DOTARŁ DO CIEBIE")});
    EXPECT_GT(redPixels(lost), 200);
    const QRgb tint = lost.pixel(2, 2);
    EXPECT_GT(qRed(tint), qGreen(tint) + 15);
    reached.advance(paintedSize, 1.5);
    EXPECT_EQ(peopleOnly(reached, defeat), lost); // frozen where they stood
    test::saveScreenshot(render(reached, defeat), QStringLiteral("city_walk_defeat"));
    CityActorsPainter english2(reached, true);
    peopleOnly(reached, english2);
    EXPECT_EQ(english2.labels(), QStringList{QStringLiteral("DEFEAT — OPPONENT REACHED YOU")});
}

TEST(CityActorsPainter, figuresAreDrawnRegisteredWhereTheHitTestLooks)
{
    CityModel model = makeCity(5);
    startRunWithMotion(model);
    runUntil(model, [&model] { return model.activeEnemies().size() == 2; });
    CityActorsPainter painter(model, false);
    const QImage people = peopleOnly(model, painter);
    // Wherever a shot would take an opponent, the picture shows its red; where nothing is hit, no red.
    int agreed = 0;
    int checked = 0;
    for (int y = 0; y < people.height(); y += 3) {
        for (int x = 0; x < people.width(); x += 3) {
            const std::optional<CityPose> front = model.actorAt(QPointF(x + 0.5, y + 0.5), paintedSize);
            if (!front || !front->enemy)
                continue;
            ++checked;
            const QRgb pixel = people.pixel(x, y);
            agreed += qRed(pixel) > 150 && qBlue(pixel) < 100;
        }
    }
    ASSERT_GT(checked, 20);
    EXPECT_GE(agreed, checked * 9 / 10);
}

// Sheets whose figures fill their cells edge to edge, so that the shadows and the frames scaled up from a cell
// reach past the cells' rectangles.
CityAssets edgeToEdgeAssets()
{
    CityAssets assets = test::testCityAssets();
    for (CityAtlas &atlas : assets.atlases) {
        QImage sheet = atlas.image().copy();
        sheet.fill(atlas.image().pixel(test::cityTorso.center()));
        atlas = CityAtlas(sheet);
    }
    return assets;
}

// The host repaints and recolours the people's layer only where the painter says it draws: a pixel drawn outside
// would stay stale on the projector. Checked through a run with a crowd walking up to the camera, a bystander hit's
// notice and an opponent closing in, at two sizes; the end veil covers everything.
TEST(CityActorsPainter, drawsOnlyWhereItSaysItDrawsUntilTheEndVeilCoversTheScene)
{
    for (const CityAssets &assets : {test::testCityAssets(), edgeToEdgeAssets()}) {
        CityModel model(assets, {}, std::mt19937(12));
        startRunWithMotion(model);
        CityActorsPainter painter(model, false);
        runUntil(model, [&model] { return model.elapsed() > 0.5; });
        for (const CityPose &pose : model.poses(paintedSize)) {
            const QRectF drawn = model.assets().atlases[std::size_t(pose.sprite)].frameRect(pose.rect, pose.frame);
            const QPointF torso = drawn.topLeft() + QPointF(drawn.width() / 2, drawn.height() * 26 / 64);
            const std::optional<CityPose> front = model.actorAt(torso, paintedSize);
            if (QRectF(QPointF(), paintedSize).contains(torso) && front && !front->enemy) {
                model.shoot(torso, paintedSize);
                break;
            }
        }
        ASSERT_TRUE(!model.shots().empty() && model.shots().back().noShoot);

        QSet<QString> notices;
        std::vector<double> shares;
        while (!model.outcome() && model.elapsed() < 30) {
            for (const QSizeF size : {paintedSize, QSizeF(1920, 1080)}) {
                QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter onto(&image);
                    painter.paint(onto, size);
                }
                const std::optional<QRegion> area = painter.paintedArea(size);
                ASSERT_TRUE(area.has_value()) << model.elapsed();
                EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0)
                    << model.elapsed() << " s, " << size.width() << " wide";
                shares.push_back(double(test::coveredPixels(*area)) / (size.width() * size.height()));
                for (const QString &label : painter.labels())
                    notices.insert(label);
            }
            model.advance(paintedSize, 0.35);
        }
        ASSERT_GT(shares.size(), 10u);
        std::ranges::sort(shares);
        // A crowd up close covers much of the screen; most of the time the people leave most of it alone.
        EXPECT_LT(shares[shares.size() / 2], 0.5) << "a part of the screen, not all";
        EXPECT_GT(shares.back(), 0.05) << "the area follows the figures";
        EXPECT_TRUE(notices.contains(QStringLiteral("PRZECHODZIEŃ • NO-SHOOT −10")));
        EXPECT_TRUE(notices.contains(QStringLiteral("PRZECIWNIK BLISKO")));
        ASSERT_TRUE(model.outcome());
        EXPECT_EQ(painter.paintedArea(paintedSize), std::nullopt);
    }
}

// The people's area hugs the figures, not their cells: the recolouring covers it on every frame. The test sheets'
// figures take the middle 12 of 32 columns, so a point in a cell's side margin, at the height of the torso (far
// above the shadow), lies outside the area unless a figure beside it takes it in.
// A near walker's shadow is laid in bands of rows. Painted in strips too low for a band to split, translated down the
// scene, the crowd gives the pixels of the whole banded paint: no row of a shadow left out or laid twice.
TEST(CityActorsPainter, theCrowdPaintedInBandsHasThePixelsOfAPaintInLowStrips)
{
    const QSizeF size(1920, 1080);
    CityModel model = makeCity(5);
    startRunWithMotion(model);
    CityActorsPainter painter(model, false);
    double tallest = 0;
    while (model.elapsed() < 20 && !model.completedAt() && tallest < 900) {
        model.advance(size, 1.0 / 10);
        for (const CityPose &pose : model.poses(size))
            if (pose.rect.bottom() < size.height() + 20)
                tallest = std::max(tallest, pose.rect.height());
    }
    // A shadow of more than one band: a tenth of its box high.
    ASSERT_GT(tallest, 700);

    const QColor under(128, 140, 150);
    QImage whole(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(under);
    {
        QPainter canvas(&whole);
        painter.paint(canvas, size);
    }
    constexpr int stripRows = 40;
    QImage strips(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < strips.height(); top += stripRows) {
        QImage strip(strips.width(), std::min(stripRows, strips.height() - top), QImage::Format_ARGB32_Premultiplied);
        strip.fill(under);
        {
            QPainter canvas(&strip);
            canvas.translate(0, -top);
            painter.paint(canvas, size);
        }
        for (int y = 0; y < strip.height(); ++y)
            std::memcpy(strips.scanLine(top + y), strip.constScanLine(y), std::size_t(strip.bytesPerLine()));
    }
    EXPECT_EQ(whole, strips);
    test::saveScreenshot(whole, QStringLiteral("city_walk_near_walker"));
}

// A notice's plate is laid in bands of rows; together they give the pixels of the whole rounded plate, with none of its
// rows left out or laid twice, wherever it lies on a pixel and whatever the screen's pixel ratio.
TEST(CityActorsPainter, aNoticePlateHasThePixelsOfTheWholeRoundedPlate)
{
    const QString text = QStringLiteral("OPPONENTS IN CROWD: 3");
    const struct {
        QPointF centre;
        int fontSize;
        double ratio;
    } cases[] = {{{480, 150}, 13, 1}, {{480.5, 200.3}, 18, 1}, {{400.25, 260.7}, 60, 1}, {{300.6, 220.4}, 40, 1.5},
                 {{420, 250}, 90, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("font %1 at %2").arg(c.fontSize).arg(c.ratio).toStdString());
        const auto canvas = [&] {
            QImage image((paintedSize * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(QColor(128, 140, 150));
            return image;
        };
        // A clear text colour leaves only the plate.
        QImage label = canvas();
        {
            QPainter painter(&label);
            CityActorsPainter::drawLabel(painter, text, c.centre, Qt::transparent, c.fontSize);
        }
        QImage whole = canvas();
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(0xDB0D1B23));
            painter.drawRoundedRect(CityActorsPainter::labelPlate(text, c.centre, c.fontSize), 7, 7);
        }
        EXPECT_EQ(label, whole);
        EXPECT_NE(label, canvas());
    }
}

TEST(CityActorsPainter, theAreaOfAFigureLeavesTheEmptySidesOfItsCells)
{
    CityModel model = makeCity(12);
    startRunWithMotion(model);
    CityActorsPainter painter(model, false);
    runUntil(model, [&model] { return model.elapsed() > 2; });
    const std::optional<QRegion> area = painter.paintedArea(paintedSize);
    ASSERT_TRUE(area.has_value());
    int margins = 0;
    int outside = 0;
    for (const CityPose &pose : model.poses(paintedSize)) {
        const QRectF drawn = model.assets().atlases[std::size_t(pose.sprite)].frameRect(pose.rect, pose.frame);
        if (drawn.width() < 32)
            continue; // too small for the figure's padding to leave room between it and the cell's edge
        for (const double side : {2.0 / 32, 30.0 / 32}) {
            const QPoint margin = QPointF(drawn.left() + side * drawn.width(), drawn.top() + 0.4 * drawn.height()).toPoint();
            if (!QRect(QPoint(), paintedSize.toSize()).contains(margin))
                continue;
            ++margins;
            outside += !area->contains(margin);
        }
    }
    // In a crowd, neighbours' areas take in some of the margins; an area of whole cells takes in every one.
    ASSERT_GT(margins, 6);
    EXPECT_GT(outside, margins / 4);
}

TEST(CityEnvironmentPainter, theWalkingCameraSwaysAndPushesInFrameByFrameAndTheStaticOneStandsStill)
{
    CityModel model = makeCity(9);
    startRunWithMotion(model, true);
    CityEnvironmentPainter environment(model.assets().promenade, &model);
    EXPECT_TRUE(environment.followsModel());
    EXPECT_EQ(environment.pictureRect(paintedSize),
              QRectF(-6, -6, paintedSize.width() + 12, paintedSize.height() + 12));
    const auto paint = [&environment] {
        QImage picture(paintedSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        environment.paint(painter, paintedSize);
        return picture;
    };
    QImage previous = paint();
    QRectF previousRect = environment.pictureRect(paintedSize);
    for (int frame = 0; frame < 5; ++frame) {
        model.advance(paintedSize, 0.25);
        const QRectF rect = environment.pictureRect(paintedSize);
        EXPECT_GT(rect.width(), previousRect.width()); // pushing in
        const QImage now = paint();
        EXPECT_NE(now, previous);
        previous = now;
        previousRect = rect;
    }
    // The horizon stays put: the point (0.5 W, 0.49 H) is the pivot, apart from the sway.
    const double push = CityEnvironmentPainter::pushIn(model.elapsed(), true);
    ASSERT_GT(push, 1);
    const QRectF pushed = environment.pictureRect(paintedSize);
    const QPointF sway = model.cameraOffset(paintedSize);
    EXPECT_NEAR(pushed.left() - sway.x() + 6, 0.5 * paintedSize.width() * (1 - push), 1e-6);
    EXPECT_NEAR(pushed.top() - sway.y() + 6, 0.49 * paintedSize.height() * (1 - push), 1e-6);
    EXPECT_NEAR(pushed.width(), (paintedSize.width() + 12) * push, 1e-6);
    // The push-in grows to 1.12 over the first minute and stays there; the static camera never pushes in.
    const std::pair<double, double> pushes[] = {{0, 1}, {30, 1.06}, {60, 1.12}, {600, 1.12}};
    for (const auto &[elapsed, expected] : pushes) {
        EXPECT_NEAR(CityEnvironmentPainter::pushIn(elapsed, true), expected, 1e-12) << elapsed;
        EXPECT_EQ(CityEnvironmentPainter::pushIn(elapsed, false), 1.0);
    }
    test::saveScreenshot(paint(), QStringLiteral("city_walk_background_pushed_in"));

    // Only the walking camera moves the picture: the host keeps it while the camera stands.
    EXPECT_EQ(environment.movingArea(paintedSize), std::nullopt);
    startRunWithMotion(model, false);
    EXPECT_EQ(environment.movingArea(paintedSize), QRegion());
    EXPECT_EQ(CityEnvironmentPainter(model.assets().promenade).movingArea(paintedSize), QRegion());
    const QImage still = paint();
    for (int frame = 0; frame < 3; ++frame) {
        model.advance(paintedSize, 0.3);
        EXPECT_EQ(paint(), still);
    }
    EXPECT_EQ(environment.pictureRect(paintedSize),
              QRectF(-6, -6, paintedSize.width() + 12, paintedSize.height() + 12));
}

// A kept layer is not cleared before a painter that says it covers every pixel: painted over two opposite colours at
// any screen, while the walking camera sways and pushes in, the promenade comes out the same and opaque.
TEST(CityEnvironmentPainter, anOpaquePromenadeLeavesNoPixelOfWhatLayUnder)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1920, 1080}, 1}, {{1281, 721}, 1}, {{1366, 768}, 1.25}, {{1001, 563}, 1.5}, {{960, 540}, 2}};
    CityModel model = makeCity(4);
    startRunWithMotion(model, true);
    std::mt19937 random(83);
    const auto showingThrough = [&](CityEnvironmentPainter &painter, QSizeF size, double ratio) {
        return test::pixelsShowingThrough(size, ratio, 0xFF000000 | (random() & 0xFFFFFF),
                                          [&](QPainter &canvas) { painter.paint(canvas, size); });
    };
    CityEnvironmentPainter walking(model.assets().promenade, &model);
    CityEnvironmentPainter standing(model.assets().promenade);
    EXPECT_TRUE(walking.coversItsArea());
    EXPECT_TRUE(standing.coversItsArea());
    for (const double seconds : {0.3, 40.0, 75.0}) {
        model.advance(paintedSize, seconds);
        for (const auto &screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 s, %2x%3 at %4")
                             .arg(model.elapsed())
                             .arg(screen.size.width())
                             .arg(screen.size.height())
                             .arg(screen.ratio)
                             .toStdString());
            ASSERT_NE(model.cameraOffset(screen.size), QPointF()); // the camera sways
            EXPECT_EQ(showingThrough(walking, screen.size, screen.ratio), 0);
        }
    }
    EXPECT_EQ(showingThrough(standing, QSizeF(1001, 563), 1.5), 0);

    // A promenade with a clear pixel, or none at all, leaves the layer for the host to clear.
    QImage clear = model.assets().promenade.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(CityEnvironmentPainter(clear).coversItsArea()); // an alpha channel alone does not count
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            clear.setPixel(clear.width() / 2 + x, clear.height() / 2 + y, qRgba(0, 0, 0, 0));
    CityEnvironmentPainter seeThrough(clear);
    EXPECT_FALSE(seeThrough.coversItsArea());
    EXPECT_GT(showingThrough(seeThrough, paintedSize, 1), 0);
    EXPECT_FALSE(CityEnvironmentPainter(QImage()).coversItsArea());
}

} // namespace
} // namespace velkor
