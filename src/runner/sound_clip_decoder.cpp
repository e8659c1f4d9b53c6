#include "runner/sound_clip_decoder.h"

#include "platform/async_flow.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QBuffer>
#include <QCoroFuture>
#include <QPromise>

#include <memory>

namespace velkor {

namespace {

constexpr std::chrono::seconds decodeLimit{4};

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

QCoro::Task<> waitFor(QFuture<void> future)
{
    co_await future;
}

QCoro::Task<std::optional<PcmClip>> decodeWithMediaDecoder(QByteArray bytes)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto decoder = std::make_shared<QAudioDecoder>();
    QAudioFormat wanted;
    wanted.setSampleRate(PcmClip::sampleRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    decoder->setAudioFormat(wanted);
    decoder->setSourceDevice(buffer.get());

    struct Collected {
        std::vector<float> samples;
        int channels = 0;
        int rate = 0;
        bool failed = false;
        bool finished = false;
        QPromise<void> done;
        void finish()
        {
            if (!std::exchange(finished, true))
                done.finish();
        }
    };
    auto collected = std::make_shared<Collected>();
    collected->done.start();
    QObject::connect(decoder.get(), &QAudioDecoder::bufferReady, decoder.get(), [decoder, collected] {
        while (decoder->bufferAvailable())
            appendBuffer(decoder->read(), collected->samples, collected->channels, collected->rate);
    });
    QObject::connect(decoder.get(), &QAudioDecoder::finished, decoder.get(),
                     [collected] { collected->finish(); });
    QObject::connect(decoder.get(), qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), decoder.get(),
                     [collected](QAudioDecoder::Error) {
                         collected->failed = true;
                         collected->finish();
                     });
    QFuture<void> finished = collected->done.future();
    decoder->start();
    QCoro::Task<bool> waited = withTimeout(waitFor(finished), decodeLimit);
    const bool inTime = co_await waited;
    decoder->stop();
    if (!inTime || collected->failed || collected->samples.empty())
        co_return std::nullopt;
    co_return clipFromFrames(collected->samples, collected->channels, collected->rate);
}

} // namespace

QCoro::Task<std::optional<PcmClip>> decodeSoundClip(QByteArray bytes)
{
    if (bytes.isEmpty())
        co_return std::nullopt;
    if (bytes.startsWith("RIFF"))
        co_return parseWavClip(bytes);
    QCoro::Task<std::optional<PcmClip>> decoded = decodeWithMediaDecoder(std::move(bytes));
    co_return co_await decoded;
}

} // namespace velkor
