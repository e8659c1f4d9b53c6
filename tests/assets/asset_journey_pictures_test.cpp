// The journey routes' pictures in the asset bundle: the backdrops, the floors that the routes repeat, the covers
// and props that must pass the cover loader's transparency check, and the walker sheets that must pass the
// journey loader's corner and registration checks.
#include "forest_patrol/patrol_sprite.h"
#include "journeys/journey_assets.h"
#include "platform/asset_paths.h"
#include "scene_kit/city_atlas.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace velkor {
namespace {

QImage load(const QString &asset)
{
    return QImage(assetResourcePath(asset));
}

QString images(const char *name)
{
    return QStringLiteral("assets/images/") + QLatin1String(name);
}

const QStringList backdrops = {images("journey-factory-backdrop-v1.png"), images("journey-port-backdrop-v1.png"),
                               images("journey-garage-backdrop-v1.png"),  images("journey-night-backdrop-v1.png"),
                               images("journey-range-backdrop-v1.png"),   images("journey-storm-backdrop-v1.png")};

const QStringList floors = {images("journey-concrete-floor-v1.png"), images("journey-paving-floor-v1.png")};

const QStringList frontSheets = {images("journey-opponent-male-v1.png"),     images("journey-opponent-female-v2.png"),
                                 images("journey-port-worker-v1.png"),       images("journey-port-builder-v1.png"),
                                 images("journey-port-woman-worker-v1.png"), images("journey-night-woman-blue-v2.png"),
                                 images("journey-night-woman-red-v1.png")};

const QStringList sideSheets = {images("event-worker-side-v1.png"), images("event-city-side-v1.png"),
                                images("event-threat-side-v1.png"), images("event-threat-woman-side-v1.png")};

// Covers and props. Covers and obstacles stop shots, so they are solid in the middle of their bounds (the forklift
// and the café group are open frames and figures). An obstacle's picture is stretched into a rectangle of the
// given width : height, so it is drawn near those proportions.
struct Prop {
    QString asset;
    bool solid = true;
    double lowestAspect = 0;
    double highestAspect = 0;
};
const Prop props[] = {
    {images("journey-factory-cover-v1.png")},
    {images("journey-port-cover-v1.png")},
    {images("journey-garage-cover-v1.png")},
    {images("journey-night-cover-v1.png")},
    {images("journey-range-cover-v1.png")},
    {images("prop-gate-v1.png"), true, 4.6 / 3.8, 4.4 / 2.6}, // the factory gate and the port container's doors
    {images("prop-machine-v1.png"), true, 1.2 / 1.5, 1.2 / 1.5},
    {images("prop-car-door-v1.png"), true, 1.25 / 1.3, 1.25 / 1.3},
    {images("prop-car-hatch-v1.png"), true, 1.7 / 0.85, 1.7 / 0.85},
    {images("prop-log-v1.png"), true, 3.0 / 0.5, 3.0 / 0.5},
    {images("journey-port-forklift-v1.png"), false},
    {images("event-cafe-group-v1.png"), false},
    {images("journey-storm-cabin-v1.png")},
};

TEST(AssetJourneyPictures, backdropsAreOpaqueFullHdPictures)
{
    for (const QString &asset : backdrops) {
        SCOPED_TRACE(asset.toStdString());
        const QImage image = load(asset).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(1920, 1080));
        for (const QPoint corner : {QPoint(0, 0), QPoint(1919, 0), QPoint(0, 1079), QPoint(1919, 1079), QPoint(960, 540)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 255);
    }
}

// The colour step between two columns of `picture`, averaged down the rows.
double columnDifference(const QImage &picture, int a, int b)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb p = picture.pixel(a, y), q = picture.pixel(b, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    return sum / picture.height();
}

TEST(AssetJourneyPictures, floorsAreOpaqueSquaresThatTileBothWays)
{
    // Repeated every 4 m, the last column must run on into the first (and the last row into the first) about as
    // smoothly as neighbouring columns inside the picture do.
    for (const QString &asset : floors) {
        SCOPED_TRACE(asset.toStdString());
        const QImage floor = load(asset).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(floor.isNull());
        EXPECT_EQ(floor.width(), floor.height());
        EXPECT_FALSE(floor.hasAlphaChannel() && qAlpha(floor.pixel(0, 0)) < 255);
        for (const QImage &picture : {floor, floor.transformed(QTransform().rotate(90))}) {
            const int w = picture.width();
            double inside = 0;
            for (int x = w / 4; x < w / 4 + 64; ++x)
                inside += columnDifference(picture, x, x + 1) / 64;
            EXPECT_LT(columnDifference(picture, w - 1, 0), 2 * inside);
        }
    }
}

TEST(AssetJourneyPictures, coversAndPropsPassTheCoverLoadersTransparencyCheck)
{
    for (const Prop &prop : props) {
        SCOPED_TRACE(prop.asset.toStdString());
        const QImage picture = load(prop.asset).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        // At least a tenth of the pixels see-through (alpha 7 or less), counted here as well as by the loader.
        qsizetype clear = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                clear += qAlpha(picture.pixel(x, y)) <= PatrolSprite::transparentAlpha ? 1 : 0;
        EXPECT_GE(double(clear) / (qsizetype(picture.width()) * picture.height()), PatrolSprite::minimumTransparentShare);
        PatrolSprite sprite;
        ASSERT_NO_THROW(sprite = PatrolSprite::fromPicture(picture));
        if (prop.solid)
            EXPECT_GE(sprite.alpha(0.5, 0.5), 128) << "a shot at the middle of the bounds meets the object";
        if (prop.lowestAspect > 0) {
            EXPECT_GE(sprite.aspect(), 0.9 * prop.lowestAspect);
            EXPECT_LE(sprite.aspect(), 1.1 * prop.highestAspect);
        }
    }
}

// How far the figure's upper body reaches ahead to the right of its torso centre, less how far it reaches to the
// left, in cell widths: clearly positive for a figure in profile walking right, near 0 for one facing the viewer.
double reachToTheRight(const CityAtlas &atlas, int frame)
{
    const FrameRegistration r = atlas.registration(frame);
    const int columns = int(atlas.sourceRect(frame).width());
    double left = r.centre, right = r.centre;
    for (double v = r.top + 0.1 * (r.bottom - r.top); v < r.top + 0.45 * (r.bottom - r.top); v += 0.005)
        for (int i = 0; i < columns; ++i) {
            const double u = (i + 0.5) / columns;
            if (atlas.mask().alphaAt(frame, u, v) > 127) {
                left = std::min(left, u);
                right = std::max(right, u);
            }
        }
    return (right - r.centre) - (r.centre - left);
}

TEST(AssetJourneyPictures, walkerSheetsPassTheJourneyLoadersChecksInEveryFrame)
{
    for (const QString &asset : frontSheets + sideSheets) {
        SCOPED_TRACE(asset.toStdString());
        const CityAtlas atlas(load(asset));
        ASSERT_FALSE(atlas.image().isNull());
        EXPECT_EQ(atlas.image().width() % 4, 0);
        EXPECT_EQ(atlas.image().height() % 4, 0);
        EXPECT_NEAR(double(atlas.image().width()) / atlas.image().height(), 0.5, 1e-9);
        EXPECT_NO_THROW(requireTransparentCellCorners(atlas.mask(), 8, QStringLiteral("corner")));
        const bool side = sideSheets.contains(asset);
        double meanReach = 0;
        for (int frame = 0; frame < 16; ++frame) {
            const FrameRegistration r = atlas.registration(frame);
            EXPECT_GT(r.top, 0.002) << frame;
            EXPECT_GE(r.bottom, 0.7) << frame;
            EXPECT_LE(r.bottom - r.top, 0.995) << frame;
            // Nothing reaches the band just inside the cell's edges either: no figure is cut off by its cell.
            const QSizeF cell = atlas.sourceRect(frame).size();
            const double left = 3.5 / cell.width(), right = 1 - 3.5 / cell.width();
            const double top = 3.5 / cell.height(), bottom = 1 - 3.5 / cell.height();
            int touching = 0;
            for (double t = 0; t < 1; t += 0.002)
                for (const auto &[u, v] : {std::pair{left, t}, {right, t}, {t, top}, {t, bottom}})
                    touching += atlas.mask().alphaAt(frame, u, v) > 0 ? 1 : 0;
            EXPECT_EQ(touching, 0) << frame;
            EXPECT_NE(atlas.image().copy(atlas.sourceRect(frame).toRect()),
                      atlas.image().copy(atlas.sourceRect((frame + 1) % 16).toRect()))
                << "the figure walks, frame " << frame;
            const double reach = reachToTheRight(atlas, frame);
            meanReach += reach / 16;
            if (!side)
                EXPECT_LT(std::abs(reach), 0.03) << "faces the viewer, frame " << frame;
        }
        // A profile leans into its walk and its arms swing out ahead more than behind; the same sheet mirrored
        // (walking left) gives the negative.
        if (side)
            EXPECT_GT(meanReach, 0.04) << "walks to the right";
    }
}

TEST(AssetJourneyPictures, sideThreatsHoldTheirPistolOutAhead)
{
    // In every frame the armed side views reach well further forward than the unarmed worker and city walker
    // do on average, their arms swinging.
    const auto meanReach = [](const char *name) {
        const CityAtlas atlas(load(images(name)));
        double reach = 0;
        for (int frame = 0; frame < 16; ++frame)
            reach += reachToTheRight(atlas, frame) / 16;
        return reach;
    };
    const double unarmed = std::max(meanReach("event-worker-side-v1.png"), meanReach("event-city-side-v1.png"));
    for (const char *threat : {"event-threat-side-v1.png", "event-threat-woman-side-v1.png"}) {
        const CityAtlas atlas(load(images(threat)));
        for (int frame = 0; frame < 16; ++frame)
            EXPECT_GT(reachToTheRight(atlas, frame), unarmed + 0.08) << threat << " frame " << frame;
    }
}

TEST(AssetJourneyPictures, everyRouteLoadsItsBundledPicturesThroughTheJourneyLoader)
{
    // The loader's own checks on the real pictures: transparent covers and props, sheets with clear cell corners
    // and whole figures in every frame.
    for (const JourneyKind kind : allJourneyKinds) {
        SCOPED_TRACE(int(kind));
        PatrolAssets assets;
        ASSERT_NO_THROW(assets = test::await(JourneyAssets::shared().load(kind), 60000));
        EXPECT_FALSE(assets.background.isNull());
        EXPECT_FALSE(assets.floor.isNull());
        EXPECT_EQ(assets.sprites.size(), size_t(JourneyAssets::spritePaths(kind).size()));
        EXPECT_EQ(assets.walkers.size(), JourneyAssets::walkerSources(kind).size());
    }
}

TEST(AssetJourneyPictures, contactSheetForReview)
{
    // Not an assertion: the routes' pictures side by side on a checkerboard, for a person to look over.
    QStringList all = backdrops + floors + frontSheets + sideSheets;
    for (const Prop &prop : props)
        all << prop.asset;
    EXPECT_EQ(all.size(), 32);
    constexpr int cell = 320, columns = 8;
    const int rows = (int(all.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, rows * cell, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int y = 0; y < sheet.height(); y += 16)
        for (int x = 0; x < sheet.width(); x += 16)
            painter.fillRect(x, y, 16, 16, (x / 16 + y / 16) % 2 ? QColor(150, 150, 150) : QColor(110, 110, 110));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < all.size(); ++i) {
        const QImage image = load(all[i]);
        EXPECT_FALSE(image.isNull()) << all[i].toStdString();
        const QRect box((i % columns) * cell + 4, (i / columns) * cell + 4, cell - 8, cell - 8);
        const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(box.topLeft(), fitted), image);
    }
    painter.end();
    EXPECT_FALSE(test::saveScreenshot(sheet, QStringLiteral("journey_pictures_contact_sheet")).isEmpty());
}

} // namespace
} // namespace velkor
