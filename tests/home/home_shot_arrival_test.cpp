// Shots are timed by when they reached the program, not by when the window thread got to them: a window thread
// held up behind other work still records the splits the shooter fired, and a shot's own work does not grow with
// the stored history.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home_run_fixture.h"
#include "platform/write_chain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

class HomeShotArrival : public HomeRunFixture {
protected:
    HomeShotArrival() : HomeRunFixture(RunRecordsKept::byTheRecordKeeper) {}
    ~HomeShotArrival() override
    {
        // A long history's writes outlast settle()'s brief wait: they land before the next test writes its own.
        state.reset();
        WriteChain::finishAll();
    }

    // `count` stored runs of one shot each, newest first.
    static QList<SessionRecord> storedHistory(int count)
    {
        SessionRecord past;
        past.status = QStringLiteral("complete");
        past.scenarioName = QStringLiteral("Stage");
        past.shooterName = QStringLiteral("Strzelec");
        past.totalTime = 2.0;
        past.score = 5;
        ShotRow row;
        row.number = 1;
        row.time = 2.0;
        row.split = 2.0;
        row.points = 5;
        row.zone = QStringLiteral("A");
        row.isHit = true;
        past.shots = {row};
        QList<SessionRecord> records;
        records.reserve(count);
        for (int index = count; index > 0; --index) {
            past.id = QStringLiteral("2025-01-01T00:00:00.%1").arg(index, 6, 10, QLatin1Char('0'));
            past.finishedAt = Timestamp{1'735'689'600'000'000LL + index * 1'000'000LL, false};
            records.append(past);
        }
        return records;
    }

    // A shot on the first target that reached the program at `arrivedAt` (run clock nanoseconds), handed over when
    // the clock stands at `nanos`.
    void shootArrivedAt(std::int64_t arrivedAt)
    {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::nanoseconds(nanos - arrivedAt));
        state->runControl().shootStageAt(QPointF(0.3, 0.5), QSizeF(1280, 720), waited);
        settle();
    }
};

TEST_F(HomeShotArrival, splitsAreTheTimesBetweenArrivalsHoweverLateEachShotIsHandled)
{
    constexpr int storedRuns = 100'000;
    TrainerHomeStateProbe::setStoredRuns(*state, storedHistory(storedRuns));
    startLive();
    const std::int64_t liveAt = nanos;

    // Six shots 110 ms apart, while the window thread needs 170 ms for each: every shot waits longer than the one
    // before it, as behind a copy of a long history.
    constexpr auto spacing = std::chrono::nanoseconds(110ms).count();
    constexpr auto handling = std::chrono::nanoseconds(170ms).count();
    std::int64_t handledAt = liveAt;
    for (int shot = 1; shot <= 6; ++shot) {
        const std::int64_t arrivedAt = liveAt + shot * spacing;
        handledAt = std::max(arrivedAt, handledAt + handling);
        advance(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(handledAt - nanos)));
        shootArrivedAt(arrivedAt);
    }

    ASSERT_EQ(run().shotRows.size(), 6);
    // The run clock counts whole milliseconds.
    for (const ShotRow &row : run().shotRows) {
        EXPECT_NEAR(row.time, 0.110 * row.number, 0.001) << "shot " << row.number;
        EXPECT_NEAR(row.split, 0.110, 0.001) << "shot " << row.number;
    }
    EXPECT_GT(state->runControl().elapsed(), 1.0) << "the last shot was handled long after it came";

    const QList<SessionRecord> &sessions = state->recordKeeper().sessionsShown();
    ASSERT_EQ(sessions.size(), storedRuns + 1);
    EXPECT_EQ(sessions.first().id, run().sessionId) << "the live record is the newest of the history";
    ASSERT_EQ(sessions.first().shots.size(), 6);
    EXPECT_NEAR(sessions.first().shots.last().split, 0.110, 0.001);
    EXPECT_EQ(sessions.first().status, "active");
}

TEST_F(HomeShotArrival, aShotFromBeforeTheLivePhaseIsNoShotOfTheRun)
{
    startLive();
    const std::int64_t liveAt = nanos;
    advance(300ms);

    shootArrivedAt(liveAt - std::chrono::nanoseconds(50ms).count());
    EXPECT_TRUE(run().shotRows.isEmpty()) << "fired before the signal, handled after it";

    shootArrivedAt(liveAt + std::chrono::nanoseconds(200ms).count());
    ASSERT_EQ(run().shotRows.size(), 1);
    EXPECT_NEAR(run().shotRows.first().time, 0.2, 0.001);
}

TEST_F(HomeShotArrival, theRunsEndTakesTheLiveRecordIntoTheListOnce)
{
    TrainerHomeStateProbe::setStoredRuns(*state, storedHistory(3));
    startLive();
    advance(400ms);
    shoot(0);
    advance(400ms);
    shoot(1, {0.6, 0.5});
    state->runControl().stopTraining(QStringLiteral("stop"));
    settle();

    const QList<SessionRecord> &sessions = state->recordKeeper().sessionsShown();
    ASSERT_EQ(sessions.size(), 4);
    EXPECT_EQ(sessions.first().id, run().sessionId);
    EXPECT_EQ(sessions.first().status, "interrupted");
    EXPECT_EQ(sessions.first().shots.size(), 2);
    for (qsizetype i = 1; i < sessions.size(); ++i)
        EXPECT_NE(sessions[i].id, run().sessionId) << "one record of the run";
}

} // namespace
} // namespace velkor::test
