/*
 * Loads pictures by kind through a cache with room for one and counts how often each is decoded. A
 * scene is open while the image that load returned is held, so the tests open and close scenes by
 * keeping or dropping it. The counts then tell a kept picture from one decoded again.
 */
#include "scene_kit/kind_pictures.h"

#include "support/task_runner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>

namespace velkor {
namespace {

enum class Backdrop { first, second, third };
constexpr std::array<Backdrop, 3> allBackdrops{Backdrop::first, Backdrop::second, Backdrop::third};

constexpr int side = 64;
constexpr qint64 pictureBytes = side * side * 4;

struct CountedBackdrops {
    // Room for one closed scene's picture.
    ScenePictureCache cache{pictureBytes};
    // The decoder holds its own share, so the counts last as long as it does.
    std::shared_ptr<std::array<std::atomic<int>, 3>> decodes = std::make_shared<std::array<std::atomic<int>, 3>>();
    // Declared after the cache whose address it takes, so that it is destroyed first.
    KindPictures<Backdrop, 3> pictures{allBackdrops,
                                       [decodes = decodes](Backdrop kind) {
                                           // The enumerator is the index, so the kinds must run
                                           // from 0 without gaps.
                                           ++(*decodes)[std::size_t(kind)];
                                           QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
                                           picture.fill(Qt::darkGreen);
                                           return picture;
                                       },
                                       &cache};

    int decodings(Backdrop kind) const { return (*decodes)[std::size_t(kind)]; }
};

TEST(KindPictures, closedScenesBeyondTheBudgetReleaseTheOldestPictureAndTheLastOneReopensWithoutDecoding)
{
    CountedBackdrops backdrops;
    for (const Backdrop kind : allBackdrops) {
        const QImage shown = test::await(backdrops.pictures.load(kind)); // the scene opens, then closes
        EXPECT_FALSE(shown.isNull());
    }
    EXPECT_TRUE(backdrops.pictures.picture(Backdrop::first).isNull()) << "the oldest closed scene's picture went";
    EXPECT_FALSE(backdrops.pictures.picture(Backdrop::second).isNull());
    // The budget is 64 × 64 × 4 = 16384 bytes, but the second and third pictures may both remain,
    // hence twice that.
    EXPECT_LE(backdrops.cache.idleBytes(), 2 * pictureBytes);

    test::await(backdrops.pictures.load(Backdrop::third));
    EXPECT_EQ(backdrops.decodings(Backdrop::third), 1) << "the last scene reopened from what was kept";
    test::await(backdrops.pictures.load(Backdrop::first));
    EXPECT_EQ(backdrops.decodings(Backdrop::first), 2);
}

TEST(KindPictures, thePictureOfAnOpenSceneStaysWhateverOpensAfterIt)
{
    CountedBackdrops backdrops;
    const QImage open = test::await(backdrops.pictures.load(Backdrop::first));
    test::await(backdrops.pictures.load(Backdrop::second));
    test::await(backdrops.pictures.load(Backdrop::third));
    backdrops.cache.trim(); // as the next scene's loading does
    // Equal keys mean the same image data, not a second decode with equal pixels.
    EXPECT_EQ(backdrops.pictures.picture(Backdrop::first).cacheKey(), open.cacheKey());
    EXPECT_TRUE(backdrops.pictures.picture(Backdrop::second).isNull()) << "closed scenes beyond the budget do go";
    test::await(backdrops.pictures.load(Backdrop::first));
    EXPECT_EQ(backdrops.decodings(Backdrop::first), 1);
}

} // namespace
} // namespace velkor
