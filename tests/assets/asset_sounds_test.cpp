// The sounds of the asset bundle: each decodes, as PCM read straight from the WAV and through the
// multimedia decoder the players use, and is as long as its use needs.
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/asset_paths.h"
#include "support/wait_limits.h"

namespace {

// A file that cannot be opened gives an empty array, which readWav turns down by its length, so a
// missing asset fails the caller's assertion instead of being measured.
QByteArray readAsset(const QString &asset)
{
    QFile file(velkor::assetResourcePath(asset));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// mono holds one value per frame, whatever the channel count, so its size divided by the rate is
// the playing time. 44100 values at 44100 Hz are one second, in stereo too.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<double> mono; // channels averaged, -1..1
    double seconds() const { return double(mono.size()) / rate; }
};

// A minimal RIFF reader, independent of the code that wrote the files.
std::optional<Pcm> readWav(const QByteArray &bytes)
{
    // 44 bytes is the smallest usual PCM file: 12 of RIFF header, 8 + 16 of format chunk and 8 of
    // data chunk header.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    Pcm pcm;
    int bits = 0;
    for (qsizetype pos = 12; pos + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(pos, 4);
        const qsizetype size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        const char *body = bytes.constData() + pos + 8;
        // The size comes from the file itself, so a chunk claiming more bytes than remain rejects
        // the file before its body is read.
        if (pos + 8 + size > bytes.size())
            return std::nullopt;
        if (id == "fmt ") {
            if (qFromLittleEndian<quint16>(body) != 1)
                return std::nullopt;
            pcm.channels = qFromLittleEndian<quint16>(body + 2);
            pcm.rate = int(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            // bits stays 0 until a format chunk has been read, so this also rejects a data chunk
            // that comes first.
            if (bits != 16 || pcm.channels < 1)
                return std::nullopt;
            // Whole frames only: a stereo frame takes 4 bytes, so 4002 bytes give 1000 frames and
            // the last 2 are dropped.
            const qsizetype frames = size / (2 * pcm.channels);
            for (qsizetype f = 0; f < frames; ++f) {
                double sum = 0;
                for (int c = 0; c < pcm.channels; ++c)
                    sum += qFromLittleEndian<qint16>(body + 2 * (f * pcm.channels + c)) / 32768.0;
                pcm.mono.push_back(sum / pcm.channels);
            }
            return pcm;
        }
        // RIFF pads odd chunks to an even length without counting the pad byte: a size of 5
        // advances 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Mean square rather than a sum, so windows of different lengths can be compared. The range is cut
// to the recording, and an empty one gives 0.
double energy(const Pcm &pcm, double from, double to)
{
    double sum = 0;
    const size_t a = size_t(std::max(0.0, from) * pcm.rate);
    const size_t b = std::min(pcm.mono.size(), size_t(to * pcm.rate));
    for (size_t i = a; i < b; ++i)
        sum += pcm.mono[i] * pcm.mono[i];
    return b > a ? sum / double(b - a) : 0.0;
}

// Seconds of audio the multimedia decoder gets out of `bytes`, or a negative value with the error.
double decodedSeconds(const QByteArray &bytes, const QString &suffix, QString *error)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("sound." + suffix);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return -1;
    // Closing flushes the buffered bytes; the decoder opens the file by name and could otherwise
    // see it incomplete.
    file.close();
    QAudioDecoder decoder;
    double seconds = 0;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
        const QAudioBuffer buffer = decoder.read();
        seconds += double(buffer.frameCount()) / buffer.format().sampleRate();
    });
    // Both spies are attached before start(), so an early finish or error is not missed.
    QSignalSpy finished(&decoder, &QAudioDecoder::finished);
    QSignalSpy failed(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error));
    decoder.setSource(QUrl::fromLocalFile(fileName));
    decoder.start();
    velkor::test::waitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 10000);
    if (!failed.isEmpty()) {
        *error = decoder.errorString();
        return -1;
    }
    // If the wait ran out, neither signal has come: the result is -1 and the error text stays as
    // the caller passed it.
    return finished.isEmpty() ? -1 : seconds;
}

struct SoundCase {
    const char *asset;
    double minSeconds, maxSeconds;
};

// The intro soundtrack is held to 8.4 s within a millisecond; the other sounds get a loose range.
const SoundCase wavSounds[] = {
    {"assets/audio/shot-realistyczny.wav", 0.4, 1.5},
    {"assets/audio/steelHit.wav", 0.5, 2.0},
    {"assets/audio/paperHit.wav", 0.1, 0.6},
    {"assets/audio/shooter-ready-en.wav", 0.5, 3.0},
    {"assets/audio/startup-cinematic-v1.wav", 8.4 - 1e-3, 8.4 + 1e-3},
};

TEST(AssetSounds, wavSoundsArePcmOfTheirLength)
{
    for (const SoundCase &sound : wavSounds) {
        SCOPED_TRACE(sound.asset);
        const std::optional<Pcm> pcm = readWav(readAsset(sound.asset));
        ASSERT_TRUE(pcm.has_value());
        EXPECT_GE(pcm->rate, 22050);
        EXPECT_GE(pcm->seconds(), sound.minSeconds);
        EXPECT_LE(pcm->seconds(), sound.maxSeconds);
        // A mean square of 1e-4 is an RMS level of 0.01, one percent of full scale.
        EXPECT_GT(energy(*pcm, 0, pcm->seconds()), 1e-4) << "not silent";
    }
}

TEST(AssetSounds, shotAndImpactSoundsStartAtOnceAndDieAway)
{
    // A player fires them on the shot: a late onset or a ringing end would smear rapid strings.
    for (const char *asset : {"assets/audio/shot-realistyczny.wav", "assets/audio/steelHit.wav", "assets/audio/paperHit.wav"}) {
        SCOPED_TRACE(asset);
        const std::optional<Pcm> pcm = readWav(readAsset(asset));
        ASSERT_TRUE(pcm.has_value());
        const double start = energy(*pcm, 0, 0.03);
        EXPECT_GT(start, 1e-3);
        // The last 30 ms must carry less than a hundredth of the power of the first 30 ms, a drop
        // of 20 dB.
        EXPECT_LT(energy(*pcm, pcm->seconds() - 0.03, pcm->seconds()), start / 100);
    }
}

TEST(AssetSounds, introSoundtrackHasItsShotsWhereTheFilmShowsThem)
{
    const std::optional<Pcm> pcm = readWav(readAsset("assets/audio/startup-cinematic-v1.wav"));
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->channels, 2);
    for (double shot : {1.65, 3.05, 3.65}) {
        SCOPED_TRACE(shot);
        // The quiet window stops 20 ms short of the shot, so a slightly early onset does not raise
        // it. For 1.65 it covers 1.53 to 1.63, against 1.65 to 1.70 for the shot; four times the
        // power is twice the amplitude.
        const double before = energy(*pcm, shot - 0.12, shot - 0.02);
        const double at = energy(*pcm, shot, shot + 0.05);
        EXPECT_GT(at, 4 * before);
    }
    EXPECT_LT(energy(*pcm, 8.35, 8.4), energy(*pcm, 5.0, 5.5) / 20) << "fades out by the end";
}

TEST(AssetSounds, polishReadyCommandIsRealMp3)
{
    const QByteArray bytes = readAsset("assets/audio/strzelec-gotow-tovan.mp3");
    ASSERT_GT(bytes.size(), 1000);
    qsizetype pos = 0;
    // Each size byte carries 7 bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so the audio is looked
    // for at 267.
    if (bytes.startsWith("ID3")) // skip a tag: 10-byte header plus a syncsafe size
        pos = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    ASSERT_LT(pos + 1, bytes.size());
    EXPECT_EQ(uchar(bytes[pos]), 0xff);
    // A frame starts with 11 set bits: the whole first byte and the top three of the second. The
    // mask drops the low five, which vary with version and layer.
    EXPECT_EQ(uchar(bytes[pos + 1]) & 0xe0, 0xe0) << "MPEG audio frame sync";
}

TEST(AssetSounds, spokenCommandsDecodeThroughTheMultimediaDecoder)
{
    for (auto [asset, suffix] : {std::pair{"assets/audio/strzelec-gotow-tovan.mp3", "mp3"},
                                 {"assets/audio/shooter-ready-en.wav", "wav"}}) {
        SCOPED_TRACE(asset);
        QString error;
        const double seconds = decodedSeconds(readAsset(asset), suffix, &error);
        // A negative length is a failed decode, so stop here and show the decoder's text before
        // checking the range.
        ASSERT_GE(seconds, 0) << error.toStdString();
        EXPECT_GT(seconds, 0.5);
        EXPECT_LT(seconds, 3.0);
    }
}

TEST(AssetPaths, assetSourcesMapToTheBundleAndFilesStayFiles)
{
    EXPECT_TRUE(velkor::isAssetPath(u"assets/images/targets/human-threat.png"));
    // The prefix counts only at the very start and in lower case; an absolute path with an assets
    // folder inside it remains an ordinary file.
    EXPECT_FALSE(velkor::isAssetPath(u"/home/a/assets/x.png"));
    EXPECT_FALSE(velkor::isAssetPath(u"Assets/x.png"));
    EXPECT_EQ(velkor::assetResourcePath(u"assets/images/x.png"), ":/assets/images/x.png");
    EXPECT_EQ(velkor::assetResourcePath(u"/tmp/t.png"), "/tmp/t.png");
}

TEST(AssetPaths, trainingSoundsNameSoundsOfTheBundle)
{
    for (auto [sound, profile] : {std::pair{u"shot", u"realistyczny"}, {u"steelHit", u"realistyczny"},
                                  {u"paperHit", u"realistyczny"}}) {
        const QString asset = velkor::trainingSoundAsset(sound, profile);
        ASSERT_FALSE(asset.isEmpty());
        EXPECT_TRUE(QFile::exists(velkor::assetResourcePath(asset))) << asset.toStdString();
    }
    // An unknown sound or an unknown profile gives an empty name, not a fallback sound.
    EXPECT_TRUE(velkor::trainingSoundAsset(u"glassHit").isEmpty());
    EXPECT_TRUE(velkor::trainingSoundAsset(u"shot", u"cichy").isEmpty());
}

} // namespace
