/*
 * Exercises the sound output's silent mode: a sound must last its length without a device, be
 * mixed while the calling thread is blocked, and be answered even if it is stopped or the output
 * is destroyed. The tests pass play() a generated clip and a callback that fills in an Answer,
 * then wait for that Answer. A sound that played to its end answers true, one cut short answers
 * false.
 */
#include "runner/mixer_sound_output.h"

#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using namespace std::chrono_literals;

// The length becomes sampleRate * ms / 1000 samples, all of the value 1000, so 60 ms gives 60/1000
// of a second's samples.
std::shared_ptr<const PcmClip> clipOf(std::chrono::milliseconds length)
{
    return std::make_shared<const PcmClip>(
        PcmClip{std::vector<qint16>(static_cast<size_t>(PcmClip::sampleRate * length.count() / 1000), 1000)});
}

// What a voice answered, and on which thread.
struct Answer {
    std::optional<bool> finished;
    QThread *thread = nullptr;

    // The callback keeps a raw pointer to this Answer, which must therefore stay alive and in
    // place until it is called.
    SoundOutput::Done completion()
    {
        return [this](bool value) {
            finished = value;
            thread = QThread::currentThread();
        };
    }
};

TEST(MixerSoundOutput, withoutADeviceSoundsPlaySilentlyInRealTimeAndAnswerPlayed)
{
    MixerSoundOutput output(MixerSoundOutput::Mode::silent);
    EXPECT_FALSE(output.hasDevice());
    EXPECT_EQ(output.bufferLatency(), 0us);

    Answer answer;
    QElapsedTimer clock;
    clock.start();
    output.play(clipOf(60ms), 0.5, answer.completion());
    ASSERT_TRUE(test::waitFor([&answer] { return answer.finished.has_value(); }, 10000));
    EXPECT_EQ(answer.finished, true);
    EXPECT_GE(clock.elapsed(), 55) << "a silent sound still lasts its length";
    EXPECT_EQ(answer.thread, QThread::currentThread()) << "answered on the output's thread, not the feeder's";
}

TEST(MixerSoundOutput, isFedFromItsOwnThreadWhileTheWindowThreadIsBusy)
{
    MixerSoundOutput output(MixerSoundOutput::Mode::silent);
    const auto before = output.lastSoundAudible();
    Answer answer;
    output.play(clipOf(20ms), 1.0, answer.completion());

    // The window thread stays busy, never returning to its event loop: the feeder picks the sound up anyway.
    QElapsedTimer busy;
    busy.start();
    // Sleeping processes no events, so only a change in lastSoundAudible() can show progress here;
    // the limit ends the loop if nothing is mixed.
    while (output.lastSoundAudible() == before && busy.elapsed() < test::waitLimit(10000))
        QThread::msleep(1);
    EXPECT_NE(output.lastSoundAudible(), before) << "nothing mixed while the window thread was busy";

    ASSERT_TRUE(test::waitFor([&answer] { return answer.finished.has_value(); }, 10000));
    EXPECT_EQ(answer.finished, true);
    EXPECT_EQ(answer.thread, QThread::currentThread());
}

TEST(MixerSoundOutput, stoppedOrOrphanedVoicesAnswerFalse)
{
    Answer stopped, playing, ended;
    {
        MixerSoundOutput output(MixerSoundOutput::Mode::silent);
        output.stop(output.play(clipOf(10s), 1.0, stopped.completion()));
        output.play(clipOf(10s), 1.0, playing.completion());
        // An empty clip has played at once, but its answer is still queued when the output goes.
        output.play(std::make_shared<const PcmClip>(), 1.0, ended.completion());
        test::settle();
        EXPECT_EQ(stopped.finished, false);
        // Checks that no answer has come yet: an optional holding false would itself convert to
        // true.
        EXPECT_FALSE(playing.finished);
        ASSERT_EQ(ended.finished, true);
        ended.finished.reset();
        // No events are processed between this call and the output's destruction, so the answer is
        // still queued then.
        output.play(std::make_shared<const PcmClip>(), 1.0, ended.completion());
    }
    EXPECT_EQ(playing.finished, false) << "the output went while it played";
    EXPECT_EQ(ended.finished, false) << "its queued answer went with the output";
    test::settle();
}

} // namespace
} // namespace velkor
