#include "runner/sound_stream_feeder.h"

#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using namespace std::chrono_literals;

// Without a device the feeder reads the mixer at the rate of the clock it is given. The feeder lives on this
// thread here, so its steps run only while the test waits for them, and the clock moves only when the test says.
TEST(SoundStreamFeeder, silentlyAStallBeforeASoundCameIsNotCountedAsTheSoundPlaying)
{
    AudioMixer mixer;
    std::chrono::nanoseconds now{0};
    SoundStreamFeeder feeder(mixer, QAudioDevice(), 45s, [&now] { return now; });
    feeder.wake();
    now += 200ms; // the feeding thread stalled, and meanwhile a sound came
    std::optional<bool> finished;
    const auto id = mixer.add(
        std::make_shared<const PcmClip>(PcmClip{std::vector<qint16>(PcmClip::sampleRate * 50 / 1000, 1000)}), 1.0f,
        [&finished](bool value) { finished = value; });

    ASSERT_TRUE(test::waitFor([&] { return mixer.lastVoiceStart() != std::chrono::steady_clock::time_point(); },
                                10000));
    test::settle();
    EXPECT_FALSE(finished) << "a 50 ms sound handed over during a 200 ms stall played at once";
    const qint64 oneBuffer = PcmClip::sampleRate * SoundStreamFeeder::streamBuffer.count() / 1000;
    EXPECT_EQ(mixer.pause(id), std::optional<size_t>(static_cast<size_t>(oneBuffer)))
        << "the feeder makes up one stream buffer of the stall, as a device would have held it";
}

} // namespace
} // namespace velkor
