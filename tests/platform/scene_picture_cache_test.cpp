/*
 * Fills a small cache with entries of known size and checks which of them remain after trimming.
 * An entry is in use while a handle, a picture sharing its pixels or a lease outside the cache
 * holds it; otherwise it is idle, and the budget is held against the idle bytes. Most tests store
 * plain ints with a declared size, so the arithmetic needs no real pictures. The CachedLoad tests
 * put a loader on top: load() takes the kept entry or runs the loader on another thread, and
 * test::await hands the result or the exception back to the test. What a loader touches is
 * therefore atomic or a semaphore, held by shared pointer.
 */
#include "platform/cached_load.h"
#include "platform/job_pool.h"
#include "platform/scene_picture_cache.h"

#include "support/task_runner.h"

#include <QImage>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

// A picture of exactly `kilobytes` KiB of pixels.
QImage pictureOf(int kilobytes)
{
    // A row of 256 pixels at 4 bytes each is 1024 bytes, so the height in rows is the size in KiB:
    // pictureOf(4) holds 4096 bytes.
    QImage picture(256, kilobytes, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::gray);
    return picture;
}

constexpr qint64 kib = 1024;

TEST(ScenePictureCache, theLeastRecentlyUsedIdleEntriesGoFirstOnceTheBudgetIsExceeded)
{
    ScenePictureCache cache(3 * kib);
    // The returned handles are dropped at once, so the three entries are idle from the start.
    // Together they fill the budget exactly, which is not yet over it.
    cache.insert(QStringLiteral("a"), 1, kib);
    cache.insert(QStringLiteral("b"), 2, kib);
    cache.insert(QStringLiteral("c"), 3, kib);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(*cache.find<int>(QStringLiteral("a")), 1); // a is now the most recently used

    // An entry being stored is in use by whoever stores it: the room is made when it is let go.
    cache.insert(QStringLiteral("d"), 4, kib);
    EXPECT_EQ(cache.count(), 4);
    // From oldest to newest use the order is b, c, a, d. Dropping b brings the idle bytes from 4
    // KiB to 3, and trimming stops there.
    cache.trim();
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    EXPECT_TRUE(cache.contains(QStringLiteral("c")));

    // With c, a and d at 3 KiB, adding 2 makes 5, so two entries must go. The order is still c, a,
    // d, e, because the contains() checks above do not count as uses; if they did, d would go
    // here.
    cache.insert(QStringLiteral("e"), 5, 2 * kib);
    cache.trim();
    EXPECT_FALSE(cache.contains(QStringLiteral("c")));
    EXPECT_FALSE(cache.contains(QStringLiteral("a")));
    EXPECT_TRUE(cache.contains(QStringLiteral("d")));
    EXPECT_TRUE(cache.contains(QStringLiteral("e")));
    EXPECT_EQ(cache.bytes(), 3 * kib);
}

TEST(ScenePictureCache, bytesCountEveryEntryAndIdleBytesOnlyThoseNothingUses)
{
    ScenePictureCache cache(100 * kib);
    const std::shared_ptr<const int> held = cache.insert(QStringLiteral("held"), 1, 7 * kib);
    cache.insert(QStringLiteral("idle"), 2, 5 * kib);
    // The total is 7 + 5 KiB. Only the 5 are idle, since the handle of the other entry is still in
    // a variable.
    EXPECT_EQ(cache.bytes(), 12 * kib);
    EXPECT_EQ(cache.idleBytes(), 5 * kib);

    // Storing under a key already there replaces the entry and its bytes.
    cache.insert(QStringLiteral("idle"), 3, 2 * kib);
    EXPECT_EQ(cache.bytes(), 9 * kib);
    EXPECT_EQ(*cache.find<int>(QStringLiteral("idle")), 3);
    EXPECT_EQ(cache.find<QString>(QStringLiteral("idle")), nullptr) << "an entry is found only as what it holds";

    // QImage shares its pixels on copying, so the list below holds one block of 4 KiB, one of 2
    // and nothing for the null image.
    const QImage shared = pictureOf(4);
    const QImage copy = shared;
    EXPECT_EQ(ScenePictureCache::pictureBytes({shared, copy, pictureOf(2), QImage()}), 6 * kib)
        << "a picture shared by two images counts once, a null one not at all";
}

TEST(ScenePictureCache, anEntryInUseIsNeverDroppedWhateverTheBudget)
{
    ScenePictureCache cache(kib);
    auto held = cache.insert(QStringLiteral("held"), 1, 10 * kib);
    // The handle is gone at the end of this statement and just the image is copied out. Its shared
    // pixels alone must mark the entry as used.
    QImage shown = *cache.insert(QStringLiteral("picture"), pictureOf(10), 10 * kib);
    cache.insert(QStringLiteral("idle"), 2, 10 * kib);
    cache.trim();
    EXPECT_TRUE(cache.contains(QStringLiteral("held")));
    EXPECT_TRUE(cache.contains(QStringLiteral("picture"))) << "an image sharing its pixels keeps a picture in use";
    EXPECT_FALSE(cache.contains(QStringLiteral("idle")));
    // The two remaining entries hold 20 KiB against a budget of 1, yet none of it is idle, so
    // there is nothing more to drop.
    EXPECT_EQ(cache.idleBytes(), 0);

    held.reset();
    cache.trim();
    EXPECT_FALSE(cache.contains(QStringLiteral("held")));
    EXPECT_TRUE(cache.contains(QStringLiteral("picture")));

    // Assigning a null image gives up the last share of the pixels outside the cache, which makes
    // the entry idle.
    shown = QImage();
    cache.trim();
    EXPECT_EQ(cache.count(), 0);
}

// A closed scene's pictures turn idle without a call into the cache: the next scene's first loading, before it
// decodes anything, lets those over the budget go, so the two scenes' pictures are never held together. Looking
// (a hit, or a miss that loads nothing) drops nothing.
TEST(ScenePictureCache, aLoadingDropsIdleEntriesOverTheBudgetBeforeItDecodes)
{
    ScenePictureCache cache(4 * kib);
    auto closedScene = cache.insert(QStringLiteral("closed"), 1, 3 * kib);
    auto openScene = cache.insert(QStringLiteral("open"), 2, 3 * kib);
    cache.insert(QStringLiteral("small"), 3, 2 * kib);
    // The idle bytes become 3 + 2 = 5 KiB, over the budget of 4. Dropping the closed entry leaves
    // 2, which fits, although the open and the small entry still hold 5 KiB together: bytes in use
    // are not held against the budget.
    closedScene.reset();
    EXPECT_TRUE(cache.contains(QStringLiteral("closed"))) << "letting go alone drops nothing";

    EXPECT_NE(cache.find<int>(QStringLiteral("small")), nullptr);
    EXPECT_TRUE(cache.contains(QStringLiteral("closed"))) << "a hit loads nothing, and trims nothing";
    EXPECT_EQ(cache.find<int>(QStringLiteral("next scene")), nullptr);
    EXPECT_TRUE(cache.contains(QStringLiteral("closed"))) << "a look that loads nothing trims nothing";

    // Starts as true, so the check below passes only if the loader really ran and found the entry
    // gone.
    auto heldWhileDecoding = std::make_shared<std::atomic<bool>>(true);
    CachedLoad<int> nextScene(
        cache, QStringLiteral("next scene"),
        [&cache, heldWhileDecoding] {
            *heldWhileDecoding = cache.contains(QStringLiteral("closed"));
            return 4;
        },
        [](const int &) { return qint64(1 * kib); });
    const std::shared_ptr<const int> loaded = test::await(nextScene.load());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(*heldWhileDecoding) << "the closed scene went before the decoding";
    EXPECT_FALSE(cache.contains(QStringLiteral("closed")));
    EXPECT_TRUE(cache.contains(QStringLiteral("open")));
    EXPECT_TRUE(cache.contains(QStringLiteral("small"))) << "what fits the budget stays";
}

// Loaders of their own (a journey route's set, a centre card) ask the same way before they decode.
TEST(ScenePictureCache, aMissThatMakesRoomDropsWhatALookKeeps)
{
    ScenePictureCache cache(4 * kib);
    auto closedScene = cache.insert(QStringLiteral("closed"), 1, 5 * kib); // idle, over the budget on its own
    auto openScene = cache.insert(QStringLiteral("open"), 2, 3 * kib);
    closedScene.reset();

    EXPECT_NE(cache.findOrMakeRoom<int>(QStringLiteral("open")), nullptr);
    EXPECT_TRUE(cache.contains(QStringLiteral("closed"))) << "a hit makes no room";
    // The key exists but holds an int, so asking for a QString is a miss and makes room. The 5 KiB
    // idle entry goes, while the one held by openScene cannot.
    EXPECT_EQ(cache.findOrMakeRoom<QString>(QStringLiteral("open")), nullptr) << "a miss by type too";
    EXPECT_FALSE(cache.contains(QStringLiteral("closed")));
    EXPECT_TRUE(cache.contains(QStringLiteral("open"))) << "an entry in use stays";
}

// A set made of other entries keeps them through its lease, as a journey route keeps its walker sheets.
struct LeasedSet {
    int number = 0;
    // Entries added here stay in use for as long as the lease holds them.
    ScenePictureLease lease;
};

TEST(ScenePictureCache, aSetKeepsTheEntriesItLeasesUntilItGoesItself)
{
    ScenePictureCache cache(4 * kib);
    LeasedSet set{1, {}};
    set.lease.add(cache.insert(QStringLiteral("sheet"), 7, 3 * kib));
    // Moving the set into the cache takes the lease along, so from here the stored set is what
    // holds the sheet.
    cache.insert(QStringLiteral("set"), std::move(set), 1 * kib);
    // The set is taken out by value, and this object must keep both the stored set and its sheet
    // in use until it is reset.
    std::optional<LeasedSet> open = leasedSet(cache.find<LeasedSet>(QStringLiteral("set")));
    ASSERT_TRUE(open);

    cache.insert(QStringLiteral("other"), 3, 5 * kib); // nothing of the open set may go
    cache.trim();
    EXPECT_TRUE(cache.contains(QStringLiteral("set")));
    EXPECT_TRUE(cache.contains(QStringLiteral("sheet")));
    EXPECT_FALSE(cache.contains(QStringLiteral("other")));

    open.reset();
    // The set's 1 KiB and the sheet's 3 are both idle, although the stored set still leases the
    // sheet.
    EXPECT_EQ(cache.idleBytes(), 4 * kib) << "a sheet only a kept set holds counts against the budget";
    // The idle bytes are now 4 + 4 = 8 KiB. Losing the set frees 1 and losing its sheet 3, which
    // leaves exactly the budget for the newer entry.
    cache.insert(QStringLiteral("newer"), 4, 4 * kib);
    cache.trim();
    EXPECT_FALSE(cache.contains(QStringLiteral("set")));
    EXPECT_FALSE(cache.contains(QStringLiteral("sheet"))) << "dropping the set released its sheet, which went too";
    EXPECT_TRUE(cache.contains(QStringLiteral("newer")));
}

TEST(CachedLoad, reopeningFindsTheKeptValueAndADroppedOneIsLoadedAgain)
{
    ScenePictureCache cache(10 * kib);
    auto decodings = std::make_shared<std::atomic<int>>(0);
    CachedLoad<QImage> backdrop(cache, QStringLiteral("backdrop"), [decodings] {
        ++*decodings;
        return pictureOf(8);
    });
    // Looking at the value starts no loading; the count of one decoding further down would be too
    // high otherwise.
    EXPECT_EQ(backdrop.value(), nullptr);

    QImage shown = test::await(sharedPicture(backdrop.load()));
    EXPECT_EQ(shown.sizeInBytes(), 8 * kib);
    EXPECT_EQ(cache.bytes(), 8 * kib);
    shown = QImage(); // the scene closes
    // The 8 KiB picture went idle but fits the budget of 10, so this load finds it and decodes
    // nothing.
    shown = test::await(sharedPicture(backdrop.load()));
    EXPECT_EQ(decodings->load(), 1);
    ASSERT_NE(backdrop.value(), nullptr);
    // Two QImages have the same cache key only when they share the same pixels, so equal content
    // in a copy would not pass.
    EXPECT_EQ(backdrop.value()->cacheKey(), shown.cacheKey()) << "the scene shows the kept pixels, not a copy";

    shown = QImage();
    // Idle bytes rise to 8 + 9 = 17 KiB. The backdrop was used longer ago, so it goes and 9
    // remain.
    cache.insert(QStringLiteral("another scene"), 1, 9 * kib);
    cache.trim();
    EXPECT_EQ(backdrop.value(), nullptr);
    test::await(backdrop.load());
    EXPECT_EQ(decodings->load(), 2);
}

TEST(CachedLoad, callersAtOnceShareOneLoadingAndAFailureIsForgotten)
{
    ScenePictureCache cache(10 * kib);
    auto calls = std::make_shared<std::atomic<int>>(0);
    // With no permits at first, the loader blocks until the test releases it, so the second
    // request surely arrives while the first loading is still running.
    auto gate = std::make_shared<QSemaphore>(0);
    CachedLoad<QImage> backdrop(cache, QStringLiteral("backdrop"), [calls, gate] {
        gate->acquire();
        // fetch_add returns the count before the increment, so only the first run of the loader
        // throws.
        if (calls->fetch_add(1) == 0)
            throw std::runtime_error("first fails");
        return pictureOf(1);
    });

    auto first = backdrop.load();
    auto second = backdrop.load();
    EXPECT_TRUE(backdrop.isLoading());
    // Two loadings are expected, and the third permit is spare: an unwanted extra loading would
    // show in the count instead of blocking.
    gate->release(3);
    EXPECT_THROW(test::await(std::move(first)), std::runtime_error);
    EXPECT_THROW(test::await(std::move(second)), std::runtime_error);
    EXPECT_FALSE(backdrop.isLoading());
    EXPECT_EQ(cache.count(), 0);

    // The failed loading left nothing behind, so this call starts the second one. The next call
    // either joins it or finds its stored entry, and both ways lead to the same pointer.
    auto third = backdrop.load();
    auto fourth = backdrop.load();
    const std::shared_ptr<const QImage> a = test::await(std::move(third));
    const std::shared_ptr<const QImage> b = test::await(std::move(fourth));
    EXPECT_EQ(a, b) << "both callers got the one kept entry";
    EXPECT_EQ(calls->load(), 2);
    // Lets the pool finish its work before the loader and the cache of this test are destroyed.
    jobPool().waitForDone();
}

} // namespace
} // namespace velkor
