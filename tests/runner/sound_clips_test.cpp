/*
 * Builds sounds as bytes or samples in memory, and for the decoder reads bundled assets, then
 * checks what the audio code makes of them sample by sample. Bytes become a PcmClip through the
 * WAVE parser or the media decoder, the beep is computed directly, and the mixer sums clips into
 * an output buffer. `wav` and `int16Samples` supply the input of the parser tests. The mixer's
 * answers are queued, so its tests call `test::settle()` before they compare what was heard.
 * Expected numbers rest on clips holding mono 16-bit samples at 44100 Hz.
 */
#include "runner/audio_mixer.h"
#include "runner/pcm_clip.h"
#include "runner/sound_clip_decoder.h"
#include "runner/sound_completion.h"
#include "runner/start_beep.h"

#include "platform/asset_paths.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace velkor {
namespace {

// A WAVE file: `format` 1 integer PCM or 3 float, with an extra chunk before "data" as real files have.
QByteArray wav(int format, int channels, int rate, int bits, const QByteArray &data)
{
    auto u16 = [](int v) {
        QByteArray b(2, 0);
        qToLittleEndian<quint16>(static_cast<quint16>(v), b.data());
        return b;
    };
    auto u32 = [](qint64 v) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(static_cast<quint32>(v), b.data());
        return b;
    };
    // The last fields are derived: 44100 Hz mono at 16 bits gives 88200 bytes a second and 2 bytes
    // a frame. Rate and frame size must agree with the data, or a reader trusting them would step
    // wrongly.
    QByteArray fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8)
        + u16(channels * bits / 8) + u16(bits);
    // The "LIST" chunk is 3 bytes long, and RIFF pads odd chunks to an even length without
    // counting the pad in the size. A parser that skips only 3 bytes would look for "data" one
    // byte too early.
    QByteArray body = "WAVE" + QByteArray("fmt ") + u32(fmt.size()) + fmt + "LIST" + u32(3) + "abc" + QByteArray(1, 0)
        + "data" + u32(data.size()) + data;
    // The RIFF size covers "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size
    // itself.
    return "RIFF" + u32(body.size()) + body;
}

// Little-endian whatever the host. Values must fit 16 bits, as the cast does not clamp; for stereo
// they are given interleaved, left then right.
QByteArray int16Samples(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values) {
        char b[2];
        qToLittleEndian<qint16>(static_cast<qint16>(v), b);
        bytes.append(b, 2);
    }
    return bytes;
}

TEST(WavClip, readsTheFormatsTheBundleAndCommonToolsWrite)
{
    const auto mono = parseWavClip(wav(1, 1, 44100, 16, int16Samples({0, 1000, -1000, 32767})));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->samples, (std::vector<qint16>{0, 1000, -1000, 32767}));

    // Stereo channels are averaged.
    const auto stereo = parseWavClip(wav(1, 2, 44100, 16, int16Samples({1000, 3000, -2000, 0})));
    ASSERT_TRUE(stereo);
    // Frame by frame: (1000 + 3000) / 2 = 2000 and (-2000 + 0) / 2 = -1000.
    EXPECT_EQ(stereo->samples, (std::vector<qint16>{2000, -1000}));

    // 8-bit samples are unsigned around 128.
    const auto eight = parseWavClip(wav(1, 1, 44100, 8, QByteArray("\x80\xff\x00", 3)));
    ASSERT_TRUE(eight);
    // The explicit length of 3 keeps the zero byte, which would otherwise end the string after two
    // samples. 255 lies 127 steps above the middle, and 127 * 256 = 32512.
    EXPECT_EQ(eight->samples[0], 0);
    EXPECT_GT(eight->samples[1], 32000);
    EXPECT_LT(eight->samples[2], -32000);

    QByteArray floats(8, 0);
    const float values[2] = {0.5f, -0.25f};
    std::memcpy(floats.data(), values, 8);
    const auto real = parseWavClip(wav(3, 1, 44100, 32, floats));
    ASSERT_TRUE(real);
    // A tolerance of 1 accepts scaling by 32767 as well as by 32768.
    EXPECT_NEAR(real->samples[0], 16384, 1);
    EXPECT_NEAR(real->samples[1], -8192, 1);
}

TEST(WavClip, otherRatesAreConvertedKeepingTheDuration)
{
    QByteArray second;
    for (int i = 0; i < 22050; ++i)
        second += int16Samples({i % 2 ? 8000 : -8000});
    const auto clip = parseWavClip(wav(1, 1, 22050, 16, second));
    ASSERT_TRUE(clip);
    // Twice the rate needs twice the samples. The slack of 2 is for the end, where the last source
    // sample has no right neighbour; two samples are about 45 µs, within the 100 allowed below.
    EXPECT_NEAR(static_cast<double>(clip->samples.size()), 44100.0, 2.0);
    EXPECT_NEAR(clip->duration().count(), 1'000'000, 100);
    // Halfway between two source samples lies their mean.
    EXPECT_EQ(clip->samples[0], -8000);
    EXPECT_EQ(clip->samples[1], 0);
    EXPECT_EQ(clip->samples[2], 8000);
}

TEST(WavClip, refusesWhatItCannotPlay)
{
    const QByteArray good = wav(1, 1, 44100, 16, int16Samples({1, 2}));
    EXPECT_FALSE(parseWavClip(QByteArray()));
    EXPECT_FALSE(parseWavClip("ID3\x03 not a wave"));
    EXPECT_FALSE(parseWavClip(wav(2, 1, 44100, 4, QByteArray(8, 1)))) << "ADPCM";
    EXPECT_FALSE(parseWavClip(wav(1, 0, 44100, 16, int16Samples({1}))));
    EXPECT_FALSE(parseWavClip(good.left(good.indexOf("data")))) << "no data chunk";
    // A data chunk cut short plays what is there.
    const auto cut = parseWavClip(good.left(good.size() - 2));
    // The header still promises 4 bytes but only 2 are left, which is one sample.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->samples.size(), 1u);
}

TEST(StartBeep, toneHasTheAskedPitchLengthAndLevel)
{
    const PcmClip beep = synthesizeStartBeep(3000.0, 0.5, 0.7);
    ASSERT_EQ(beep.samples.size(), 22050u);
    int peak = 0;
    int crossings = 0;
    for (size_t i = 0; i < beep.samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(beep.samples[i])));
        // Zero counts as positive here, so a sample of exactly 0 cannot make one crossing count
        // twice. A tone crosses twice a cycle: 3000 crossings in 0.5 s are 1500 cycles, or 3000
        // Hz.
        if (i > 0 && (beep.samples[i - 1] < 0) != (beep.samples[i] < 0))
            ++crossings;
    }
    EXPECT_NEAR(peak, 0.7 * 32767, 40);
    EXPECT_NEAR(crossings / 2.0 / 0.5, 3000.0, 10.0) << "cycles per second";
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(beep.samples[1]), 500);
    // The start is checked at index 1 because a sine starting at phase zero is 0 at index 0 even
    // without a fade; unfaded, index 1 would be near 9500.
    EXPECT_LT(std::abs(beep.samples.back()), 500);

    EXPECT_EQ(synthesizeStartBeep(2000.0, 0.2, 1.0).samples.size(), 8820u);
    EXPECT_TRUE(synthesizeStartBeep(2000.0, 0.0, 1.0).isEmpty());
    for (const qint16 sample : synthesizeStartBeep(4000.0, 0.2, 0.0).samples)
        ASSERT_EQ(sample, 0);
}

TEST(AudioMixer, mixesVoicesAtTheirGainsAndClipsTheSum)
{
    AudioMixer mixer;
    const auto loud = std::make_shared<PcmClip>(PcmClip{{30000, 30000, 30000}});
    const auto soft = std::make_shared<PcmClip>(PcmClip{{1000, -1000}});
    std::vector<std::pair<int, bool>> ended;
    mixer.add(loud, 1.0f, [&ended](bool finished) { ended.emplace_back(1, finished); });
    mixer.add(soft, 0.5f, [&ended](bool finished) { ended.emplace_back(2, finished); });
    const auto stopped = mixer.add(loud, 1.0f, [&ended](bool finished) { ended.emplace_back(3, finished); });
    EXPECT_TRUE(mixer.stop(stopped));
    EXPECT_FALSE(mixer.stop(stopped));

    qint16 out[4];
    mixer.mix(out, 2);
    // 30000 + 1000 * 0.5 = 30500, then 30000 - 1000 * 0.5 = 29500. The soft clip ends here, while
    // the first loud one has a sample left.
    EXPECT_EQ(out[0], 30500);
    EXPECT_EQ(out[1], 29500);
    mixer.add(loud, 1.0f);
    mixer.mix(out, 4);
    // That last sample meets the first of the new voice: 60000, held at 32767. The new voice then
    // plays on alone for two samples.
    EXPECT_EQ(out[0], 32767) << "the sum is clipped, not wrapped";
    EXPECT_EQ(out[1], 30000);
    EXPECT_EQ(out[3], 0) << "silence once every voice has ended";
    EXPECT_EQ(mixer.activeVoices(), 0);

    test::settle();
    // Answers come in the order the voices ended: 3 was stopped before any mixing, 2 ended in the
    // first mix and 1 in the second. The fourth voice was added without a callback.
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{3, false}, {2, true}, {1, true}}));
}

TEST(AudioMixer, voicesStillWaitingWhenTheMixerGoesAnswerFalse)
{
    const auto clip = std::make_shared<PcmClip>(PcmClip{{1, 2, 3}});
    std::vector<std::pair<int, bool>> ended;
    {
        AudioMixer mixer;
        mixer.add(clip, 1.0f, [&ended](bool finished) { ended.emplace_back(1, finished); });
        mixer.add(clip, 1.0f, [&ended](bool finished) { ended.emplace_back(2, finished); });
        qint16 out[3];
        mixer.mix(out, 3); // both played to their end; their answers are queued
        mixer.add(clip, 1.0f, [&ended](bool finished) { ended.emplace_back(3, finished); });
    }
    // The voice still in the mixer is answered first, then the queued ones, which turn false
    // although their clips were played through. `ended` is declared outside the block because the
    // callbacks write to it while the mixer is destroyed.
    EXPECT_EQ(ended, (std::vector<std::pair<int, bool>>{{3, false}, {1, false}, {2, false}}))
        << "nobody waits for ever on a mixer that is gone";
    // Another turn must not deliver the queued answers a second time.
    test::settle();
    EXPECT_EQ(ended.size(), 3u);
}

TEST(SoundCompletion, answersExactlyOnceAndFalseWhenDropped)
{
    std::vector<std::pair<char, bool>> heard;
    const auto completion = [&heard](char name) {
        return SoundCompletion([&heard, name](bool finished) { heard.emplace_back(name, finished); });
    };
    {
        SoundCompletion a = completion('a');
        a(true);
        a(false); // a second answer is ignored
        SoundCompletion b = completion('b'); // dropped unanswered
        SoundCompletion c = completion('c');
        SoundCompletion moved = std::move(c); // only the holder answers
        SoundCompletion d = completion('d');
        d = completion('e'); // replacing an unanswered completion drops it
        EXPECT_FALSE(c);
        EXPECT_TRUE(moved);
    }
    // 'd' is answered at the assignment, the rest as locals are destroyed in reverse order: `d`
    // holding 'e', `moved` holding 'c', the emptied `c` silently, then `b`. 'a' was already
    // answered and stays silent.
    EXPECT_EQ(heard, (std::vector<std::pair<char, bool>>{{'a', true}, {'d', false}, {'e', false}, {'c', false},
                                                         {'b', false}}));
    // A callback may hold whatever is dropped with it, including something that answers on its own.
    std::vector<bool> inner;
    {
        SoundCompletion outer([nested = SoundCompletion([&inner](bool f) { inner.push_back(f); })](bool) mutable {
            nested(true);
        });
    }
    // Dropping `outer` calls its callback with false, which answers `nested` with true. Destroying
    // the callback then drops `nested`, which must not add a false.
    EXPECT_EQ(inner, std::vector<bool>{true});
}

TEST(SoundClipDecoder, decodesTheBundledReadyCommands)
{
    for (const char *asset : {"assets/audio/strzelec-gotow-tovan.mp3", "assets/audio/shooter-ready-en.wav"}) {
        SCOPED_TRACE(asset);
        const QByteArray bytes = test::readBytes(assetResourcePath(QString::fromLatin1(asset)));
        ASSERT_FALSE(bytes.isEmpty());
        const auto clip = test::await(decodeSoundClip(bytes));
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->duration(), std::chrono::milliseconds(300));
        EXPECT_LT(clip->duration(), std::chrono::seconds(10));
        const auto loudest = *std::max_element(clip->samples.begin(), clip->samples.end());
        EXPECT_GT(loudest, 1000) << "not silence";
    }
    EXPECT_FALSE(test::await(decodeSoundClip(QByteArray())));
    EXPECT_FALSE(test::await(decodeSoundClip(QByteArray("definitely not audio", 20))));
}

// Each decode ends its media decoder, with its pipeline and thread, however the decode ended; the bytes it
// reads stay until then (a decoder reading freed bytes shows under the sanitizer).
TEST(SoundClipDecoder, everyDecodeLetsItsDecoderGo)
{
    const QByteArray mp3 = test::readBytes(assetResourcePath(QStringLiteral("assets/audio/strzelec-gotow-tovan.mp3")));
    ASSERT_FALSE(mp3.isEmpty());
    // The count must start at zero, or a decoder left by an earlier test would spoil every check
    // below.
    ASSERT_EQ(liveMediaDecoders(), 0);

    struct Case {
        const char *name;
        QByteArray bytes;
        std::chrono::milliseconds limit;
    };
    for (const Case &c : {Case{"decoded", mp3, soundDecodeLimit},
                          Case{"refused", QByteArray("definitely not audio", 20), soundDecodeLimit},
                          Case{"out of time", mp3, std::chrono::milliseconds(0)}}) {
        SCOPED_TRACE(c.name);
        // The result is ignored on purpose: what counts is that the decoder is already gone when
        // the answer arrives, with no further turn of the event loop.
        test::await(decodeSoundClip(c.bytes, c.limit));
        EXPECT_EQ(liveMediaDecoders(), 0);
    }

    // Nobody waits for the decode any more: it still ends, and lets its decoder go.
    {
        // The coroutine starts at the call, so its decoder is alive at once. Destroying the task
        // at the end of the block does not cancel it; the decode goes on unobserved.
        QCoro::Task<std::optional<PcmClip>> dropped = decodeSoundClip(mp3);
        EXPECT_EQ(liveMediaDecoders(), 1);
    }
    EXPECT_TRUE(test::waitFor([] { return liveMediaDecoders() == 0; }, 10000));
    test::settle();
}

} // namespace
} // namespace velkor
