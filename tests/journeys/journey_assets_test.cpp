/*
 * Checks how a journey's pictures are loaded, validated, shared between routes and released, with
 * small in-memory pictures in place of the bundled files. A test asks JourneyAssets for a route
 * and awaits the task; the loader fetches pictures through the decode callback of a
 * JourneyTestPictureSource and takes city sheets from a CityAssetsLoader over the same source. The
 * source counts decodings per path and can name the path behind a picture's cache key, so tests
 * can tell a reused picture from a new one. Failures travel as exceptions, which the failureOf
 * helpers turn into text, with an empty string for success.
 */
#include "journeys/journey_assets.h"

#include "journey_asset_test_pictures.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace velkor {
namespace {

using test::await;
using test::journeyTestSheet;

QString failureOf(const QImage &sheet, const QString &name = QStringLiteral("opponent-male"))
{
    try {
        // The callback ignores the path it is given and returns the sheet under test, so the name
        // matters only for the failure message.
        JourneyAssets::decodeActor([&sheet](const QString &) { return sheet; }, name);
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QString failureOf(QCoro::Task<PatrolAssets> loading)
{
    try {
        // The task has to be moved because it cannot be copied. Only std::runtime_error is turned
        // into text; another exception would leave the helper and fail the test.
        await(std::move(loading));
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST(JourneyAssets, walkerSheetsNeedTransparentCornersAndAWholeFigureInEveryCell)
{
    const QString corner = QString::fromUtf8(JourneyAssets::cornerFailure);
    // This failure ends with the walker's name, while the corner failure is a fixed text, so the
    // expected strings are built differently.
    const QString cut = QString::fromUtf8(JourneyAssets::registrationFailure) + "event-city-side";
    QImage oneFrameAtTheTop = journeyTestSheet();
    // Cells are 16 × 32, so frame 5 is in column 1 of row 1 and starts at (16, 32). Column 7 lies
    // within the figure's columns 5 to 10. One opaque pixel in the top row is enough to refuse the
    // whole sheet.
    oneFrameAtTheTop.setPixel(16 + 7, 32, qRgba(180, 60, 40, 255)); // frame 5 touches its cell's top row
    QImage oneEmptyFrame = journeyTestSheet();
    // Frame 15 is the last cell, at columns 48 to 63 and rows 96 to 127. Its corner stays
    // transparent, so the sheet fails for the lack of a figure and not for its corner.
    for (int y = 96; y < 128; ++y)
        for (int x = 48; x < 64; ++x)
            oneEmptyFrame.setPixel(x, y, 0); // frame 15 holds nothing

    // The third argument of journeyTestSheet is exclusive: a bottom of 22 puts the last row at 21.
    // 22 / 32 is 0.6875 and too short, while 23 / 32 is 0.71875 and passes. Reaching the cell's
    // bottom is allowed, touching its top is not.
    const struct {
        const char *name;
        QImage sheet;
        QString failure;
    } cases[] = {
        {"corners at alpha 8 count as transparent", journeyTestSheet(8), QString()},
        {"corners at alpha 9 do not", journeyTestSheet(9), corner},
        {"a figure from the second row to the bottom", journeyTestSheet(0, 1, 32), QString()},
        {"a figure touching the cell top", journeyTestSheet(0, 0, 30), cut},
        {"one frame touching its cell top", oneFrameAtTheTop, cut},
        {"a figure ending above 70 % of the cell", journeyTestSheet(0, 2, 22), cut},
        {"a figure reaching exactly 70 %", journeyTestSheet(0, 2, 23), QString()}, // 23 / 32 ≥ 0.7
        {"an empty frame", oneEmptyFrame, cut},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.sheet, QStringLiteral("event-city-side")), c.failure) << c.name;
}

TEST(JourneyAssets, walkerPathsAndRouteListsNameTheBundledPictures)
{
    // The names do not map by one plain pattern: the version suffix differs from walker to walker,
    // and names that begin with "event-" get no "journey-" prefix.
    const std::pair<const char *, const char *> paths[] = {
        {"opponent-male", "assets/images/journey-opponent-male-v1.png"},
        {"opponent-female", "assets/images/journey-opponent-female-v2.png"},
        {"night-woman-blue", "assets/images/journey-night-woman-blue-v2.png"},
        {"night-woman-red", "assets/images/journey-night-woman-red-v1.png"},
        {"port-woman-worker", "assets/images/journey-port-woman-worker-v1.png"},
        {"event-city-side", "assets/images/event-city-side-v1.png"},
        {"event-threat-woman-side", "assets/images/event-threat-woman-side-v1.png"},
    };
    for (const auto &[name, path] : paths)
        EXPECT_EQ(JourneyAssets::actorPath(QString::fromLatin1(name)), QString::fromLatin1(path)) << name;

    // The factory lists the same cover three times. The repeats stay in the list, so its length is
    // the number of sprites and not of different files.
    const QString factoryCover = QStringLiteral("assets/images/journey-factory-cover-v1.png");
    EXPECT_EQ(JourneyAssets::spritePaths(JourneyKind::factory),
              QStringList({factoryCover, factoryCover, factoryCover, "assets/images/prop-gate-v1.png",
                           "assets/images/prop-machine-v1.png"}));
    EXPECT_EQ(JourneyAssets::spritePaths(JourneyKind::storm),
              QStringList({"assets/images/patrol-pine-v1.png", "assets/images/patrol-birch-v1.png",
                           "assets/images/patrol-shrub-v1.png", "assets/images/journey-storm-cabin-v1.png",
                           "assets/images/prop-log-v1.png"}));
    EXPECT_EQ(JourneyAssets::spritePaths(JourneyKind::night).size(), 4);
    EXPECT_EQ(JourneyAssets::spritePaths(JourneyKind::range).size(), 3);
}

// What each atlas of a loaded route was decoded from: a journey sheet's path or a city sheet's.
QStringList walkerPaths(const PatrolAssets &assets, const test::JourneyTestPictureSource &source)
{
    QStringList paths;
    // Copies of a QImage share the cache key until one of them is changed. A path is therefore
    // found only if the atlas holds the very picture the source served; a converted or redrawn one
    // would give an empty string.
    for (const CityAtlas &atlas : assets.walkers)
        paths << source.pathOf(atlas.image().cacheKey());
    return paths;
}

TEST(JourneyAssets, aRouteHoldsItsPicturesAndItsOwnWalkerList)
{
    test::JourneyTestLoaders loaders;
    const auto actor = [](const char *name) { return JourneyAssets::actorPath(QString::fromLatin1(name)); };
    // These four walkers close the list of each route checked here, in this order. The two
    // opponents open it, and the route's own walkers stand between.
    const QStringList sides{actor("event-worker-side"), actor("event-city-side"), actor("event-threat-side"),
                            actor("event-threat-woman-side")};

    const PatrolAssets port = await(loaders.journeys.load(JourneyKind::port));
    EXPECT_EQ(walkerPaths(port, *loaders.source),
              QStringList({actor("opponent-male"), actor("opponent-female"), actor("port-worker"),
                           actor("port-builder"), actor("port-woman-worker")})
                  + sides);
    EXPECT_EQ(loaders.source->pathOf(port.background.cacheKey()), "assets/images/journey-port-backdrop-v1.png");
    EXPECT_EQ(port.floor.cacheKey(), port.soil.cacheKey()) << "one floor picture serves both";
    EXPECT_EQ(port.sprites.size(), 5u);

    // Unlike the port, this route mixes in sheets from the city loader, which also go through the
    // shared source and can be traced the same way.
    const PatrolAssets night = await(loaders.journeys.load(JourneyKind::night));
    EXPECT_EQ(walkerPaths(night, *loaders.source),
              QStringList({actor("opponent-male"), actor("opponent-female"), actor("night-woman-blue"),
                           actor("night-woman-red"), CityAssets::sheetAsset(5), CityAssets::sheetAsset(6)})
                  + sides);
    EXPECT_EQ(night.sprites.size(), 4u);

    const PatrolAssets garage = await(loaders.journeys.load(JourneyKind::garage));
    EXPECT_EQ(walkerPaths(garage, *loaders.source),
              QStringList({actor("opponent-male"), actor("opponent-female"), CityAssets::sheetAsset(5),
                           CityAssets::sheetAsset(6), CityAssets::sheetAsset(7), CityAssets::sheetAsset(1)})
                  + sides);
    // A null QImage has the cache key 0, so this makes sure that each atlas holds a picture.
    for (const CityAtlas &atlas : garage.walkers)
        EXPECT_NE(atlas.image().cacheKey(), 0);
}

TEST(JourneyAssets, picturesSharedByRoutesDecodeOnceAndAnOpenedRouteDecodesNothing)
{
    test::JourneyTestLoaders loaders;
    // The results are dropped at once. What later loads reuse is therefore held by the loaders and
    // not by this test.
    await(loaders.journeys.load(JourneyKind::factory));
    await(loaders.journeys.load(JourneyKind::storm));
    await(loaders.journeys.load(JourneyKind::port));
    for (const char *name : {"opponent-male", "opponent-female", "event-city-side", "event-threat-woman-side"})
        EXPECT_EQ(loaders.source->decodes(JourneyAssets::actorPath(QString::fromLatin1(name))), 1) << name;
    EXPECT_EQ(loaders.source->decodes(CityAssets::sheetAsset(5)), 1) << "the city pictures load once";
    EXPECT_EQ(loaders.source->decodes("assets/images/journey-factory-cover-v1.png"), 1)
        << "a route's cover, listed three times, decodes once";

    // The total is compared and not single paths, so one extra decoding of whatever picture would
    // be noticed.
    const int decoded = loaders.source->totalDecodes();
    const PatrolAssets again = await(loaders.journeys.load(JourneyKind::factory));
    EXPECT_EQ(loaders.source->totalDecodes(), decoded);
    EXPECT_EQ(again.walkers.size(), 10u);
}

TEST(JourneyAssets, twoOpeningsAtOnceShareOneLoading)
{
    test::JourneyTestLoaders loaders;
    // The loader is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object. Both loads are started before
    // the first co_await, so the second request arrives while the first may still be under way.
    const auto both = [](JourneyAssets *journeys) -> QCoro::Task<std::pair<PatrolAssets, PatrolAssets>> {
        QCoro::Task<PatrolAssets> first = journeys->load(JourneyKind::garage);
        QCoro::Task<PatrolAssets> second = journeys->load(JourneyKind::garage);
        PatrolAssets a = co_await first;
        PatrolAssets b = co_await second;
        co_return std::make_pair(std::move(a), std::move(b));
    };
    const auto [a, b] = await(both(&loaders.journeys));
    // Equal keys mean that both callers got the same picture, not two equal ones decoded
    // separately.
    EXPECT_EQ(a.background.cacheKey(), b.background.cacheKey());
    EXPECT_EQ(loaders.source->decodes("assets/images/journey-garage-backdrop-v1.png"), 1);
    EXPECT_EQ(loaders.source->decodes(JourneyAssets::actorPath("opponent-male")), 1);
}

TEST(JourneyAssets, aMissingPropFailsOnlyItsRouteAndTheRetryLoadsAfresh)
{
    test::JourneyTestLoaders loaders;
    const QString log = QStringLiteral("assets/images/prop-log-v1.png");
    loaders.source->setMissing(log);
    // The log is among the storm's sprites, so a single missing prop is enough to fail the whole
    // route.
    EXPECT_FALSE(failureOf(loaders.journeys.load(JourneyKind::storm)).isEmpty());
    for (const JourneyKind kind : {JourneyKind::factory, JourneyKind::port, JourneyKind::garage, JourneyKind::night,
                                   JourneyKind::range})
        EXPECT_EQ(failureOf(loaders.journeys.load(kind)), QString()) << journeyKindName(kind).toStdString();
    EXPECT_FALSE(failureOf(loaders.journeys.load(JourneyKind::storm)).isEmpty()) << "the failure was not kept";
    // The source counts a decoding before it throws, so failed tries are included: two loads, two
    // tries. The load after the picture is back makes it three.
    EXPECT_EQ(loaders.source->decodes(log), 2);

    loaders.source->setMissing(log, false);
    const PatrolAssets storm = await(loaders.journeys.load(JourneyKind::storm));
    EXPECT_EQ(storm.sprites.size(), 5u);
    EXPECT_EQ(loaders.source->decodes(log), 3);
}

TEST(JourneyAssets, aRefusedWalkerSheetFailsTheRouteWithItsMessageAndIsDecodedAgainOnRetry)
{
    test::JourneyTestLoaders loaders;
    const QString female = JourneyAssets::actorPath("opponent-female");
    const QString side = JourneyAssets::actorPath("event-threat-side");
    // The sheet's corners have alpha 9, one above the accepted limit of 8.
    loaders.source->setPicture(female, journeyTestSheet(9));
    EXPECT_EQ(failureOf(loaders.journeys.load(JourneyKind::range)), QString::fromUtf8(JourneyAssets::cornerFailure));

    loaders.source->setPicture(female, journeyTestSheet());
    // Now the opponent is good and an event walker touches the top of its cells, so the same route
    // fails for a different reason.
    loaders.source->setPicture(side, journeyTestSheet(0, 0, 30));
    EXPECT_EQ(failureOf(loaders.journeys.load(JourneyKind::range)),
              QString::fromUtf8(JourneyAssets::registrationFailure) + "event-threat-side");
    // One decoding for the refused sheet and one for its replacement. The refused picture was not
    // kept, or the replacement would never have been read.
    EXPECT_EQ(loaders.source->decodes(female), 2);

    loaders.source->setPicture(side, journeyTestSheet());
    EXPECT_EQ(await(loaders.journeys.load(JourneyKind::range)).walkers.size(), 10u);
    EXPECT_EQ(loaders.source->decodes(female), 2) << "a sheet that passed stays decoded";
    // This sheet passed during the first load and was kept although the route as a whole failed.
    EXPECT_EQ(loaders.source->decodes(JourneyAssets::actorPath("opponent-male")), 1);
}

// A shooter going from route to route: what a closed route alone used goes once the cache needs the room, what an
// open route shows stays however small the budget.
TEST(JourneyAssets, aClosedRouteReleasesItsOwnPicturesWhileTheOpenRouteKeepsEverythingItShows)
{
    auto source = std::make_shared<test::JourneyTestPictureSource>();
    const auto decode = [source](const QString &path) { return source->decode(path); };
    // The cache is declared before the two loaders because both are given its address, so it is
    // destroyed after them.
    ScenePictureCache cache(1); // no room for anything not in use
    CityAssetsLoader city(decode, &cache);
    JourneyAssets journeys(decode, &city, &cache);

    // Holding the returned value is what counts as an open route here: its copies keep the
    // pictures in use.
    const PatrolAssets factory = await(journeys.load(JourneyKind::factory)); // stays open
    {
        // The value dies at the end of this block, which closes the route. Its 9 walkers are the 5
        // of its own list and the 4 event walkers.
        const PatrolAssets port = await(journeys.load(JourneyKind::port)); // opened and closed
        EXPECT_EQ(port.walkers.size(), 9u);
    }
    const PatrolAssets garage = await(journeys.load(JourneyKind::garage)); // its loading makes room
    const QString worker = JourneyAssets::actorPath("port-worker");
    const QString portBackdrop = QStringLiteral("assets/images/journey-port-backdrop-v1.png");
    // Still one: the garage does not list this walker, so loading it gave no cause to decode it
    // again.
    EXPECT_EQ(source->decodes(worker), 1);

    const int decoded = source->totalDecodes();
    // The factory is asked for again while its first result is alive. An unchanged total and an
    // equal background key show that nothing it uses was dropped, even with a budget of 1.
    const PatrolAssets factoryAgain = await(journeys.load(JourneyKind::factory));
    EXPECT_EQ(source->totalDecodes(), decoded) << "the open route's pictures were all kept";
    EXPECT_EQ(factoryAgain.background.cacheKey(), factory.background.cacheKey());

    // Opening the port again reveals what was released: pictures that only the port used are
    // decoded a second time, and those it shares with the factory and garage are not.
    await(journeys.load(JourneyKind::port));
    EXPECT_EQ(source->decodes(portBackdrop), 2) << "the closed route's backdrop was released";
    EXPECT_EQ(source->decodes(worker), 2) << "and so was the walker only it showed";
    EXPECT_EQ(source->decodes(JourneyAssets::actorPath("opponent-male")), 1) << "shown by the open routes: kept";
    // The garage lists this city sheet and is still open, so it survives as well.
    EXPECT_EQ(source->decodes(CityAssets::sheetAsset(5)), 1);
}

} // namespace
} // namespace velkor
