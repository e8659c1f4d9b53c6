#include "runner/timer_sound_service.h"

#include "runner/fake_sound_output.h"
#include "runner/sound_service_fixture.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using test::FakeSoundOutput;
using test::PendingReply;
using test::settle;

// The test's stand-in for the media decoder: "VOICE" decodes to a tenth of a second.
constexpr auto decodable = "VOICE";

// Owns the output, the service and the record of decoded bytes. The service gets only a raw
// pointer to the output, so a test may destroy either one first to see how the other copes.
class StartSignalPlayer : public ::testing::Test {
protected:
    // The decoder captures this and reads release when it is called, not when the service is
    // built, so a test can set release afterwards and still hold back the next decode.
    StartSignalPlayer()
        : service(std::make_unique<TimerSoundService>(output.get(), [this](QByteArray bytes) {
              decoded.push_back(bytes);
              return test::decodeTenthOfASecond(std::move(bytes), decodable, release);
          }))
    {
    }

    // Hands back the open reply instead of waiting for it, which lets a test look at answered()
    // while a sound is still playing.
    PendingReply call(const char *method, ChannelMap arguments)
    {
        MethodCall request{QString::fromLatin1(method), ChannelValue(std::move(arguments))};
        return PendingReply(service->handle(std::move(request)));
    }

    // The voiceData key is added only when voice is true, so a run without the voice carries no
    // bytes at all. The volume of 0.5 belongs to the beep; speakReady brings its own.
    static ChannelMap prepareArguments(qint64 run, bool voice, QByteArray voiceData = "VOICE")
    {
        ChannelMap arguments{{"run", run}, {"voice", voice}, {"volume", 0.5}, {"frequency", 2500.0},
                             {"beepDuration", 0.2}};
        if (voice)
            arguments.insert(QStringLiteral("voiceData"), voiceData);
        return arguments;
    }

    // Member order matters: service is declared last, so output already exists when its pointer is
    // passed on, and the service is destroyed before the members its decoder uses.
    std::unique_ptr<FakeSoundOutput> output = std::make_unique<FakeSoundOutput>();
    // One entry for each decoder call, in order, so its size tells how often the service really
    // decoded.
    std::vector<QByteArray> decoded;
    std::optional<QFuture<void>> release; // set: decodes wait for it
    std::unique_ptr<TimerSoundService> service;
};

TEST_F(StartSignalPlayer, fullSequenceAnswersTrueOnceEachSoundHasPlayed)
{
    const PendingReply prepared = call("prepare", prepareArguments(9, true));
    ASSERT_TRUE(prepared.answered());
    EXPECT_EQ(prepared.reply(), ChannelReply::success(true));
    EXPECT_EQ(decoded, std::vector<QByteArray>{"VOICE"});
    EXPECT_GE(output->wakes, 1) << "the output runs before the beep is asked for";

    const PendingReply spoken = call("speakReady", {{"run", 9}, {"volume", 0.3}});
    ASSERT_EQ(output->voices.size(), 1u);
    // The decoder's tenth of a second at 44100 samples per second gives 4410 samples.
    EXPECT_EQ(output->voices[0].clip->samples.size(), 4410u);
    EXPECT_DOUBLE_EQ(output->voices[0].gain, 0.3);
    EXPECT_FALSE(spoken.answered()) << "answered only when the command has been spoken";
    // Ending the voice on the fake output is what completes the wait; the reply is read after
    // settle() has let that completion through.
    output->finishLast();
    settle();
    EXPECT_EQ(spoken.reply(), ChannelReply::success(true));

    const PendingReply beeped = call("beep", {{"run", 9}});
    ASSERT_EQ(output->voices.size(), 2u);
    const auto &beep = *output->voices[1].clip;
    EXPECT_EQ(beep.samples.size(), 8820u) << "0.2 s at 44.1 kHz";
    // The volume from prepare is baked into the beep's samples: 0.5 * 32767 is a peak of about
    // 16383. The tolerance of 40 allows for no sample falling exactly on the crest.
    EXPECT_NEAR(*std::max_element(beep.samples.begin(), beep.samples.end()), 0.5 * 32767, 40);
    EXPECT_FALSE(beeped.answered());
    output->finishLast();
    settle();
    EXPECT_EQ(beeped.reply(), ChannelReply::success(true));
}

// A request for the wrong run is an ordinary false, not an error, and must not start a voice.
TEST_F(StartSignalPlayer, requestsOfAnotherRunAreRefused)
{
    call("prepare", prepareArguments(3, false));
    for (const char *method : {"speakReady", "beep"}) {
        SCOPED_TRACE(method);
        const PendingReply stale = call(method, {{"run", 2}});
        EXPECT_EQ(stale.reply(), ChannelReply::success(false));
    }
    // Prepared without the voice: there is nothing to speak.
    EXPECT_EQ(call("speakReady", {{"run", 3}}).reply(), ChannelReply::success(false));
    EXPECT_TRUE(output->voices.empty());
}

TEST_F(StartSignalPlayer, cancelStopsTheRunsSoundAndItsWaitAnswersFalse)
{
    call("prepare", prepareArguments(4, true));
    const PendingReply spoken = call("speakReady", {{"run", 4}, {"volume", 1.0}});
    // A cancel of another run leaves this one alone.
    EXPECT_EQ(call("cancel", {{"run", 3}}).reply(), ChannelReply::success(true));
    // The command of run 4 still plays, although the cancel for run 3 was answered true: that
    // answer does not mean that something was stopped.
    EXPECT_EQ(output->playingCount(), 1);

    EXPECT_EQ(call("cancel", {{"run", 4}}).reply(), ChannelReply::success(true));
    settle();
    EXPECT_EQ(output->playingCount(), 0);
    EXPECT_EQ(spoken.reply(), ChannelReply::success(false));
    // A cancelled run is over. It needs a new prepare before it can beep, even though its sounds
    // had been ready.
    EXPECT_EQ(call("beep", {{"run", 4}}).reply(), ChannelReply::success(false));
}

// Only one run is current. Preparing run 6 ends the open wait of run 5 with false, and a later
// request for run 5 is refused like one from any stale run.
TEST_F(StartSignalPlayer, newPrepareTakesOverFromAnEarlierRun)
{
    call("prepare", prepareArguments(5, false));
    const PendingReply oldBeep = call("beep", {{"run", 5}});
    call("prepare", prepareArguments(6, false));
    settle();
    EXPECT_EQ(oldBeep.reply(), ChannelReply::success(false));
    EXPECT_EQ(call("beep", {{"run", 5}}).reply(), ChannelReply::success(false));
}

// Both undecodable bytes and a request for the voice without any bytes answer false; neither
// counts as a malformed call.
TEST_F(StartSignalPlayer, voiceThatCannotBeDecodedFailsThePrepare)
{
    EXPECT_EQ(call("prepare", prepareArguments(7, true, "garbage")).reply(), ChannelReply::success(false));
    ChannelMap missing = prepareArguments(8, true);
    missing.remove(u"voiceData");
    EXPECT_EQ(call("prepare", missing).reply(), ChannelReply::success(false));
}

// Separates three outcomes: a missing run number is an error, an unknown method is not
// implemented, and unusable sound values are replaced or clamped so that the beep still starts.
TEST_F(StartSignalPlayer, oddArgumentsAndMethods)
{
    EXPECT_TRUE(call("prepare", {{"voice", false}}).reply().isError()) << "no run";
    EXPECT_TRUE(call("rewind", {{"run", 1}}).reply().isNotImplemented());

    // Values outside what a beep can be are kept in safe bounds rather than refused.
    const PendingReply odd = call("prepare", {{"run", 2}, {"voice", false}, {"frequency", "loud"},
                                              {"beepDuration", 1e9}, {"volume", -3.0}});
    EXPECT_EQ(odd.reply(), ChannelReply::success(true));
    call("beep", {{"run", 2}});
    ASSERT_EQ(output->voices.size(), 1u);
    // The requested 1e9 seconds is cut to 5, which makes 5 * 44100 = 220500 samples. The volume of
    // -3 becomes 0, hence the silent clip checked next.
    EXPECT_EQ(output->voices[0].clip->samples.size(), 5u * 44100u);
    EXPECT_EQ(*std::max_element(output->voices[0].clip->samples.begin(), output->voices[0].clip->samples.end()), 0);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The decoded command is kept across runs: the preload decodes once, and the prepares of runs 1
// and 2 reuse it, so decoded stays at one entry. Run 2 can then speak the full 4410 samples.
TEST_F(StartSignalPlayer, readyCommandIsDecodedOnceAndCanBePreloaded)
{
    service->preload("VOICE");
    test::settle();
    EXPECT_EQ(decoded.size(), 1u);
    EXPECT_EQ(call("prepare", prepareArguments(1, true)).reply(), ChannelReply::success(true));
    EXPECT_EQ(call("prepare", prepareArguments(2, true)).reply(), ChannelReply::success(true));
    EXPECT_EQ(decoded.size(), 1u) << "both prepares used the preloaded command";

    call("speakReady", {{"run", 2}, {"volume", 1.0}});
    ASSERT_EQ(output->voices.size(), 1u);
    EXPECT_EQ(output->voices[0].clip->samples.size(), 4410u);
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// The output goes while a sound plays: the voice's completion is dropped and the wait answers false, and
// every later request answers false instead of reaching for the output.
TEST_F(StartSignalPlayer, outputGoneWhilePlayingAnswersFalse)
{
    for (const char *method : {"speakReady", "beep"}) {
        SCOPED_TRACE(method);
        output = std::make_unique<FakeSoundOutput>();
        // This decoder takes no release, so the prepare below has its command ready by the time
        // the sound is asked for.
        service = std::make_unique<TimerSoundService>(output.get(), [](QByteArray bytes) {
            return test::decodeTenthOfASecond(std::move(bytes), decodable);
        });
        call("prepare", prepareArguments(1, true));
        const PendingReply playing = call(method, {{"run", 1}, {"volume", 1.0}});
        ASSERT_EQ(output->playingCount(), 1);
        // Destroys the output while the service still holds the pointer it was given and a reply
        // is open.
        output.reset();
        settle();
        ASSERT_TRUE(playing.answered()) << "a dropped completion still answers";
        EXPECT_EQ(playing.reply(), ChannelReply::success(false));
        EXPECT_EQ(call(method, {{"run", 1}, {"volume", 1.0}}).reply(), ChannelReply::success(false));
        EXPECT_EQ(call("prepare", prepareArguments(2, false)).reply(), ChannelReply::success(false));
        // Cancelling needs no output, so it still answers true where prepare, speakReady and beep
        // answer false.
        EXPECT_EQ(call("cancel", {{"run", 1}}).reply(), ChannelReply::success(true));
    }
}

// A "prepare" waiting for its ready command to decode, while what it needs goes away.
TEST_F(StartSignalPlayer, prepareWaitingOnTheDecoderOutlivesWhatGoesMeanwhile)
{
    // The expected reply depends on the output alone: with only the service gone the prepare still
    // finishes with true, and without the output it ends in false.
    struct Case {
        const char *name;
        bool dropOutput;
        bool dropService;
        ChannelReply expected;
    };
    for (const Case &c : {Case{"output gone", true, false, ChannelReply::success(false)},
                          Case{"service gone", false, true, ChannelReply::success(true)},
                          Case{"both gone", true, true, ChannelReply::success(false)}}) {
        SCOPED_TRACE(c.name);
        // The test plays the part of a slow decoder: the future stays unfinished until
        // decoding.finish(), which leaves a window for dropping things in between.
        QPromise<void> decoding;
        decoding.start();
        release = decoding.future();
        output = std::make_unique<FakeSoundOutput>();
        service = std::make_unique<TimerSoundService>(output.get(), [this](QByteArray bytes) {
            return test::decodeTenthOfASecond(std::move(bytes), decodable, release);
        });
        // Must come before the resets, because call() goes through service.
        const PendingReply prepared = call("prepare", prepareArguments(3, true));
        EXPECT_FALSE(prepared.answered()) << "waits for the decoder";
        if (c.dropOutput)
            output.reset();
        if (c.dropService)
            service.reset();
        decoding.finish();
        // An assertion rather than an expectation, so that a reply that never came is not read on
        // the next line.
        ASSERT_TRUE(test::waitFor([&prepared] { return prepared.answered(); }, 10000));
        EXPECT_EQ(prepared.reply(), c.expected);
    }
    release.reset();
}

} // namespace
} // namespace velkor
