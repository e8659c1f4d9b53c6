// The quit's wait for the stores' writes: nothing is shown while they land within the quiet wait; a write that
// runs longer is shown as saving, with a mark a second start reads, until it has landed.
#include "runner/quit_saving_window.h"
#include "runner/quit_writes.h"
#include "runner/single_instance_lock.h"

#include "l10n/app_language.h"
#include "platform/file_write_chain.h"
#include "platform/write_chain.h"
#include "support/test_environment.h"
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
    EXPECT_TRUE(finishWritesAtQuit({[&] { ++shown; }, [&] { ++shown; }}, 5s));
    EXPECT_EQ(shown, 0);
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
    EXPECT_TRUE(finishWritesAtQuit(notice, 20ms));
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
