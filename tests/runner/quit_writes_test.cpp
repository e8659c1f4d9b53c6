// The quit's wait for the stores' writes: nothing is shown while they land within the quiet wait; a write that
// runs longer is shown as saving, with a mark a second start reads, until it has landed; a write whose changes are
// on the disk by other means is left unfinished, with every chain held from starting another job.
#include "runner/quit_saving_window.h"
#include "runner/quit_writes.h"
#include "runner/single_instance_lock.h"

#include "l10n/app_language.h"
#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "support/test_environment.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace velkor;
using namespace std::chrono_literals;

namespace {

TEST(QuitWrites, writesThatLandWithinTheQuietWaitShowNothing)
{
    int shown = 0;
    writeChainForFile(test::testHome() + QStringLiteral("/quick.json")).enqueue([] { return WriteResult::success(); });
    const QuitWrites quit = finishWritesAtQuit({[&] { ++shown; }, [&] { ++shown; }}, 5s);
    EXPECT_FALSE(quit.stalled);
    EXPECT_FALSE(quit.left) << "nothing was left to hold";
    EXPECT_EQ(shown, 0);
}

// A gate a job waits at until the test lets go (or forever, as a disk that no longer answers).
struct HeldJob {
    std::promise<void> gate;
    std::shared_future<void> held = gate.get_future().share();
    std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);

    WriteChain::Job job() const
    {
        return [held = held, entered = entered] {
            *entered = true;
            held.wait();
            return WriteResult::success();
        };
    }
};

// The covered write hangs and is never let go while the quit runs: the quit returns within its quiet wait with
// nothing shown, once the small write beside it has landed, and no further job starts on any chain.
TEST(QuitWrites, aCoveredWriteIsLeftUnfinishedOnceTheWritesItWaitsForHaveLanded)
{
    auto journalLanded = std::make_shared<std::atomic<bool>>(false);
    const WriteChain::QuitCover cover = [journalLanded] { return journalLanded->load(); };
    WriteChain &history = writeChainForFile(test::testHome() + QStringLiteral("/history.json"));
    HeldJob disk;
    history.enqueue(disk.job(), {}, cover);
    std::atomic<bool> laterWriteRan = false;
    history.enqueue([&] { laterWriteRan = true; return WriteResult::success(); }, {}, cover);
    writeChainForFile(test::testHome() + QStringLiteral("/history.json.journal")).enqueue([journalLanded] {
        std::this_thread::sleep_for(20ms);
        *journalLanded = true;
        return WriteResult::success();
    });
    ASSERT_TRUE(test::waitFor([&] { return disk.entered->load(); }));

    int shown = 0;
    QuitWrites quit = finishWritesAtQuit({[&] { ++shown; }, [&] { ++shown; }}, 5s);
    EXPECT_TRUE(journalLanded->load()) << "the write not covered was waited for";
    ASSERT_TRUE(quit.left) << "the covered ones were left";
    EXPECT_TRUE(quit.left->leftJobs());
    EXPECT_FALSE(quit.stalled);
    EXPECT_EQ(shown, 0);

    disk.gate.set_value(); // the killed process's write never goes on: here its chain is only held
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(laterWriteRan) << "a held chain starts no further job";
    quit.left.reset(); // a next start in the same process: the chains go on
    ASSERT_TRUE(WriteChain::finishAll());
    EXPECT_TRUE(laterWriteRan);
}

// A cover that does not hold (the journal could not be written: a full disk) makes the quit wait for the covered
// write as for any other, shown once the quiet wait is over.
TEST(QuitWrites, aWriteWhoseCoverDoesNotHoldIsWaitedForAndShown)
{
    WriteChain &history = writeChainForFile(test::testHome() + QStringLiteral("/history.json"));
    HeldJob disk;
    std::atomic<bool> landed = false;
    history.enqueue([&, held = disk.job()] {
        const WriteResult result = held();
        landed = true;
        return result;
    }, {}, [] { return false; });
    ASSERT_TRUE(test::waitFor([&] { return disk.entered->load(); }));
    QStringList steps;
    const QuitSavingNotice notice{
        [&] {
            steps.append(QStringLiteral("shown"));
            disk.gate.set_value();
        },
        [&] { steps.append(landed ? QStringLiteral("hidden after it landed") : QStringLiteral("hidden early")); },
    };
    const QuitWrites quit = finishWritesAtQuit(notice, 20ms);
    EXPECT_FALSE(quit.left);
    EXPECT_FALSE(quit.stalled);
    EXPECT_EQ(steps, (QStringList{"shown", "hidden after it landed"}));
}

// The notice comes while the write still runs, and goes once it has landed; the quit then ends with it landed.
TEST(QuitWrites, aWriteLongerThanTheQuietWaitIsShownUntilItLands)
{
    std::promise<void> gate;
    std::shared_future<void> held = gate.get_future().share();
    std::atomic<bool> landed = false;
    writeChainForFile(test::testHome() + QStringLiteral("/slow.json")).enqueue([held, &landed] {
        held.wait();
        landed = true;
        return WriteResult::success();
    });
    QStringList steps;
    const QuitSavingNotice notice{
        [&] {
            steps.append(landed ? QStringLiteral("shown after the write") : QStringLiteral("shown during the write"));
            gate.set_value(); // the slow disk finishes while the notice is up
        },
        [&] { steps.append(landed ? QStringLiteral("hidden after it landed") : QStringLiteral("hidden early")); },
    };
    const QuitWrites quit = finishWritesAtQuit(notice, 20ms);
    EXPECT_FALSE(quit.stalled);
    EXPECT_FALSE(quit.left);
    EXPECT_EQ(steps, (QStringList{"shown during the write", "hidden after it landed"}));
}

TEST(QuitWrites, theSavingMarkIsSeenByASecondStartAndClearedByTheNextHolder)
{
    const QString folder = test::testHome() + QStringLiteral("/Documents/Velkor");
    {
        const SingleInstanceLock first(folder);
        ASSERT_EQ(first.outcome(), SingleInstanceLock::Outcome::held);
        EXPECT_FALSE(SingleInstanceLock::savingMarked(folder));
        first.markSaving(true);
        const SingleInstanceLock second(folder);
        EXPECT_EQ(second.outcome(), SingleInstanceLock::Outcome::heldElsewhere);
        EXPECT_TRUE(SingleInstanceLock::savingMarked(folder));
        second.markSaving(false);
        EXPECT_TRUE(SingleInstanceLock::savingMarked(folder)) << "only the holder clears its mark";
        first.markSaving(false);
        EXPECT_FALSE(SingleInstanceLock::savingMarked(folder));
        first.markSaving(true); // and dies saving
    }
    const SingleInstanceLock next(folder);
    EXPECT_EQ(next.outcome(), SingleInstanceLock::Outcome::held);
    EXPECT_FALSE(SingleInstanceLock::savingMarked(folder)) << "a mark left by a holder that is gone";
}

TEST(QuitSavingWindow, saysThatTheProgramSavesInTheSelectedLanguage)
{
    struct Case {
        QLocale::Language language;
        const char *expected;
        const char *screenshot;
    };
    const Case cases[] = {
        {QLocale::Polish, "Zapisywanie wyników… Velkor zamknie się sam, gdy skończy.", "quit_saving_pl"},
        {QLocale::English, "Saving the results… Velkor will close by itself once it is done.", "quit_saving_en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screenshot);
        AppLanguage::selected().setValue(QLocale(c.language));
        QuitSavingWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first()->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Velkor"));
        test::saveScreenshot(test::renderWidget(window), QString::fromLatin1(c.screenshot));
    }
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

} // namespace
