#include "runner/sound_clip_decoder.h"

#include "platform/async_flow.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QBuffer>
#include <QCoroFuture>
#include <QPromise>

#include <atomic>
#include <memory>

namespace velkor {

namespace {

std::atomic<int> mediaDecoders{0};

// A media decoder that counts itself, and owns the bytes it reads so they outlive its pipeline: its
// children go only after its own destructor has stopped the pipeline.
class CountedDecoder final : public QAudioDecoder {
public:
    explicit CountedDecoder(const QByteArray &bytes)
    {
        ++mediaDecoders;
        auto *source = new QBuffer(this);
        source->setData(bytes);
        source->open(QIODevice::ReadOnly);
        setSourceDevice(source);
    }
    ~CountedDecoder() override
    {
        stop();
        --mediaDecoders;
    }
};

// Appends a decoded buffer's samples as floats, remembering its layout.
void appendBuffer(const QAudioBuffer &buffer, std::vector<float> &samples, int &channels, int &rate)
{
    const QAudioFormat format = buffer.format();
    if (channels == 0) {
        channels = format.channelCount();
        rate = format.sampleRate();
    }
    const qsizetype count = buffer.sampleCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8: {
        const auto *data = buffer.constData<quint8>();
        for (qsizetype i = 0; i < count; ++i)
            samples.push_back((static_cast<int>(data[i]) - 128) / 128.0f);
        break;
    }
    case QAudioFormat::Int16: {
        const auto *data = buffer.constData<qint16>();
        for (qsizetype i = 0; i < count; ++i)
            samples.push_back(data[i] / 32768.0f);
        break;
    }
    case QAudioFormat::Int32: {
        const auto *data = buffer.constData<qint32>();
        for (qsizetype i = 0; i < count; ++i)
            samples.push_back(static_cast<float>(data[i] / 2147483648.0));
        break;
    }
    case QAudioFormat::Float: {
        const auto *data = buffer.constData<float>();
        for (qsizetype i = 0; i < count; ++i)
            samples.push_back(data[i]);
        break;
    }
    default:
        break;
    }
}

// What the decoder's signals collect; the connections hold it, the decoder holds the connections.
struct Collected {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
    bool failed = false;
    QPromise<void> done;

    Collected() { done.start(); }
    void finish()
    {
        if (!done.future().isFinished())
            done.finish();
    }
};

QCoro::Task<> waitFor(QFuture<void> future)
{
    co_await future;
}

QCoro::Task<std::optional<PcmClip>> decodeWithMediaDecoder(QByteArray bytes, std::chrono::milliseconds limit)
{
    // Owned by this frame alone, so it goes when the decode ends, whichever way it ends.
    const auto decoder = std::make_unique<CountedDecoder>(bytes);
    QAudioFormat wanted;
    wanted.setSampleRate(PcmClip::sampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    decoder->setAudioFormat(wanted);

    auto collected = std::make_shared<Collected>();
    QAudioDecoder *source = decoder.get(); // the connections below end with it
    QObject::connect(source, &QAudioDecoder::bufferReady, source, [source, collected] {
        while (source->bufferAvailable())
            appendBuffer(source->read(), collected->samples, collected->channels, collected->rate);
    });
    QObject::connect(source, &QAudioDecoder::finished, source, [collected] { collected->finish(); });
    QObject::connect(source, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), source,
                     [collected](QAudioDecoder::Error) {
                         collected->failed = true;
                         collected->finish();
                     });
    decoder->start();
    QCoro::Task<bool> waited = withTimeout(waitFor(collected->done.future()), limit);
    const bool inTime = co_await waited;
    // Ends the wait that a time limit left behind.
    collected->finish();
    if (!inTime || collected->failed || collected->samples.empty())
        co_return std::nullopt;
    co_return clipFromFrames(collected->samples, collected->channels, collected->rate);
}

} // namespace

int liveMediaDecoders()
{
    return mediaDecoders.load();
}

QCoro::Task<std::optional<PcmClip>> decodeSoundClip(QByteArray bytes, std::chrono::milliseconds limit)
{
    if (bytes.isEmpty())
        co_return std::nullopt;
    if (bytes.startsWith("RIFF"))
        co_return parseWavClip(bytes);
    QCoro::Task<std::optional<PcmClip>> decoded = decodeWithMediaDecoder(std::move(bytes), limit);
    co_return co_await decoded;
}

} // namespace velkor
