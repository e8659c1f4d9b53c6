/*
 * Moves mixed samples from the AudioMixer to a Qt audio sink, or discards them in real time when
 * there is no sink. open() creates the sink without starting it; wake() starts or resumes it,
 * restarts the idle countdown and sets the pump timer going. From then on pump() picks the device
 * or the silent path at each tick, depending on whether m_sink is set. When the idle timer fires
 * with no active voices, the pump stops and the sink is suspended until the next wake().
 */
#include "runner/sound_stream_feeder.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>

#include <algorithm>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcSoundFeeder, "velkor.sound")

QAudioFormat mixerFormat()
{
    QAudioFormat format;
    format.setSampleRate(PcmClip::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qint64 bytesToMicroseconds(qint64 bytes)
{
    // A mono 16-bit sample takes two bytes, so sampleRate * 2 bytes come out as 1,000,000
    // microseconds.
    return bytes / 2 * 1'000'000 / PcmClip::sampleRate;
}

std::chrono::nanoseconds steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

// What a device's stream holds ahead, and so the most the silent feeder makes up in one step.
constexpr qint64 silentBufferSamples = PcmClip::sampleRate * SoundStreamFeeder::streamBuffer.count() / 1000;

} // namespace

SoundStreamFeeder::SoundStreamFeeder(AudioMixer &mixer, QAudioDevice device, std::chrono::milliseconds idleSuspend,
                                     Clock clock)
    : m_mixer(mixer), m_device(std::move(device)), m_clock(clock ? std::move(clock) : Clock(steadyNow))
{
    m_pump.setTimerType(Qt::PreciseTimer);
    m_pump.setInterval(feedInterval);
    connect(&m_pump, &QTimer::timeout, this, &SoundStreamFeeder::pump);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleSuspend);
    connect(&m_idleTimer, &QTimer::timeout, this, &SoundStreamFeeder::suspendWhenIdle);
}

SoundStreamFeeder::~SoundStreamFeeder()
{
    if (m_sink) {
        // Disconnecting first keeps the state change caused by stop() from reaching an object that
        // is being destroyed. The sink itself is a child and is deleted by QObject.
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

void SoundStreamFeeder::open()
{
    if (m_device.isNull() || m_sink)
        return;
    m_sink = new QAudioSink(m_device, mixerFormat(), this);
    // Bytes for streamBuffer: samples per second times 2 bytes times 10 ms, divided by 1000.
    m_sink->setBufferSize(static_cast<qsizetype>(PcmClip::sampleRate * 2 * streamBuffer.count() / 1000));
    m_bufferLatency = bytesToMicroseconds(m_sink->bufferSize());
    m_hasDevice = true;
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (m_sink && state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
            // The device went away: keep every sound's timing by playing on silently. Not from inside the
            // sink's own signal, which may come from within start().
            qCWarning(lcSoundFeeder) << "audio output failed:" << m_sink->error() << "; sounds play silently";
            QMetaObject::invokeMethod(
                this,
                [this] {
                    dropDevice();
                    wake();
                },
                Qt::QueuedConnection);
        }
    });
}

void SoundStreamFeeder::dropDevice()
{
    if (!m_sink)
        return;
    // Clearing m_sink first makes pump() and wake() take the silent path from here on.
    QAudioSink *sink = std::exchange(m_sink, nullptr);
    m_stream = nullptr;
    m_hasDevice = false;
    m_bufferLatency = 0;
    // The wake() that follows a drop sets the silent clock's start only if it finds the pump
    // stopped.
    m_pump.stop();
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
}

void SoundStreamFeeder::wake()
{
    m_idleTimer.start();
    if (m_sink) {
        if (!m_stream || m_sink->state() == QAudio::StoppedState) {
            m_stream = m_sink->start();
            // The size is read again after start(), because the backend may have settled on
            // another one than was requested.
            if (m_sink->bufferSize() > 0)
                m_bufferLatency = bytesToMicroseconds(m_sink->bufferSize());
        } else if (m_sink->state() == QAudio::SuspendedState) {
            m_sink->resume();
        }
        if (!m_pump.isActive()) {
            // Filling the buffer at once spares a new sound the wait for the first timer tick.
            feedDevice();
            m_pump.start();
        }
        return;
    }
    if (!m_pump.isActive()) {
        // A running silent pump keeps its start time and count, since resetting them would disturb
        // the timing of sounds already playing.
        m_silentStart = m_clock();
        m_silentSamples = 0;
        m_pump.start();
    }
}

void SoundStreamFeeder::pump()
{
    if (m_sink)
        feedDevice();
    else
        pumpSilently();
}

void SoundStreamFeeder::feedDevice()
{
    if (!m_stream)
        return;
    const qint64 samples = m_sink->bytesFree() / 2;
    if (samples <= 0)
        return;
    // The vector is reused between ticks, so its memory is allocated again only when a larger
    // block is needed.
    m_samples.resize(static_cast<size_t>(samples));
    m_mixer.mix(m_samples.data(), samples);
    m_stream->write(reinterpret_cast<const char *>(m_samples.data()), samples * 2);
}

void SoundStreamFeeder::pumpSilently()
{
    // Samples that should have passed since m_silentStart; what is mixed is the part not yet
    // accounted for, capped at one buffer.
    const qint64 due = (m_clock() - m_silentStart).count() * PcmClip::sampleRate / 1'000'000'000;
    const qint64 count = std::min(due - m_silentSamples, silentBufferSamples);
    if (count <= 0)
        return;
    m_samples.resize(static_cast<size_t>(count));
    m_mixer.mix(m_samples.data(), count);
    // Set to the full due count even when the cap cut the block: after a 50 ms stall, 10 ms are
    // mixed and the other 40 ms are skipped, not caught up later.
    m_silentSamples = due;
    if (m_mixer.activeVoices() == 0 && !m_idleTimer.isActive())
        m_pump.stop();
}

void SoundStreamFeeder::suspendWhenIdle()
{
    // A sound longer than the idle time must not be cut off, so the countdown begins again while
    // voices are active.
    if (m_mixer.activeVoices() > 0) {
        m_idleTimer.start();
        return;
    }
    m_pump.stop();
    if (m_sink && m_sink->state() != QAudio::StoppedState)
        m_sink->suspend();
}

} // namespace velkor
