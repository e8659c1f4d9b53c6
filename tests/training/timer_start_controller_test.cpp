/*
 * Runs the timer's start sequence against a scripted player and hand-driven timers: cancel what
 * ran before, prepare the player, speak if voice is on, wait out the delay, beep, then call the
 * owner back. Requests to the player carry a run number, by which the tests tell one sequence from
 * another. A test scripts or holds the answers, starts, settles so that pending work goes on, and
 * then advances the timers, since time does not pass by itself here. A refused request and one
 * left unanswered past its limit both end in the error phase.
 */
#include "training/timer_start_controller.h"

#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using Phase = TimerStartPhase;
using test::FakeChannel;
using test::FakeOneShotTimers;
using test::settle;

// Commas in bare braces would split a test macro's arguments; inside this call's parentheses they
// do not.
std::vector<Phase> phasesOf(std::initializer_list<Phase> phases)
{
    return phases;
}

// The phases as a listener sees them change; every store notifies, so a phase may be heard twice in a row.
std::vector<Phase> distinct(const std::vector<Phase> &heard)
{
    // Drops only neighbours: idle, waiting, waiting, signaling becomes idle, waiting, signaling,
    // while idle, voice, idle stays as it is.
    std::vector<Phase> phases;
    for (const Phase phase : heard) {
        if (phases.empty() || phases.back() != phase)
            phases.push_back(phase);
    }
    return phases;
}

// One controller on a scripted player that answers true to everything, and fake timers.
class StartSequence : public ::testing::Test {
protected:
    StartSequence()
    {
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), ChannelReply::success(true));
        QObject::connect(&controller, &TimerStartController::changed, [this] { heard.push_back(controller.phase()); });
    }

    // Each adapter made here speaks to the same fake player, so a second controller's calls land
    // in the same log. Assets load as the bytes of their own name, without touching a file.
    NativeTimerAudio audio() const
    {
        return NativeTimerAudio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
    }

    // The run numbers sent with every call of `method`, in call order.
    std::vector<qint64> runsOf(const QString &method) const
    {
        std::vector<qint64> runs;
        for (const MethodCall &call : player.calls()) {
            // A run that is absent or not an integer is listed as -1, so a call sent without its
            // number shows up in the comparison instead of vanishing.
            if (call.method == method)
                runs.push_back(call.arguments[u"run"].toInt().value_or(-1));
        }
        return runs;
    }

    void start(const TrainingTimerSettings &settings)
    {
        controller.start(settings, [this] { ++runningCalls; });
        settle();
    }

    // The order of these members matters: the player needs the registry, and the controller's
    // initialiser calls audio(), which already uses the player, and takes the timers.
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/timer")};
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    TimerStartController controller{audio(), timers};
    std::vector<Phase> heard;
    int runningCalls = 0;
};

// Even a delay of zero goes through a timer, so a test has to call advance(0us) before the beep is
// sent.
const TrainingTimerSettings quietImmediate{.voice = false, .randomDelay = false, .fixedDelay = 0.0};

TEST_F(StartSequence, voiceOffGoesStraightToWaitingAndRuns)
{
    EXPECT_EQ(controller.phase(), Phase::idle);
    start(quietImmediate);
    timers->advance(0us);

    // The leading idle comes from start() itself, which cancels first; the same step explains the
    // cancel at the head of the player's calls.
    EXPECT_EQ(distinct(heard), phasesOf({Phase::idle, Phase::waiting, Phase::signaling, Phase::running}));
    // Waiting is stored once on start and again once the player is prepared; listeners hear both.
    EXPECT_EQ(heard.size(), 5);
    EXPECT_EQ(runningCalls, 1);
    EXPECT_EQ(player.methods(), (QStringList{"cancel", "prepare", "beep"}));
    EXPECT_TRUE(controller.message().isEmpty());
}

TEST_F(StartSequence, voiceOnSpeaksThenWaitsTheDelayThenBeeps)
{
    start({.voice = true, .voiceVolume = 0.25, .randomDelay = false, .fixedDelay = 2.5});
    EXPECT_EQ(heard, phasesOf({Phase::idle, Phase::voice, Phase::waiting}));
    EXPECT_EQ(timers->pendingDelays(), std::vector<std::chrono::microseconds>{2'500'000us});
    const qint64 run = static_cast<qint64>(controller.run());
    EXPECT_EQ(runsOf("prepare"), std::vector<qint64>{run});
    // Index 2 is speakReady, after the cancel and prepare that begin a start.
    EXPECT_EQ(player.calls()[2].arguments, (ChannelValue(ChannelMap{{"run", run}, {"volume", 0.25}})));

    timers->advance(2'499'999us);
    EXPECT_EQ(controller.phase(), Phase::waiting);
    EXPECT_TRUE(runsOf("beep").empty());
    timers->advance(1us);
    EXPECT_EQ(heard, phasesOf({Phase::idle, Phase::voice, Phase::waiting, Phase::signaling, Phase::running}));
    EXPECT_EQ(runsOf("beep"), std::vector<qint64>{run});
    EXPECT_EQ(runningCalls, 1);
}

TEST_F(StartSequence, delayIsRoundedToWholeMicroseconds)
{
    // 1.0000004 s is 1000000.4 µs and goes down to 1000000, while 0.0000015 s is 1.5 µs and goes
    // up to 2, where cutting off would give 1. The second start also replaces the first one's
    // timer, so a single delay is pending each time.
    start({.voice = false, .randomDelay = false, .fixedDelay = 1.0000004});
    EXPECT_EQ(timers->pendingDelays(), std::vector<std::chrono::microseconds>{1'000'000us});
    start({.voice = false, .randomDelay = false, .fixedDelay = 0.0000015});
    EXPECT_EQ(timers->pendingDelays(), std::vector<std::chrono::microseconds>{2us});
}

TEST_F(StartSequence, randomDelayLiesBetweenItsBounds)
{
    start({.voice = false, .randomDelay = true, .minimumDelay = 1.0, .maximumDelay = 2.0});
    ASSERT_EQ(timers->pendingCount(), 1);
    EXPECT_GE(timers->pendingDelays()[0], 1'000'000us);
    EXPECT_LE(timers->pendingDelays()[0], 2'000'000us);
}

TEST_F(StartSequence, startingAgainDuringTheDelayReplacesTheSequence)
{
    start({.voice = false, .randomDelay = false, .fixedDelay = 3.0});
    const qint64 first = static_cast<qint64>(controller.run());
    heard.clear();

    start({.voice = true, .randomDelay = false, .fixedDelay = 3.0});
    const qint64 second = static_cast<qint64>(controller.run());
    EXPECT_NE(first, second);
    EXPECT_EQ(heard, phasesOf({Phase::idle, Phase::voice, Phase::waiting}));
    // The cancel sent by the second start names the run it replaces, not the one just begun.
    EXPECT_EQ(runsOf("cancel").back(), first);
    EXPECT_EQ(timers->pendingCount(), 1) << "the first delay timer was cancelled";

    timers->advance(3s);
    EXPECT_EQ(runsOf("beep"), std::vector<qint64>{second});
    EXPECT_EQ(runningCalls, 1);
}

TEST_F(StartSequence, cancelWhileSpeakingDropsTheLateAnswer)
{
    player.hold(QStringLiteral("speakReady"));
    start({.voice = true, .randomDelay = false, .fixedDelay = 0.0});
    ASSERT_EQ(player.heldCount(), 1);
    controller.cancel();
    player.answerHeld(ChannelReply::success(true));
    settle();
    // A minute outlasts the request's 15 s limit, so a timer left behind by the cancelled run
    // would show itself here.
    timers->advance(1min);

    EXPECT_EQ(controller.phase(), Phase::idle);
    EXPECT_EQ(heard, phasesOf({Phase::idle, Phase::voice, Phase::idle}));
    EXPECT_TRUE(runsOf("beep").empty());
    EXPECT_EQ(runningCalls, 0);
}

TEST_F(StartSequence, failureOfAnAbandonedRunIsDropped)
{
    player.hold(QStringLiteral("prepare"));
    start(quietImmediate);
    const qint64 abandoned = static_cast<qint64>(controller.run());
    controller.cancel();
    settle();
    // Counted after the cancel has reached the player; the refusal that follows must neither send
    // another nor store an error.
    const auto cancelsBefore = runsOf("cancel").size();
    player.answerHeld(ChannelReply::success(false));
    settle();
    timers->advance(10s);

    EXPECT_EQ(controller.phase(), Phase::idle);
    EXPECT_TRUE(controller.message().isEmpty());
    EXPECT_EQ(runsOf("cancel").size(), cancelsBefore);
    EXPECT_EQ(runsOf("cancel").back(), abandoned);
}

struct FailedReply {
    const char *name;
    ChannelReply reply;
};

class StartSequenceRefused : public StartSequence, public ::testing::WithParamInterface<FailedReply> {};

TEST_P(StartSequenceRefused, prepareEndsInErrorAndCancelsItsRun)
{
    player.answer(QStringLiteral("prepare"), GetParam().reply);
    start(quietImmediate);
    timers->advance(10s);

    EXPECT_EQ(controller.phase(), Phase::error);
    EXPECT_EQ(controller.message(), TimerStartController::failureText());
    EXPECT_EQ(distinct(heard), phasesOf({Phase::idle, Phase::waiting, Phase::error}));
    EXPECT_EQ(runsOf("cancel").back(), static_cast<qint64>(controller.run()));
    EXPECT_TRUE(runsOf("beep").empty());
}

TEST_P(StartSequenceRefused, beepEndsInErrorWithoutRunning)
{
    player.answer(QStringLiteral("beep"), GetParam().reply);
    start(quietImmediate);
    timers->advance(0us);

    // Signaling is stored before the player answers the beep, so listeners hear it even when the
    // beep is refused.
    EXPECT_EQ(distinct(heard), phasesOf({Phase::idle, Phase::waiting, Phase::signaling, Phase::error}));
    EXPECT_EQ(runningCalls, 0);
}

// Only a boolean true lets the sequence go on: null, the integer 1, an error and a channel without
// a handler are refused just like false. The names are alphanumeric because they become part of
// the test names.
INSTANTIATE_TEST_SUITE_P(Replies, StartSequenceRefused, ::testing::Values(
    FailedReply{"false", ChannelReply::success(false)}, FailedReply{"null", ChannelReply::success()},
    FailedReply{"one", ChannelReply::success(1)}, FailedReply{"error", ChannelReply::error("audio", "device lost")},
    FailedReply{"noPlayer", ChannelReply::notImplemented()}),
    [](const auto &info) { return std::string(info.param.name); });

// One request that gets no answer: the method to hold, how long the controller waits for it, and
// settings under which the sequence gets as far as sending it. speakReady, for one, needs voice
// on.
struct Limit {
    const char *method;
    std::chrono::microseconds limit;
    TrainingTimerSettings settings;
};

class StartSequenceTimeLimit : public StartSequence, public ::testing::WithParamInterface<Limit> {};

TEST_P(StartSequenceTimeLimit, answerAfterTheLimitChangesNothing)
{
    player.hold(QString::fromLatin1(GetParam().method));
    start(GetParam().settings);
    timers->advance(0us); // fires a zero delay, should the held request be the beep
    ASSERT_EQ(player.heldCount(), 1);

    // For prepare this stops at 4'999'999 µs, where the controller must still be waiting; the
    // microsecond after it ends the run.
    timers->advance(GetParam().limit - 1us);
    EXPECT_NE(controller.phase(), Phase::error);
    timers->advance(1us);
    EXPECT_EQ(controller.phase(), Phase::error);
    EXPECT_EQ(controller.message(), TimerStartController::failureText());

    player.answerHeld(ChannelReply::success(true));
    settle();
    timers->advance(1min);
    EXPECT_EQ(controller.phase(), Phase::error);
    EXPECT_EQ(runningCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, StartSequenceTimeLimit, ::testing::Values(
    Limit{"prepare", 5s, quietImmediate},
    Limit{"speakReady", 15s, {.voice = true, .randomDelay = false, .fixedDelay = 0.0}},
    Limit{"beep", 3s, quietImmediate}),
    [](const auto &info) { return std::string(info.param.method); });

TEST_F(StartSequence, disposingDuringTheDelaySilencesEverything)
{
    start({.voice = false, .randomDelay = false, .fixedDelay = 2.0});
    heard.clear();
    controller.dispose();
    EXPECT_EQ(heard, phasesOf({Phase::idle}));

    timers->advance(1min);
    controller.cancel();
    // After dispose() both cancel and start must be accepted and do nothing: the one idle heard
    // above stays the last change.
    controller.start(quietImmediate, [this] { ++runningCalls; });
    timers->advance(1min);
    EXPECT_EQ(heard, phasesOf({Phase::idle}));
    EXPECT_TRUE(runsOf("beep").empty());
    EXPECT_EQ(runningCalls, 0);
}

TEST_F(StartSequence, onRunningThatThrowsEndsInError)
{
    // Running is stored before the owner is called, so listeners hear it and then the error. The
    // exception must stay inside the controller.
    controller.start(quietImmediate, [] { throw std::runtime_error("owner failed"); });
    settle();
    timers->advance(0us);
    EXPECT_EQ(distinct(heard),
              phasesOf({Phase::idle, Phase::waiting, Phase::signaling, Phase::running, Phase::error}));
    EXPECT_EQ(controller.message(), TimerStartController::failureText());
}

TEST_F(StartSequence, delayThatIsNotANumberEndsInError)
{
    // Not a number has no whole count of microseconds, so the run must fail before a delay timer
    // is set; the error is there without advancing the clock.
    start({.voice = false, .randomDelay = false, .fixedDelay = std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(controller.phase(), Phase::error);
    EXPECT_EQ(timers->pendingCount(), 0);
}

TEST_F(StartSequence, newStartAfterAnErrorClearsTheMessage)
{
    player.answer(QStringLiteral("prepare"), ChannelReply::success(false));
    start(quietImmediate);
    ASSERT_EQ(controller.phase(), Phase::error);
    player.answer(QStringLiteral("prepare"), ChannelReply::success(true));
    start(quietImmediate);
    EXPECT_TRUE(controller.message().isEmpty());
    timers->advance(0us);
    EXPECT_EQ(controller.phase(), Phase::running);
}

TEST_F(StartSequence, twoControllersNeverShareARunAndNeverStaleEachOther)
{
    TimerStartController other{audio(), timers};
    int otherRunning = 0;
    EXPECT_NE(other.run(), controller.run());

    controller.start({.voice = false, .randomDelay = false, .fixedDelay = 1.0}, [this] { ++runningCalls; });
    settle();
    other.start({.voice = false, .randomDelay = false, .fixedDelay = 1.0}, [&otherRunning] { ++otherRunning; });
    settle();
    EXPECT_NE(other.run(), controller.run());
    // The numbers come from one counter shared by the controllers, which stands at the latest run
    // handed out. Both talk to one player, so equal numbers would leave their calls
    // indistinguishable.
    EXPECT_EQ(TimerStartController::startGeneration(), std::max(other.run(), controller.run()));

    timers->advance(1s);
    EXPECT_EQ(controller.phase(), Phase::running);
    EXPECT_EQ(other.phase(), Phase::running);
    EXPECT_EQ(runningCalls, 1);
    EXPECT_EQ(otherRunning, 1);
}

TEST_F(StartSequence, destroyingMidSequenceTellsThePlayerAndIsSafe)
{
    auto doomed = std::make_unique<TimerStartController>(audio(), timers);
    player.hold(QStringLiteral("prepare"));
    doomed->start(quietImmediate, [this] { ++runningCalls; });
    settle();
    const qint64 run = static_cast<qint64>(doomed->run());
    doomed.reset();
    settle();
    EXPECT_EQ(runsOf("cancel").back(), run);
    // The answer arrives for a controller that no longer exists; it must not lead to the owner's
    // callback.
    player.answerHeld(ChannelReply::success(true));
    settle();
    timers->advance(1min);
    EXPECT_EQ(runningCalls, 0);
}

} // namespace
} // namespace velkor
