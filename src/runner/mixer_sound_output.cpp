#include "runner/mixer_sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcSoundOutput, "velkor.sound")

QAudioFormat mixerFormat()
{
    QAudioFormat format;
    format.setSampleRate(PcmClip::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

std::chrono::microseconds bytesToTime(qint64 bytes)
{
    return std::chrono::microseconds(bytes / 2 * 1'000'000 / PcmClip::sampleRate);
}

} // namespace

MixerSoundOutput::MixerSoundOutput(Mode mode, QObject *parent)
    : QObject(parent), m_mixer(new AudioMixer(this))
{
    m_pump.setTimerType(Qt::PreciseTimer);
    m_pump.setInterval(std::chrono::milliseconds(2));
    connect(&m_pump, &QTimer::timeout, this, &MixerSoundOutput::pump);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleSuspend);
    connect(&m_idleTimer, &QTimer::timeout, this, &MixerSoundOutput::suspendWhenIdle);
    if (mode == Mode::automatic)
        openDevice();
}

MixerSoundOutput::~MixerSoundOutput()
{
    dropDevice();
}

void MixerSoundOutput::openDevice()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCInfo(lcSoundOutput) << "no audio output device; sounds play silently";
        return;
    }
    const QAudioFormat format = mixerFormat();
    if (!device.isFormatSupported(format)) {
        qCWarning(lcSoundOutput) << "output device" << device.description()
                                 << "refuses 44.1 kHz mono 16-bit; sounds play silently";
        return;
    }
    m_sink = new QAudioSink(device, format, this);
    m_sink->setBufferSize(static_cast<qsizetype>(PcmClip::sampleRate * 2 * streamBuffer.count() / 1000));
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (m_sink && state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            // The device went away: keep every sound's timing by playing on silently.
            qCWarning(lcSoundOutput) << "audio output failed:" << m_sink->error() << "; sounds play silently";
            QMetaObject::invokeMethod(this, [this] { dropDevice(); wake(); }, Qt::QueuedConnection);
        }
    });
}

void MixerSoundOutput::dropDevice()
{
    if (!m_sink)
        return;
    QAudioSink *sink = std::exchange(m_sink, nullptr);
    m_stream = nullptr;
    m_pump.stop();
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
}

std::chrono::microseconds MixerSoundOutput::bufferLatency() const
{
    return m_sink ? bytesToTime(m_sink->bufferSize()) : std::chrono::microseconds(0);
}

std::chrono::steady_clock::time_point MixerSoundOutput::lastSoundAudible() const
{
    return m_mixer->lastVoiceStart() + bufferLatency();
}

void MixerSoundOutput::wake()
{
    m_idleTimer.start();
    if (m_sink) {
        if (!m_stream || m_sink->state() == QAudio::StoppedState)
            m_stream = m_sink->start();
        else if (m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
        if (!m_pump.isActive()) {
            feedDevice();
            m_pump.start();
        }
        return;
    }
    if (!m_pump.isActive()) {
        m_silentClock.start();
        m_silentSamples = 0;
        m_pump.start();
    }
}

SoundOutput::VoiceId MixerSoundOutput::play(std::shared_ptr<const PcmClip> clip, double gain, Done done)
{
    wake();
    const auto latency = bufferLatency();
    // A voice is done once its last sample has left the stream's buffer, not when it was mixed.
    QPointer<MixerSoundOutput> self(this);
    return m_mixer->add(std::move(clip), static_cast<float>(gain),
                        [self, latency, done = std::move(done)](bool finished) {
                            if (!done)
                                return;
                            if (!finished || latency.count() <= 0 || !self) {
                                done(finished);
                                return;
                            }
                            QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(latency),
                                               Qt::PreciseTimer, self, [done] { done(true); });
                        });
}

void MixerSoundOutput::stop(VoiceId id)
{
    m_mixer->stop(id);
}

void MixerSoundOutput::pump()
{
    if (m_sink)
        feedDevice();
    else
        pumpSilently();
}

void MixerSoundOutput::feedDevice()
{
    if (!m_stream)
        return;
    const qint64 samples = m_sink->bytesFree() / 2;
    if (samples <= 0)
        return;
    m_samples.resize(static_cast<size_t>(samples));
    m_mixer->mix(m_samples.data(), samples);
    m_stream->write(reinterpret_cast<const char *>(m_samples.data()), samples * 2);
}

void MixerSoundOutput::pumpSilently()
{
    const qint64 due = m_silentClock.nsecsElapsed() * PcmClip::sampleRate / 1'000'000'000;
    const qint64 count = due - m_silentSamples;
    if (count <= 0)
        return;
    m_samples.resize(static_cast<size_t>(count));
    m_mixer->mix(m_samples.data(), count);
    m_silentSamples = due;
    if (m_mixer->activeVoices() == 0 && !m_idleTimer.isActive())
        m_pump.stop();
}

void MixerSoundOutput::suspendWhenIdle()
{
    if (m_mixer->activeVoices() > 0) {
        m_idleTimer.start();
        return;
    }
    m_pump.stop();
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        m_sink->suspend();
}

} // namespace velkor
