#include "journeys/journey_environment_painter.h"

#include "forest_patrol/patrol_environment_painter.h"
#include "journeys/journey_model_support.h"
#include "journeys/journey_painter_pictures.h"
#include "journeys/journey_world_painter.h"
#include "platform/image_blur.h"
#include "scene_framework/repaint_parts.h"
#include "scene_kit/row_bands.h"
#include "scene_framework/scene_layer_view.h"
#include "support/cpu_path_test.h"
#include "support/differing_pixels.h"
#include "support/painted_area_checks.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>
#include <optional>
#include <random>

namespace velkor {
namespace {

using test::journeySceneSize;
using test::makePaintedJourney;
using test::makePatternedJourney;
using test::runJourneyUntil;
using test::startJourney;

QImage paintEnvironment(const JourneyModel &model, QSizeF size = journeySceneSize, bool antialiased = false)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    JourneyEnvironmentPainter painter(&model);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.paint(canvas, size);
    return image;
}

// `under` with the world painted over it, antialiased as the host paints it.
QImage withWorldOver(QImage under, JourneyWorldPainter &world, QSizeF size)
{
    QPainter canvas(&under);
    canvas.setRenderHint(QPainter::Antialiasing);
    world.paint(canvas, size);
    canvas.end();
    return under;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST(JourneyEnvironmentPainter, fixturePlacesStandEverySevenMetresAndStartAtOneMetre)
{
    // Before the start signal the twelve places lie at 5, 12, … 82 m.
    const auto start = JourneyEnvironmentPainter::fixturePlaces(0);
    ASSERT_EQ(start.size(), 12u);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_DOUBLE_EQ(start[i].z, 5 + 7.0 * double(i));
        EXPECT_DOUBLE_EQ(start[i].depth, start[i].z);
    }

    // A place exactly 1 m ahead is drawn, one 0.99 m ahead is not, and the row does not run short behind it.
    struct Case {
        double distance;
        double firstZ;
        std::size_t count;
    };
    for (const Case &c : {Case{4.0, 5, 12}, Case{4.01, 12, 11}, Case{59.5, 61, 12}, Case{67.5, 75, 11}}) {
        SCOPED_TRACE(c.distance);
        const auto places = JourneyEnvironmentPainter::fixturePlaces(c.distance);
        ASSERT_EQ(places.size(), c.count);
        EXPECT_DOUBLE_EQ(places.front().z, c.firstZ);
        for (const auto &place : places)
            EXPECT_GE(place.depth, JourneyEnvironmentPainter::fixtureNearest);
    }
}

TEST(JourneyEnvironmentPainter, aLineWithAnEndNearerThanSevenTenthsOfAMetreIsNotDrawn)
{
    JourneyModel model = makePaintedJourney(JourneyKind::factory, 0, 1);
    JourneyEnvironmentPainter painter(&model);
    EXPECT_FALSE(painter.projectedLine(journeySceneSize, 0, 0.69, 0, 5));
    EXPECT_FALSE(painter.projectedLine(journeySceneSize, 0, 5, 0, 0.5, 2));
    const auto drawn = painter.projectedLine(journeySceneSize, -1, 0.7, 1, 0.7, 4.6);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->p1().y(), model.project(journeySceneSize, -1, 0.7, 4.6).y(), 1e-9);
    EXPECT_LT(drawn->p1().x(), drawn->p2().x());
}

TEST(JourneyEnvironmentPainter, eachRouteHasItsOwnFixtures)
{
    // At distance 0 every route's twelve places are in view: four strokes each in the halls, two dashes on the
    // quay, a lamp pool in the night street and nothing on the range.
    struct Case {
        JourneyKind kind;
        std::size_t strokes;
        std::size_t pools;
    };
    for (const Case &c : {Case{JourneyKind::factory, 48, 0}, Case{JourneyKind::garage, 48, 0},
                          Case{JourneyKind::port, 24, 0}, Case{JourneyKind::night, 0, 12},
                          Case{JourneyKind::range, 0, 0}}) {
        SCOPED_TRACE(journeyKindName(c.kind).toStdString());
        JourneyModel model = makePaintedJourney(c.kind, 0, 2);
        JourneyEnvironmentPainter painter(&model);
        EXPECT_EQ(painter.fixtureStrokes(journeySceneSize).size(), c.strokes);
        EXPECT_EQ(painter.lampPools(journeySceneSize).size(), c.pools);
    }

    // The hall's first place, 5 m ahead: the girder at 4.8 m is above the tube at 4.6 m, both above the horizon,
    // the floor markings below it, one on each side of the centre line.
    JourneyModel factory = makePaintedJourney(JourneyKind::factory, 0, 2);
    JourneyEnvironmentPainter painter(&factory);
    const auto strokes = painter.fixtureStrokes(journeySceneSize);
    const double focal = factory.focal(journeySceneSize);
    ASSERT_GE(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].colour, JourneyEnvironmentPainter::girderColour);
    EXPECT_NEAR(strokes[0].width, 0.12 * focal / 5, 1e-9);
    EXPECT_EQ(strokes[1].colour, JourneyEnvironmentPainter::tubeColour);
    EXPECT_LT(strokes[0].line.p1().y(), strokes[1].line.p1().y());
    EXPECT_LT(strokes[1].line.p1().y(), 0.43 * journeySceneSize.height());
    EXPECT_EQ(strokes[2].colour, JourneyEnvironmentPainter::markingColour);
    EXPECT_GT(strokes[2].line.p1().y(), 0.43 * journeySceneSize.height());
    const double middle = factory.project(journeySceneSize, PatrolModel::pathX(5), 5).x();
    EXPECT_LT(strokes[2].line.p2().x(), middle);
    EXPECT_GT(strokes[3].line.p2().x(), middle);
}

TEST(JourneyEnvironmentPainter, lampPoolsAlternateSidesAndColours)
{
    JourneyModel night = makePaintedJourney(JourneyKind::night, 0, 3);
    JourneyEnvironmentPainter painter(&night);
    const auto pools = painter.lampPools(journeySceneSize);
    ASSERT_EQ(pools.size(), 12u);
    for (std::size_t i = 0; i < pools.size(); ++i) {
        const auto &pool = pools[i];
        const double z = 5 + 7.0 * double(i);
        const double middle = night.project(journeySceneSize, PatrolModel::pathX(z), z).x();
        const bool odd = pool.place % 2 != 0;
        EXPECT_EQ(pool.colour, odd ? JourneyEnvironmentPainter::coldLamp : JourneyEnvironmentPainter::warmLamp);
        EXPECT_EQ(pool.centre.x() > middle, odd);
        EXPECT_NEAR(pool.alpha, 0.1 + 0.035 * std::sin(double(pool.place)), 1e-9);
        if (i > 0)
            EXPECT_NE(pool.colour, pools[i - 1].colour);
    }
}

// A lamp pool is its blurred picture scaled into place with antialiased edges, laid in bands of a few rows so that
// the raster engine keeps each blend on the painting thread: each pool of the night, near and far, at the sizes and
// pixel ratios a screen has and on a painter shifted by a fraction of a pixel, comes out as laid whole.
TEST(JourneyEnvironmentPainter, aLampPoolLaidInBandsOfRowsIsThePoolLaidWhole)
{
    JourneyModel night = makePatternedJourney(JourneyKind::night, 4);
    startJourney(night);
    runJourneyUntil(night, 1.3);
    JourneyEnvironmentPainter painter(&night);
    const struct {
        QSizeF size;
        double ratio;
        QPointF shift;
    } screens[] = {{{1280, 720}, 1, {}}, {{1920, 1080}, 1, {0.4, 0.3}}, {{1366, 768}, 1.5, {}}, {{960, 540}, 2, {}}};
    for (const auto &screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.size.width() << "x" << screen.size.height() << " at " << screen.ratio);
        QImage under((screen.size * screen.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x)
                under.setPixel(x, y, qRgb((x * 3 + y) & 255, (x + 7 * y) & 255, 60));
        under.setDevicePixelRatio(screen.ratio);
        const auto pools = painter.lampPools(screen.size);
        ASSERT_FALSE(pools.empty());
        for (const auto &pool : pools) {
            // The pool's picture and where it is drawn, as the painter makes them.
            const QImage picture =
                blurredEllipse(1.4 * 100, 0.32 * 100, 0.14 * 100, QColor::fromRgba(pool.colour | 0xFF000000));
            const double scale = pool.width / (1.4 * 100);
            const QSizeF drawnSize(picture.width() * scale, picture.height() * scale);
            const QRectF drawn(pool.centre - QPointF(drawnSize.width() / 2, drawnSize.height() / 2), drawnSize);
            const auto laid = [&](bool inBands) {
                QImage image = under;
                QPainter canvas(&image);
                canvas.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                canvas.translate(screen.shift);
                canvas.setOpacity(pool.alpha);
                const auto draw = [&](QPainter &p) { p.drawImage(drawn, picture); };
                if (inBands)
                    paintInRowBands(canvas, drawn, JourneyEnvironmentPainter::lampPoolBandRows, draw);
                else
                    draw(canvas);
                return image;
            };
            const QImage whole = laid(false);
            ASSERT_GT(test::differingPixels(whole, under), 0) << "pool " << pool.place;
            ASSERT_EQ(test::differingPixels(laid(true), whole), 0) << "pool " << pool.place;
        }
    }
}

TEST(JourneyEnvironmentPainter, theNightStreetShowsOnlyInTheBeamAndHasNoHaze)
{
    // The same night painted over two floors of different colours: wherever the floor is invisible the two
    // pictures agree.
    JourneyModel green = makePaintedJourney(JourneyKind::night, 0, 5, 0xFF40C040);
    JourneyModel red = makePaintedJourney(JourneyKind::night, 0, 5, 0xFFC04040);
    const QImage a = paintEnvironment(green);
    const QImage b = paintEnvironment(red);
    const QSizeF size = journeySceneSize;
    QPainterPath beam;
    beam.addPolygon(JourneyEnvironmentPainter::nightBeam(size));
    int differing = 0;
    for (int y = 0; y < a.height(); y += 3) {
        for (int x = 0; x < a.width(); x += 3) {
            if (channelDistance(a.pixel(x, y), b.pixel(x, y)) <= 1)
                continue;
            ++differing;
            const QPointF centre(x + 0.5, y + 0.5);
            ASSERT_GE(y, int(0.58 * size.height()) - 1) << x << "," << y;
            // The beam's edge is antialiased in the clip: one pixel of slack.
            ASSERT_TRUE(beam.contains(centre) || beam.intersects(QRectF(x - 1, y - 1, 3, 3))) << x << "," << y;
        }
    }
    EXPECT_GT(differing, 1000);
    // Low in the beam the floor shows almost fully.
    EXPECT_GT(channelDistance(a.pixel(int(size.width() / 2), int(0.95 * size.height())),
                              b.pixel(int(size.width() / 2), int(0.95 * size.height()))),
              40);

    // Beside the horizon, away from the beam and the lamps, the backdrop shows untouched: no haze band. The day
    // routes lay their haze there.
    const QPoint beside(int(0.02 * size.width()), int(0.45 * size.height()));
    EXPECT_LE(channelDistance(a.pixel(beside), 0xFF2050A0), 2);
    JourneyModel factory = makePaintedJourney(JourneyKind::factory, 0, 5);
    EXPECT_GT(channelDistance(paintEnvironment(factory).pixel(beside), 0xFF2050A0), 20);
}

// The night floor as a plain painter would show it: the floor in a layer of its own, faded in by the gradient and
// drawn through the beam's outline as a clip.
QImage nightGroundThroughAClip(JourneyEnvironmentPainter &painter, const QImage &under, QSizeF size, QPoint shift,
                               bool antialiased, std::optional<QRectF> clip = std::nullopt)
{
    using P = JourneyEnvironmentPainter;
    const double top = std::floor(P::beamFadeFrom * size.height());
    QImage layer(QSize(int(std::ceil(size.width())), int(std::ceil(size.height() - top))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter floor(&layer);
        floor.translate(0, -top);
        painter.ground(floor, size);
        QLinearGradient fade(QPointF(0, 0), QPointF(0, size.height()));
        fade.setColorAt(0, QColor(255, 255, 255, 0));
        fade.setColorAt(P::beamFadeFrom, QColor(255, 255, 255, 0));
        fade.setColorAt(P::beamFadeTo, QColor(255, 255, 255, 255));
        fade.setColorAt(1, QColor(255, 255, 255, 255));
        floor.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        floor.fillRect(QRectF(0, top, size.width(), size.height() - top), fade);
    }
    QImage shown = under.copy();
    QPainter canvas(&shown);
    canvas.setRenderHint(QPainter::Antialiasing, antialiased);
    canvas.translate(shift);
    if (clip)
        canvas.setClipRect(*clip);
    QPainterPath beam;
    beam.addPolygon(P::nightBeam(size));
    beam.closeSubpath();
    canvas.setClipPath(beam, clip ? Qt::IntersectClip : Qt::ReplaceClip);
    canvas.drawImage(QPointF(0, top), layer);
    return shown;
}

// The night floor is faded and cut to the beam from a mask made once per size, and on whole pixels laid straight
// into the scene's; it must give the pixels the gradient and the clip give, at odd sizes (one a fraction of a pixel
// narrower than the one before it), with and without antialiasing, on a shifted painter and within a clip of the
// host's kind (whole pixels) or another, over a scene of many colours, some of them translucent, so that every
// blend's rounding shows. On every path of the fading loops the machine has.
class JourneyNightFloorPaths : public test::CpuPathTest {};

TEST_P(JourneyNightFloorPaths, theNightFloorInTheBeamIsTheFloorFadedAndClippedToTheBeam)
{
    JourneyModel night = makePatternedJourney(JourneyKind::night, 7);
    startJourney(night);
    runJourneyUntil(night, 3.3);
    JourneyEnvironmentPainter painter(&night);
    struct Case {
        QSizeF size;
        QPoint shift;
        bool antialiased;
        std::optional<QRectF> clip;
    };
    for (const Case c :
         {Case{journeySceneSize, {}, true, {}}, Case{journeySceneSize, {}, false, {}},
          Case{QSizeF(1001, 603), {}, true, {}}, Case{QSizeF(1920, 1080), {3, -2}, true, {}},
          Case{QSizeF(1001, 603), {-5, 4}, false, {}}, Case{QSizeF(1000.6, 603), {}, false, {}},
          Case{QSizeF(1920, 1080), {}, true, QRectF(0, 700, 1920, 380)},
          Case{QSizeF(1920, 1080), {2, 3}, true, QRectF(901, 655, 37, 300)},
          Case{QSizeF(1001, 603), {}, true, QRectF(100.5, 400.25, 700, 150)}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " shifted " << c.shift.x()
                                        << "," << c.shift.y() << (c.antialiased ? " antialiased" : "")
                                        << (c.clip ? " clipped" : ""));
        QImage under(c.size.toSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < under.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(under.scanLine(y));
            for (int x = 0; x < under.width(); ++x) {
                const QRgb colour = qRgb((x * 7 + y) & 255, (x + y * 5) & 255, (x * 3 + y * 11) & 255);
                row[x] = (x + y) % 5 == 0 ? qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), x & 255))
                                          : colour;
            }
        }
        // Twice, so that the second paint uses the kept mask.
        for (int round = 0; round < 2; ++round) {
            QImage shown = under.copy();
            {
                QPainter canvas(&shown);
                canvas.setRenderHint(QPainter::Antialiasing, c.antialiased);
                canvas.translate(c.shift);
                if (c.clip)
                    canvas.setClipRect(*c.clip);
                painter.paintNightGround(canvas, c.size);
            }
            const QImage expected =
                nightGroundThroughAClip(painter, under, c.size, c.shift, c.antialiased, c.clip);
            int differing = 0;
            QPoint first(-1, -1);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                        first = QPoint(x, y);
            ASSERT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << " in round " << round;
        }
    }
}

VELKOR_EVERY_CPU_PATH(JourneyNightFloorPaths);

// The host repaints a frame part by part, and the night floor of the whole beam is drawn once for the moment it
// shows and each part lays its share: every part of a frame, cut at any row and column and whichever comes first,
// with the antialiasing changing from part to part (which moves the beam's edge) and the size changing between
// frames, shows the floor a whole paint of that moment shows there.
TEST(JourneyEnvironmentPainter, theNightFloorDrawnOnceForAMomentShowsInEveryPartAsInTheWholePaint)
{
    JourneyModel night = makePatternedJourney(JourneyKind::night, 5);
    startJourney(night);
    runJourneyUntil(night, 1.7);
    JourneyEnvironmentPainter painter(&night);
    for (int step = 0; step < 6; ++step) {
        const QSizeF size = step % 3 == 2 ? QSizeF(1001, 603) : QSizeF(1280, 720);
        SCOPED_TRACE(testing::Message() << "step " << step << " at " << size.width() << "x" << size.height());
        for (int frame = 0; frame <= step; ++frame)
            night.advance(size, test::journeyFrame);
        const QRect scene(QPoint(0, 0), size.toSize());
        QImage under(scene.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < under.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(under.scanLine(y));
            for (int x = 0; x < under.width(); ++x)
                row[x] = qRgb((x * 5 + y) & 255, (x + y * 3) & 255, 90);
        }
        const auto antialiasedIn = [&](std::size_t part) { return (part + std::size_t(step)) % 2 == 0; };
        // Bands of rows from the bottom up, each cut in two at a column that moves from band to band.
        std::vector<QRect> parts;
        for (int bottom = scene.bottom(), band = 0; bottom >= 0; bottom -= 97, ++band) {
            const int top = std::max(0, bottom - 96);
            const int cut = scene.width() / 3 + 61 * band % (scene.width() / 3);
            parts.emplace_back(QPoint(0, top), QPoint(cut - 1, bottom));
            parts.emplace_back(QPoint(cut, top), QPoint(scene.right(), bottom));
        }
        QImage byParts = under;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QPainter canvas(&byParts);
            canvas.setClipRect(parts[i]);
            canvas.setRenderHint(QPainter::Antialiasing, antialiasedIn(i));
            painter.paintNightGround(canvas, size);
        }
        const auto wholePaint = [&](bool antialiased) {
            QImage image = under;
            JourneyEnvironmentPainter alone(&night);
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing, antialiased);
            alone.paintNightGround(canvas, size);
            return image;
        };
        const QImage smooth = wholePaint(true), sharp = wholePaint(false);
        ASSERT_GT(test::differingPixels(smooth, under), 1000);
        for (std::size_t i = 0; i < parts.size(); ++i)
            ASSERT_EQ(test::differingPixels(byParts, antialiasedIn(i) ? smooth : sharp, parts[i]), 0) << "part " << i;
    }
}

TEST(JourneyEnvironmentPainter, theStormShowsTheForestWithBothWaysAroundTheFallenTree)
{
    for (const int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        JourneyModel storm = makePaintedJourney(JourneyKind::storm, variant, 6);
        JourneyEnvironmentPainter painter(&storm);
        // This block and the next, both sides, 32 pieces each.
        const auto pieces = painter.bypassPieces(journeySceneSize);
        ASSERT_EQ(pieces.size(), 128u);

        // The forest alone and the storm's environment differ on both ways, 16 m into the block, and only a
        // little: the ways are a faint earth tint over the forest.
        QImage forest(journeySceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        forest.fill(Qt::black);
        {
            PatrolEnvironmentPainter patrol(&storm);
            QPainter canvas(&forest);
            patrol.paint(canvas, journeySceneSize);
        }
        const QImage journey = paintEnvironment(storm);
        const double middle = storm.project(journeySceneSize, PatrolModel::pathX(16), 16).x();
        int left = 0, right = 0;
        for (const QPolygonF &piece : pieces) {
            const QPoint centre = piece.boundingRect().center().toPoint();
            if (!QRect(QPoint(), forest.size()).contains(centre))
                continue;
            const int change = channelDistance(forest.pixel(centre), journey.pixel(centre));
            EXPECT_LE(change, 40);
            if (change > 2)
                ++(centre.x() < middle ? left : right);
        }
        EXPECT_GT(left, 10);
        EXPECT_GT(right, 10);
    }
}

TEST(JourneyEnvironmentPainter, stormWayPiecesNearerThanEightTenthsOfAMetreAreSkipped)
{
    JourneyModel storm = makePaintedJourney(JourneyKind::storm, 1, 7);
    startJourney(storm);
    // Walk until the first pieces of the first block lie behind or just ahead of the camera.
    while (storm.distance() < 12 && !storm.completedAt())
        storm.advance(journeySceneSize, 1.0 / 60);
    ASSERT_GE(storm.distance(), 12);
    ASSERT_LT(storm.distance(), 40);
    JourneyEnvironmentPainter painter(&storm);
    const auto pieces = painter.bypassPieces(journeySceneSize);
    EXPECT_LT(pieces.size(), 128u);
    // A piece 0.8 m ahead lies this far down at most (the camera's bob is a few pixels).
    const double lowest = storm.project(journeySceneSize, 0, JourneyEnvironmentPainter::bypassNearest).y() + 40;
    for (const QPolygonF &piece : pieces)
        for (const QPointF &corner : piece)
            ASSERT_LT(corner.y(), lowest);
}

TEST(JourneyEnvironmentPainter, theRangeHasNoFixturesOverItsFloor)
{
    // Along the row of the factory's first floor markings the hall's floor jumps in colour; the range's floor
    // changes smoothly there.
    JourneyModel factory = makePaintedJourney(JourneyKind::factory, 0, 8);
    JourneyEnvironmentPainter hallPainter(&factory);
    const auto strokes = hallPainter.fixtureStrokes(journeySceneSize);
    ASSERT_GE(strokes.size(), 3u);
    const int y = int(std::lround(strokes[2].line.p1().y()));
    const auto jumps = [y](const QImage &image) {
        int count = 0;
        for (int x = 1; x < image.width(); ++x)
            count += channelDistance(image.pixel(x, y), image.pixel(x - 1, y)) > 3;
        return count;
    };
    EXPECT_GE(jumps(paintEnvironment(factory)), 2);

    JourneyModel range = makePaintedJourney(JourneyKind::range, 0, 8);
    JourneyEnvironmentPainter rangePainter(&range);
    EXPECT_TRUE(rangePainter.fixtureStrokes(journeySceneSize).empty());
    EXPECT_TRUE(rangePainter.lampPools(journeySceneSize).empty());
    EXPECT_EQ(jumps(paintEnvironment(range)), 0);
}

// The host keeps the layer's picture and, on each frame, paints again only within the bounding rectangle of where
// the moving parts were and are. Done so over a running route, the kept picture must match a whole new paint of
// the same moment, and the repaint must stay inside that rectangle (painted over a see-through picture, nothing
// shows outside it), else the layer pays for the whole screen however little moved. On the open routes the sky
// above the floor is kept.
TEST(JourneyEnvironmentPainter, repaintingOnlyWhereItMovesGivesTheWholeFrame)
{
    const QSizeF size = journeySceneSize;
    const QRect scene(QPoint(0, 0), size.toSize());
    struct Case {
        JourneyKind kind;
        bool skyKept; // nothing above the floor moves
    };
    for (const Case c : {Case{JourneyKind::port, true}, Case{JourneyKind::range, true}, Case{JourneyKind::night, true},
                         Case{JourneyKind::factory, false}, Case{JourneyKind::garage, false}}) {
        SCOPED_TRACE(journeyKindName(c.kind).toStdString());
        JourneyModel model = makePatternedJourney(c.kind, 12);
        startJourney(model);
        JourneyEnvironmentPainter kept(&model);
        // Nothing painted yet: the whole picture is new.
        EXPECT_FALSE(kept.movingArea(size));
        QImage picture(scene.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        {
            QPainter canvas(&picture);
            kept.paint(canvas, size);
        }
        for (int step = 0; step < 12 && !model.completedAt(); ++step) {
            const std::optional<QRegion> before = kept.movingArea(size);
            ASSERT_TRUE(before);
            // Frames of varied length, so that the sway and the fixtures land in many places.
            for (int frame = 0; frame < 7 + 5 * step; ++frame)
                model.advance(size, test::journeyFrame);
            const std::optional<QRegion> now = kept.movingArea(size);
            ASSERT_TRUE(now);
            if (c.skyKept)
                EXPECT_LT(test::coveredPixels(*now), qint64(0.65 * scene.width() * scene.height()));
            const QRect changed = (*before | *now).boundingRect() & scene;
            const auto repaintChanged = [&](QImage &onto) {
                QPainter canvas(&onto);
                canvas.setClipRect(changed);
                canvas.fillRect(changed, Qt::black);
                canvas.setRenderHint(QPainter::Antialiasing);
                kept.paint(canvas, size);
            };
            QImage outside(scene.size(), QImage::Format_ARGB32_Premultiplied);
            outside.fill(Qt::transparent);
            repaintChanged(outside);
            ASSERT_EQ(test::pixelsDrawnOutside(outside, changed), 0) << "at " << model.elapsed() << " s";
            repaintChanged(picture);
            ASSERT_EQ(picture, paintEnvironment(model, size, true)) << "at " << model.elapsed() << " s";
        }
    }
}

// Each route's area, followed frame by frame through the swaying travel at the sizes and pixel ratios a screen has:
// a picture repainted only inside the bounds of where it moved and moves stays the whole paint, and nothing is drawn
// outside those bounds. The storm's area is the forest's own (its floor with the ways on it, its patches and a
// backdrop the bob shifted); the night's floor is drawn in bands as wide as the beam. But for the halls, whose
// girders cross the sky, the sky above the floor is kept on some frames at least.
TEST(JourneyEnvironmentPainter, everyRouteRepaintedWhereItMovesStaysTheWholePaintOnEveryScreen)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1280, 720}, 1}, {{1920, 1080}, 1}, {{960, 540}, 2}, {{1366, 768}, 1.5}, {{1281, 721}, 1}};
    for (const JourneyKind kind : allJourneyKinds) {
        const bool hall = kind == JourneyKind::factory || kind == JourneyKind::garage;
        for (const auto &screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 at %4")
                             .arg(journeyKindName(kind))
                             .arg(screen.size.width())
                             .arg(screen.size.height())
                             .arg(screen.ratio)
                             .toStdString());
            const QSizeF size = screen.size;
            const QRect scene(QPoint(0, 0), size.toSize());
            JourneyModel model = makePatternedJourney(kind, 12);
            startJourney(model);
            JourneyEnvironmentPainter painter(&model);
            // Nothing painted yet: the whole picture is new.
            EXPECT_FALSE(painter.movingArea(size));
            const QSize pixels = (size * screen.ratio).toSize();
            const auto paintInto = [&](QImage &onto, std::optional<QRect> clip) {
                QPainter canvas(&onto);
                if (clip) {
                    canvas.setClipRect(*clip);
                    canvas.fillRect(*clip, Qt::black);
                }
                canvas.setRenderHint(QPainter::Antialiasing);
                painter.paint(canvas, size);
            };
            const auto blank = [&](QColor colour) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(screen.ratio);
                image.fill(colour);
                return image;
            };
            const auto wholePaint = [&] {
                QImage image = blank(Qt::black);
                paintInto(image, std::nullopt);
                return image;
            };
            QImage kept = wholePaint();
            std::optional<QRegion> shown = painter.movingArea(size);
            ASSERT_TRUE(shown);
            int skyKept = 0;
            // Steps of one to three frames, so that the sway and the travel land in many places.
            for (int step = 0; step < 16 && !model.completedAt(); ++step) {
                for (int frame = 0; frame <= step % 3; ++frame)
                    model.advance(size, test::journeyFrame);
                const std::optional<QRegion> moving = painter.movingArea(size);
                ASSERT_TRUE(moving);
                const QRect changed = (*moving | *shown).boundingRect() & scene;
                skyKept += changed.top() > int(0.3 * size.height());
                QImage outside = blank(Qt::transparent);
                paintInto(outside, changed);
                const QRect changedPixels =
                    QTransform::fromScale(screen.ratio, screen.ratio).mapRect(QRectF(changed)).toAlignedRect();
                ASSERT_EQ(test::pixelsDrawnOutside(outside, changedPixels), 0) << "step " << step;
                paintInto(kept, changed);
                shown = painter.movingArea(size);
                ASSERT_EQ(kept, wholePaint()) << "step " << step;
            }
            if (!hall)
                EXPECT_GT(skyKept, 0) << "the sky is never kept";
        }
    }
}

// The host repaints where the layer moved and moves part by part, each through a clip of its own: the parts the
// painter names (as the kept layer merges them) or else the area's own rectangles. Followed frame by frame at the
// sizes and pixel ratios a screen has, the picture stays the whole paint and nothing is drawn outside those parts.
// At night the area keeps to the torch beam and the lamp pools instead of the floor's whole rows. The halls'
// girders and tubes are pen strokes across the sky, whose edge pixels the raster engine lays a level apart where a
// clip cuts through them: their parts hold each stroke whole, and keep the sky between the girders on most frames.
TEST(JourneyEnvironmentPainter, aRouteRepaintedRectangleByRectangleWhereItMovesStaysTheWholePaint)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1280, 720}, 1}, {{1920, 1080}, 1}, {{960, 540}, 2}, {{1366, 768}, 1.5}};
    for (const JourneyKind kind : allJourneyKinds) {
        const bool hall = kind == JourneyKind::factory || kind == JourneyKind::garage;
        for (const auto &screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 at %4")
                             .arg(journeyKindName(kind))
                             .arg(screen.size.width())
                             .arg(screen.size.height())
                             .arg(screen.ratio)
                             .toStdString());
            const QSizeF size = screen.size;
            const QRect scene(QPoint(0, 0), size.toSize());
            JourneyModel model = makePatternedJourney(kind, 21);
            startJourney(model);
            JourneyEnvironmentPainter painter(&model);
            const QSize pixels = (size * screen.ratio).toSize();
            const auto blank = [&](QColor colour) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(screen.ratio);
                image.fill(colour);
                return image;
            };
            const auto paintInto = [&](QImage &onto, std::optional<QRect> clip) {
                QPainter canvas(&onto);
                if (clip) {
                    canvas.setClipRect(*clip);
                    canvas.fillRect(*clip, Qt::black);
                }
                canvas.setRenderHint(QPainter::Antialiasing);
                painter.paint(canvas, size);
            };
            const auto wholePaint = [&] {
                QImage image = blank(Qt::black);
                paintInto(image, std::nullopt);
                return image;
            };
            QImage kept = wholePaint();
            std::optional<QRegion> shown = painter.movingArea(size);
            ASSERT_TRUE(shown);
            int skyKept = 0;
            for (int step = 0; step < 12 && !model.completedAt(); ++step) {
                for (int frame = 0; frame <= step % 3; ++frame)
                    model.advance(size, test::journeyFrame);
                const std::optional<QRegion> moving = painter.movingArea(size);
                ASSERT_TRUE(moving);
                if (kind == JourneyKind::night)
                    EXPECT_LT(test::coveredPixels(*moving), qint64(0.33 * scene.width() * scene.height()));
                const QRegion changed = (*moving | *shown) & scene;
                const std::vector<QRect> named = painter.movingParts(size);
                EXPECT_EQ(named.empty(), kind == JourneyKind::storm);
                const std::vector<QRect> parts =
                    named.empty() ? std::vector<QRect>(changed.begin(), changed.end()) : repaintParts(named, changed, 8);
                if (hall) {
                    qint64 partPixels = 0;
                    for (const QRect &part : parts)
                        partPixels += qint64(part.width()) * part.height();
                    skyKept += partPixels < test::coveredPixels(changed.boundingRect()) * 9 / 10;
                }
                QImage outside = blank(Qt::transparent);
                QRegion changedPixels;
                for (const QRect &part : parts) {
                    paintInto(outside, part);
                    paintInto(kept, part);
                    changedPixels |=
                        QTransform::fromScale(screen.ratio, screen.ratio).mapRect(QRectF(part)).toAlignedRect();
                }
                ASSERT_EQ(test::pixelsDrawnOutside(outside, changedPixels), 0) << "step " << step;
                shown = moving;
                ASSERT_EQ(kept, wholePaint()) << "step " << step;
            }
            if (hall)
                EXPECT_GT(skyKept, 6) << "the sky between the girders is rarely kept";
        }
    }
}

// Told where the world covers it, a lit day route leaves its floor out beneath the covers it can cut round and
// paints every other pixel as it would, whole or part by part, at the sizes and pixel ratios a screen has; a cover
// too narrow to pay is painted under. The night and the storm paint all.
TEST(JourneyEnvironmentPainter, aRouteToldWhereItIsCoveredLeavesOnlyItsFloorThereOut)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1280, 720}, 1}, {{1366, 768}, 1.5}, {{960, 540}, 2}};
    for (const JourneyKind kind : allJourneyKinds) {
        const bool leavesOut = kind != JourneyKind::night && kind != JourneyKind::storm;
        for (const auto &screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 at %4")
                             .arg(journeyKindName(kind))
                             .arg(screen.size.width())
                             .arg(screen.size.height())
                             .arg(screen.ratio)
                             .toStdString());
            const QSizeF size = screen.size;
            JourneyModel model = makePatternedJourney(kind, 33);
            startJourney(model);
            for (int frame = 0; frame < 40; ++frame)
                model.advance(size, test::journeyFrame);
            JourneyEnvironmentPainter painter(&model);
            const QSize pixels = (size * screen.ratio).toSize();
            const auto paintInto = [&](std::optional<QRect> clip) {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(screen.ratio);
                image.fill(Qt::black);
                QPainter canvas(&image);
                if (clip)
                    canvas.setClipRect(*clip);
                canvas.setRenderHint(QPainter::Antialiasing);
                painter.paint(canvas, size);
                return image;
            };
            const QImage whole = paintInto(std::nullopt);
            // In device pixels: two covers over the floor, and one too narrow to cut round.
            const int w = pixels.width(), h = pixels.height();
            const std::vector<QRect> covers{QRect(w / 5, 6 * h / 10, w / 6, h / 5), QRect(6 * w / 10, 7 * h / 10, w / 4, h / 4),
                                            QRect(w / 2, 3 * h / 4, 12, h / 8)};
            QRegion hidden;
            hidden += covers[0];
            hidden += covers[1];
            ASSERT_EQ(painter.setCovered(covers), leavesOut);
            const QImage covered = paintInto(std::nullopt);
            // Part by part, as the host repaints where the route moves.
            QImage parts = whole;
            const std::optional<QRegion> moving = painter.movingArea(size);
            ASSERT_TRUE(moving);
            std::vector<QRect> named = painter.movingParts(size);
            if (named.empty())
                named.assign(moving->begin(), moving->end());
            for (const QRect &part : named) {
                QPainter canvas(&parts);
                canvas.setClipRect(part);
                canvas.setRenderHint(QPainter::Antialiasing);
                painter.paint(canvas, size);
            }
            painter.setCovered({});
            for (const QImage *image : {&covered, static_cast<const QImage *>(&parts)}) {
                QImage beside = *image, wholeBeside = whole;
                for (QImage *blanked : {&beside, &wholeBeside}) {
                    for (const QRect &rect : hidden) {
                        for (int y = rect.top(); y <= rect.bottom(); ++y)
                            std::fill_n(reinterpret_cast<QRgb *>(blanked->scanLine(y)) + rect.left(), rect.width(),
                                        QRgb(0xFFFF00FF));
                    }
                }
                EXPECT_EQ(test::differingPixels(beside, wholeBeside), 0) << (image == &covered ? "whole" : "by parts");
                if (leavesOut)
                    EXPECT_GT(test::differingPixels(*image, whole, covers[1]), covers[1].width() * covers[1].height() / 2)
                        << "the floor is painted under the cover";
                else
                    EXPECT_EQ(*image, whole);
            }
            EXPECT_EQ(paintInto(std::nullopt), whole) << "told of no cover, the route paints all again";
        }
    }
}

// The background kept in its layer under the world, as the host stacks them, over a run with shots: told where the
// world's cover pictures hide it, it leaves its floor out there, paints what it left out once it shows, and each
// frame is the one a background painted whole on every frame gives.
TEST(JourneyEnvironmentPainter, keptUnderTheWorldItGivesTheWholeFrameWhereverTheCoversGo)
{
    const QSizeF size = journeySceneSize;
    for (const JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 21);
        startJourney(model);
        auto environment = std::make_shared<JourneyEnvironmentPainter>(&model);
        JourneyWorldPainter world(model), wholeWorld(model);
        SceneLayerView layer(SceneLayerView::Mode::kept);
        layer.resize(size.toSize());
        layer.setPainter(environment);
        layer.setCoveredArea([&] { return world.opaqueArea(size); });
        int leftOut = 0;
        for (int step = 0; step < 24 && !model.completedAt(); ++step) {
            runJourneyUntil(model, model.elapsed() + 0.3 + 0.1 * (step % 4));
            if (step % 6 == 3)
                model.shoot(QPointF(200 + 37 * step % 900, 200 + 23 * step % 400), size);
            layer.invalidate();
            QImage kept(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            layer.render(&kept, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
            const QImage whole = paintEnvironment(model, size, true);
            leftOut += kept != whole;
            ASSERT_EQ(test::differingPixels(withWorldOver(kept, world, size), withWorldOver(whole, wholeWorld, size)),
                      0)
                << "at " << model.elapsed() << " s";
        }
        if (kind != JourneyKind::night && kind != JourneyKind::storm)
            EXPECT_GT(leftOut, 0) << "the floor is never left out under a cover";
    }
}

// A station route kept in its layer under the world, frame by frame as the host runs it, from the travel into a
// station and out to the next: every frame is the one a background painted whole gives, the floor left out under
// the covers on the way is painted as soon as the view stops, and from the third frame at the station on the
// layer paints nothing until the view moves on.
TEST(JourneyEnvironmentPainter, aRouteAtAStationIsPaintedOnceAsItStandsAndThenKept)
{
    const QSizeF size(640, 360);
    for (const JourneyKind kind : {JourneyKind::factory, JourneyKind::garage, JourneyKind::range}) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 21);
        startJourney(model);
        auto environment = std::make_shared<JourneyEnvironmentPainter>(&model);
        JourneyWorldPainter world(model), wholeWorld(model);
        SceneLayerView layer(SceneLayerView::Mode::kept);
        layer.resize(size.toSize());
        layer.setPainter(environment);
        layer.setCoveredArea([&] { return world.opaqueArea(size); });
        QImage kept(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        // One frame of the host, the model moved on by `seconds`.
        const auto frame = [&](double seconds = test::journeyFrame) {
            const int paints = layer.paints();
            model.advance(size, seconds);
            layer.invalidate();
            layer.render(&kept, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
            return layer.paints() != paints;
        };
        const auto expectWhole = [&] {
            const QImage whole = paintEnvironment(model, size, true);
            EXPECT_EQ(test::differingPixels(withWorldOver(kept, world, size), withWorldOver(whole, wholeWorld, size)),
                      0)
                << "at " << model.elapsed() << " s";
            return kept == whole;
        };
        const JourneyDirector director = model.director();
        const double arrival = JourneyDirector::travelTime(kind);
        const double departure = director.cycle();
        layer.render(&kept, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
        while (model.elapsed() < arrival - 0.05)
            frame();
        int leftOut = 0, standing = 0, paintedStanding = 0;
        while (model.elapsed() < departure - 0.05) {
            ASSERT_FALSE(model.completedAt());
            const bool painted = frame();
            const bool whole = expectWhole();
            if (!director.stopped(model.elapsed())) {
                leftOut += !whole;
                continue;
            }
            EXPECT_TRUE(whole) << "the floor is left out at the station at " << model.elapsed() << " s";
            if (++standing > 2)
                paintedStanding += painted;
            // Past its first frames, the station is checked now and then, and only its paints counted between.
            while (standing > 12 && model.elapsed() < departure - 0.4) {
                paintedStanding += frame();
                ++standing;
                if (standing % 97 == 0)
                    expectWhole();
            }
        }
        EXPECT_GT(leftOut, 0) << "the floor is never left out under a cover on the way";
        EXPECT_GT(standing, 60);
        EXPECT_EQ(paintedStanding, 0);
        // Out of the station in one frame of two seconds, as after a stall: where the floor and the fixtures
        // stood is painted over. Then on, frame by frame.
        EXPECT_TRUE(frame(2.0));
        expectWhole();
        for (int step = 0; step < 12; ++step) {
            ASSERT_FALSE(model.completedAt());
            EXPECT_TRUE(frame());
            expectWhole();
        }
        EXPECT_FALSE(director.stopped(model.elapsed()));
    }
}

// Near lane dashes and lamp pools are drawn by a pool thread through a painter of its own: the routes come out as a
// painting thread that draws them itself (as a pool thread painting the layer does) paints them, whole or repainted
// through a part's clip, at the sizes and pixel ratios a screen has.
TEST(JourneyEnvironmentPainter, fixturesDrawnOnAPoolThreadAreThoseTheCallerDraws)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1920, 1080}, 1}, {{1366, 768}, 1.5}, {{960, 540}, 2}};
    for (const JourneyKind kind : {JourneyKind::port, JourneyKind::night, JourneyKind::factory}) {
        JourneyModel model = makePatternedJourney(kind, 12);
        startJourney(model);
        for (const double until : {0.5, 2.0}) {
            runJourneyUntil(model, until);
            for (const auto &screen : screens) {
                for (const std::optional<QRect> &part :
                     {std::optional<QRect>(), std::optional(QRect(QPoint(0, 0), screen.size.toSize())
                                                                .adjusted(100, int(0.5 * screen.size.height()), -150, -20))}) {
                    SCOPED_TRACE(QStringLiteral("%1 at %2 s, %3x%4 at %5%6")
                                     .arg(journeyKindName(kind))
                                     .arg(model.elapsed())
                                     .arg(screen.size.width())
                                     .arg(screen.size.height())
                                     .arg(screen.ratio)
                                     .arg(part ? " in a part" : "")
                                     .toStdString());
                    const auto paintOnThisThread = [&] {
                        QImage image((screen.size * screen.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(screen.ratio);
                        image.fill(Qt::black);
                        JourneyEnvironmentPainter painter(&model);
                        QPainter canvas(&image);
                        if (part)
                            canvas.setClipRect(*part);
                        canvas.setRenderHint(QPainter::Antialiasing);
                        painter.paint(canvas, screen.size);
                        return image;
                    };
                    const QImage shared = paintOnThisThread();
                    QImage alone;
                    QSemaphore done;
                    QThreadPool::globalInstance()->start([&] {
                        alone = paintOnThisThread();
                        done.release();
                    });
                    done.acquire();
                    EXPECT_EQ(shared, alone);
                }
            }
        }
    }
}

// The storm route lays the forest patrol's environment under its bypass, over the route's own model (its camera
// holds still until the route starts). The forest's own area, followed frame by frame from the start at the sizes
// a screen has, keeps a picture repainted only there equal to the whole paint.
TEST(JourneyEnvironmentPainter, theStormsForestRepaintedWhereItMovesStaysTheWholePaint)
{
    for (const QSizeF size : {journeySceneSize, QSizeF(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        JourneyModel storm = makePatternedJourney(JourneyKind::storm, 12);
        startJourney(storm);
        PatrolEnvironmentPainter forest(&storm);
        const QRect scene(QPoint(0, 0), size.toSize());
        const auto wholePaint = [&] {
            QImage canvas(scene.size(), QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::black);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            forest.paint(p, size);
            return canvas;
        };
        QImage kept = wholePaint();
        std::optional<QRegion> shown = forest.movingArea(size);
        ASSERT_TRUE(shown);
        for (int frame = 0; frame < 60; ++frame) {
            storm.advance(size, test::journeyFrame);
            const std::optional<QRegion> moving = forest.movingArea(size);
            ASSERT_TRUE(moving);
            const QRect changed = (*moving | *shown).boundingRect() & scene;
            {
                QPainter p(&kept);
                p.setClipRect(changed);
                p.fillRect(changed, Qt::black);
                p.setRenderHint(QPainter::Antialiasing);
                forest.paint(p, size);
            }
            shown = forest.movingArea(size);
            ASSERT_EQ(kept, wholePaint()) << "frame " << frame;
        }
    }
}


TEST(JourneyEnvironmentPainter, aRouteThatSaysItCoversLeavesNoPixelOfWhatLayUnder)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1920, 1080}, 1}, {{1281, 721}, 1}, {{1366, 768}, 1.25}, {{1001, 563}, 1.5}, {{960, 540}, 2}};
    std::mt19937 random(83);
    for (const JourneyKind kind : allJourneyKinds) {
        JourneyModel model = makePatternedJourney(kind, 12);
        startJourney(model);
        runJourneyUntil(model, 1.5);
        JourneyEnvironmentPainter painter(&model);
        EXPECT_TRUE(painter.coversItsArea()) << journeyKindName(kind).toStdString();
        for (const auto &screen : screens) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3 at %4")
                             .arg(journeyKindName(kind))
                             .arg(screen.size.width())
                             .arg(screen.size.height())
                             .arg(screen.ratio)
                             .toStdString());
            EXPECT_EQ(test::pixelsShowingThrough(screen.size, screen.ratio, 0xFF000000 | (random() & 0xFFFFFF),
                                                 [&](QPainter &canvas) { painter.paint(canvas, screen.size); }),
                      0);
        }
    }

    // Without its backdrop and floor pictures a route's haze colour leaves the last column of a screen of
    // fractional device pixels partly bare: the layer does not say it covers.
    for (const JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        auto bare = test::makeJourney(kind, 0, 5);
        JourneyEnvironmentPainter painter(&bare);
        EXPECT_FALSE(painter.coversItsArea());
        if (kind == JourneyKind::factory)
            EXPECT_GT(test::pixelsShowingThrough(QSizeF(1366, 768), 1.25, 0xFF336699,
                                                 [&](QPainter &canvas) { painter.paint(canvas, QSizeF(1366, 768)); }),
                      0);
    }
    // Without a model nothing is painted: the layer stays as the host cleared it.
    EXPECT_FALSE(JourneyEnvironmentPainter().coversItsArea());
}


// The ways around the fallen trees are filled last in each stripe of the forest's rows, whole by pool threads, or
// piece by piece in bands of rows where the painting thread fills them (its own stripes, or under a clip of several
// rectangles): the storm's environment stays the forest with every piece filled whole over it, to the last level,
// wherever the pieces lie and however large.
TEST(JourneyEnvironmentPainter, theStormsWaysFilledInStripesOrBandsAreTheWholePiecesFilled)
{
    const struct {
        QSizeF size;
        double ratio;
    } screens[] = {{{1920, 1080}, 1}, {{1281, 721}, 1}, {{1366, 768}, 1.5}, {{960, 540}, 2}};
    for (const std::uint32_t seed : {12u, 31u}) {
        JourneyModel storm = makePatternedJourney(JourneyKind::storm, seed);
        startJourney(storm);
        // The first block's ways from afar, then from just before their nearest pieces pass the camera, when they
        // reach down to the bottom of the scene.
        for (const double distance : {0.0, 9.0, 18.0}) {
            while (storm.distance() < distance && !storm.completedAt())
                storm.advance(journeySceneSize, test::journeyFrame);
            for (const auto &screen : screens) {
                SCOPED_TRACE(QStringLiteral("seed %1 at %2 m, %3x%4 at %5")
                                 .arg(seed)
                                 .arg(storm.distance())
                                 .arg(screen.size.width())
                                 .arg(screen.size.height())
                                 .arg(screen.ratio)
                                 .toStdString());
                const QSizeF size = screen.size;
                const auto blank = [&] {
                    QImage image((size * screen.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(screen.ratio);
                    image.fill(Qt::black);
                    return image;
                };
                // The whole scene, and a clip of two rectangles across the floor's rows.
                const QRegion twoParts = QRegion(0, int(0.4 * size.height()), int(0.45 * size.width()),
                                                 int(0.6 * size.height()))
                                         | QRegion(int(0.55 * size.width()), int(0.5 * size.height()),
                                                   int(0.45 * size.width()), int(0.5 * size.height()));
                for (const std::optional<QRegion> &clip : {std::optional<QRegion>(), std::optional(twoParts)}) {
                    SCOPED_TRACE(clip ? "clipped to two rectangles" : "whole");
                    QImage shared = blank();
                    {
                        JourneyEnvironmentPainter painter(&storm);
                        QPainter canvas(&shared);
                        if (clip)
                            canvas.setClipRegion(*clip);
                        canvas.setRenderHint(QPainter::Antialiasing);
                        painter.paint(canvas, size);
                    }
                    QImage whole = blank();
                    double tallest = 0;
                    {
                        PatrolEnvironmentPainter forest(&storm);
                        QPainter canvas(&whole);
                        if (clip)
                            canvas.setClipRegion(*clip);
                        canvas.setRenderHint(QPainter::Antialiasing);
                        forest.paint(canvas, size);
                        canvas.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
                        canvas.setPen(Qt::NoPen);
                        canvas.setBrush(QColor::fromRgba(JourneyEnvironmentPainter::bypassColour));
                        for (const QPolygonF &piece : JourneyEnvironmentPainter(&storm).bypassPieces(size)) {
                            canvas.drawPolygon(piece);
                            tallest = std::max(tallest, piece.boundingRect().height() * screen.ratio);
                        }
                    }
                    if (distance > 0)
                        EXPECT_GT(tallest, 200) << "no piece large enough to be cut into stripes";
                    EXPECT_EQ(shared, whole);
                }
            }
        }
    }
}

} // namespace
} // namespace velkor
