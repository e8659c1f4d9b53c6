#include "runner/mixer_sound_output.h"

#include "runner/sound_stream_feeder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcSoundOutput, "velkor.sound")

// The default output when it takes the mixer's format; a null device (play silently) otherwise.
QAudioDevice usableOutputDevice()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCInfo(lcSoundOutput) << "no audio output device; sounds play silently";
        return {};
    }
    QAudioFormat format;
    format.setSampleRate(PcmClip::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        qCWarning(lcSoundOutput) << "output device" << device.description()
                                 << "refuses 44.1 kHz mono 16-bit; sounds play silently";
        return {};
    }
    return device;
}

} // namespace

MixerSoundOutput::MixerSoundOutput(Mode mode, QObject *parent)
    : SoundOutput(parent)
    , m_mixer(new AudioMixer(this))
    , m_feeder(new SoundStreamFeeder(*m_mixer, mode == Mode::automatic ? usableOutputDevice() : QAudioDevice(),
                                     idleSuspend))
{
    m_thread.setObjectName(QStringLiteral("sound output"));
    m_feeder->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_feeder, &QObject::deleteLater);
    m_thread.start(QThread::TimeCriticalPriority);
    // The stream is made on the thread that feeds it; waited for, so hasDevice() and bufferLatency() hold
    // from the start.
    QMetaObject::invokeMethod(m_feeder, &SoundStreamFeeder::open, Qt::BlockingQueuedConnection);
}

MixerSoundOutput::~MixerSoundOutput()
{
    // The feeder and its stream end on their own thread, before the mixer they read goes.
    m_thread.quit();
    m_thread.wait();
}

bool MixerSoundOutput::hasDevice() const
{
    return m_feeder->hasDevice();
}

std::chrono::microseconds MixerSoundOutput::bufferLatency() const
{
    return m_feeder->bufferLatency();
}

std::chrono::steady_clock::time_point MixerSoundOutput::lastSoundAudible() const
{
    return m_mixer->lastVoiceStart() + bufferLatency();
}

void MixerSoundOutput::wake()
{
    QMetaObject::invokeMethod(m_feeder, &SoundStreamFeeder::wake, Qt::QueuedConnection);
}

SoundOutput::VoiceId MixerSoundOutput::play(std::shared_ptr<const PcmClip> clip, double gain, Done done)
{
    return playFrom(std::move(clip), 0, gain, std::move(done));
}

SoundOutput::VoiceId MixerSoundOutput::playFrom(std::shared_ptr<const PcmClip> clip, size_t start, double gain,
                                                Done done)
{
    wake();
    const auto latency = bufferLatency();
    // A voice is done once its last sample has left the stream's buffer, not when it was mixed. Should
    // this output go first, the completion is dropped with the timer and answers false.
    QPointer<MixerSoundOutput> self(this);
    return m_mixer->add(std::move(clip), static_cast<float>(gain),
                        [self, latency, done = std::move(done)](bool finished) mutable {
                            if (!finished || latency.count() <= 0 || !self) {
                                done(finished);
                                return;
                            }
                            QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(latency),
                                               Qt::PreciseTimer, self,
                                               [done = std::move(done)]() mutable { done(true); });
                        },
                        start);
}

void MixerSoundOutput::stop(VoiceId id)
{
    m_mixer->stop(id);
}

void MixerSoundOutput::setGain(VoiceId id, double gain)
{
    m_mixer->setGain(id, static_cast<float>(gain));
}

std::optional<size_t> MixerSoundOutput::pause(VoiceId id)
{
    return m_mixer->pause(id);
}

} // namespace velkor
