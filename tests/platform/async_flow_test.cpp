/*
 * Runs coroutine flows on the Qt event loop and checks when they resume, when they go stale and
 * what becomes of their failures. A test starts a flow, lets the loop turn through QCoro::waitFor
 * or processEvents, and then looks at what the flow left behind. FakeChannel holds replies back,
 * so the test rather than the clock decides which answer comes when. ActivatingPanel takes a
 * ticket from its generation before its wait and asks it again afterwards, which is the pattern
 * the staleness tests rely on.
 */
#include "platform/async_flow.h"
#include "support/fake_channel.h"
#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace velkor;
using namespace std::chrono_literals;
using velkor::test::FakeChannel;

namespace {

// Collects the warnings of the async-flow log category while alive.
class AsyncFlowLog {
public:
    // The list is static and outlives each instance, so it is emptied before the handler goes in.
    // The earlier handler is kept for the destructor to put back.
    AsyncFlowLog() { s_messages.clear(), m_previous = qInstallMessageHandler(&AsyncFlowLog::capture); }
    ~AsyncFlowLog() { qInstallMessageHandler(m_previous); }
    static QStringList messages() { return s_messages; }

private:
    // Qt takes a plain function pointer as handler, hence a static function and a static list.
    // Messages of other categories are dropped while the log is alive.
    static void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category) == "velkor.async")
            s_messages << message;
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

// A screen-like owner whose shown value is filled in by an asynchronous activation, as scene settings are.
class ActivatingPanel : public QObject {
public:
    explicit ActivatingPanel(MethodChannel store) : m_store(std::move(store)) {}

    // The key is taken by value, so the coroutine frame holds its own copy across the wait.
    QCoro::Task<> activate(QString sceneKey)
    {
        const FlowTicket ticket = m_generation.start(this);
        const ChannelMap arguments{{"scene", sceneKey}};
        const ChannelReply reply = co_await m_store.invokeMethod("load", arguments);
        // The panel may be destroyed by now. The ticket lives in the coroutine frame, not in the
        // panel, so it has to be asked before any member is touched.
        if (!ticket.isCurrent())
            co_return;
        shown = reply.value().toString().value_or(QString());
        ++applied;
    }

    QString shown;
    // Tells a dropped activation from one that applied an empty text, since `shown` is empty after
    // both.
    int applied = 0;

private:
    MethodChannel m_store;
    Generation m_generation;
};

// Waits a turn before throwing, so the failure comes after the caller has already handed the task
// on.
QCoro::Task<> failing()
{
    co_await nextTurn();
    throw std::runtime_error("disk full");
}

} // namespace

TEST(AsyncFlow, nextTurnResumesOnlyAfterTheCurrentTurn)
{
    QStringList order;
    // The log is a parameter and not a capture: captures live in the lambda object, while
    // parameters are kept in the coroutine frame. The list itself must outlive the task.
    auto flow = [](QStringList &log) -> QCoro::Task<> {
        log << "before";
        co_await nextTurn();
        log << "after";
    };
    // A QCoro task runs at once up to its first wait, so "before" is logged inside this call.
    auto task = flow(order);
    order << "caller continues";
    EXPECT_EQ(order, (QStringList{"before", "caller continues"}));
    QCoro::waitFor(task);
    EXPECT_EQ(order, (QStringList{"before", "caller continues", "after"}));
}

TEST(AsyncFlow, sleepForResumesLaterDelaysLater)
{
    QStringList order;
    auto sleeper = [](QStringList &log, std::chrono::milliseconds delay, QString name) -> QCoro::Task<> {
        co_await sleepFor(delay);
        log << name;
    };
    auto slow = sleeper(order, 40ms, "slow");
    auto immediate = sleeper(order, 0ms, "zero");
    EXPECT_TRUE(order.isEmpty()); // even a zero delay leaves the current turn first
    QCoro::waitFor(slow);
    EXPECT_EQ(order, (QStringList{"zero", "slow"}));
}

TEST(Generation, staleContinuationChangesNothing)
{
    ChannelRegistry registry;
    FakeChannel store(registry, "test/store");
    store.hold("load");
    ActivatingPanel panel(store.channel());

    auto first = panel.activate("clay");
    auto second = panel.activate("forest");
    // Both loads must have arrived before the first answer, or `second` would not yet be waiting
    // when `first` is answered.
    while (store.heldCount() < 2)
        QCoreApplication::processEvents();

    // The newer activation is answered first, then the overtaken one comes late.
    store.answerHeld(ChannelReply::success("clay settings"));
    // The "clay" flow ends here while "forest" is still held. Its ticket was overtaken by the
    // second start, so it leaves the panel alone.
    QCoro::waitFor(first);
    EXPECT_EQ(panel.applied, 0);
    EXPECT_EQ(panel.shown, "");

    store.answerHeld(ChannelReply::success("forest settings"));
    QCoro::waitFor(second);
    EXPECT_EQ(panel.applied, 1);
    EXPECT_EQ(panel.shown, "forest settings");
}

TEST(Generation, numbersTurnStaleWhenNewerWorkStarts)
{
    Generation generation;
    const quint64 a = generation.next();
    EXPECT_TRUE(generation.isCurrent(a));
    const quint64 b = generation.next();
    EXPECT_NE(a, b);
    EXPECT_FALSE(generation.isCurrent(a));
    EXPECT_TRUE(generation.isCurrent(b));
    EXPECT_EQ(generation.current(), b);
}

TEST(FlowTicket, turnsStaleWithItsOwnerOrItsGeneration)
{
    auto owner = std::make_unique<QObject>();
    auto generation = std::make_unique<Generation>();
    const FlowTicket owned = generation->start(owner.get());
    const FlowTicket unowned = generation->start();
    EXPECT_FALSE(owned.isCurrent()); // overtaken by `unowned`
    EXPECT_TRUE(unowned.isCurrent());

    // The generation lives on and starts nothing newer, so only the loss of the owner can turn
    // this ticket stale.
    const FlowTicket latest = generation->start(owner.get());
    EXPECT_TRUE(latest.isCurrent());
    owner.reset();
    EXPECT_FALSE(latest.isCurrent());

    // Without an owner, the ticket has to notice by itself that its generation is gone.
    const FlowTicket orphan = generation->start();
    generation.reset();
    EXPECT_FALSE(orphan.isCurrent());
}

TEST(FlowTicket, destroyedOwnerStopsTheFlowAfterItsWait)
{
    ChannelRegistry registry;
    FakeChannel store(registry, "test/store");
    store.hold("load");
    // The panel owns its generation, so destroying it ends both things the ticket depends on.
    auto panel = std::make_unique<ActivatingPanel>(store.channel());
    auto flow = panel->activate("clay");
    while (store.heldCount() < 1)
        QCoreApplication::processEvents();

    panel.reset(); // the screen closed while the load was in flight
    store.answerHeld(ChannelReply::success("clay settings"));
    QCoro::waitFor(flow); // returns without touching the destroyed panel (ASan/valgrind would object)
    SUCCEED();
}

TEST(AsyncFlow, detachedTaskFailureIsLoggedNotLost)
{
    AsyncFlowLog log;
    runDetached(failing(), "saving the preset");
    EXPECT_TRUE(log.messages().isEmpty());
    // failing() resumes only in a later turn, so the loop has to run before there is a warning to
    // find.
    QCoro::waitFor(sleepFor(0ms));
    QCoro::waitFor(sleepFor(0ms));
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().contains("saving the preset"));
    EXPECT_TRUE(log.messages().first().contains("disk full"));
}

TEST(AsyncFlow, detachedTaskRunsToTheEnd)
{
    bool done = false;
    // The closure is gone after this statement while the coroutine still sleeps, so it captures
    // nothing and gets `done` as a parameter.
    runDetached([](bool &flag) -> QCoro::Task<int> {
        co_await sleepFor(1ms);
        flag = true;
        co_return 1;
    }(done));
    // A detached task leaves nothing to wait on, so the test waits well beyond the 1 ms sleep.
    QCoro::waitFor(sleepFor(20ms));
    EXPECT_TRUE(done);
}

TEST(WithTimeout, answersTheValueWhenItComesInTime)
{
    ChannelRegistry registry;
    FakeChannel timer(registry, "velkor/timer");
    timer.answer("prepare", ChannelReply::success(true));

    const auto reply = QCoro::waitFor(withTimeout(timer.channel().invokeMethod("prepare"), test::waitLimit(5000ms)));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value(), ChannelValue(true));
}

TEST(WithTimeout, answersNothingWhenTheLimitComesFirstAndDropsTheLateValue)
{
    ChannelRegistry registry;
    FakeChannel timer(registry, "velkor/timer");
    timer.hold("beep");

    int applied = 0;
    auto flow = [](MethodChannel channel, int &applied) -> QCoro::Task<bool> {
        const auto reply = co_await withTimeout(channel.invokeMethod("beep"), 10ms);
        if (reply)
            ++applied;
        co_return reply.has_value();
    };
    EXPECT_FALSE(QCoro::waitFor(flow(timer.channel(), applied)));

    timer.answerHeld(ChannelReply::success(true)); // the beep sounds after the limit
    // Gives the late reply some turns in which it could still do harm.
    QCoro::waitFor(sleepFor(5ms));
    EXPECT_EQ(applied, 0);
}

TEST(WithTimeout, rethrowsAFailureBeforeTheLimit)
{
    // QCoro::waitFor would hang on an exception, so the flow catches it itself.
    auto caught = []() -> QCoro::Task<QString> {
        try {
            co_await withTimeout(failing(), test::waitLimit(5000ms));
        } catch (const std::runtime_error &error) {
            co_return QString::fromUtf8(error.what());
        }
        // Reached only when nothing was thrown; the empty string then fails the comparison below.
        co_return QString();
    };
    EXPECT_EQ(QCoro::waitFor(caught()), "disk full");

    auto quick = []() -> QCoro::Task<> { co_await nextTurn(); };
    // A task without a value answers just whether it ended in time: true here, false for the 5 s
    // sleep cut off after 1 ms.
    EXPECT_TRUE(QCoro::waitFor(withTimeout(quick(), test::waitLimit(5000ms))));
    EXPECT_FALSE(QCoro::waitFor(withTimeout(sleepFor(5000ms), 1ms)));
}
