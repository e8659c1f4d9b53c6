// The whole start road with the program's own player: controller, channel, start-signal service and the
// mixer output, with real timers. Without a sound device the output plays silently in real time, which is
// what happens on a machine without a sound card. The phase changes are printed with their times.

#include "runner/mixer_sound_output.h"
#include "runner/timer_sound_service.h"
#include "training/timer_start_controller.h"

#include "l10n/app_language.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

namespace velkor {
namespace {

// Passes everything on to the real output, noting when each sound was handed over.
class TimedOutput final : public SoundOutput {
public:
    TimedOutput(SoundOutput &inner, const QElapsedTimer &clock) : m_inner(inner), m_clock(clock) {}
    VoiceId play(std::shared_ptr<const PcmClip> clip, double gain, Done done) override
    {
        handedOver.push_back(m_clock.nsecsElapsed() / 1000);
        return m_inner.play(std::move(clip), gain, std::move(done));
    }
    void stop(VoiceId id) override { m_inner.stop(id); }
    void wake() override { m_inner.wake(); }
    VoiceId playFrom(std::shared_ptr<const PcmClip> clip, size_t start, double gain, Done done) override
    {
        handedOver.push_back(m_clock.nsecsElapsed() / 1000);
        return m_inner.playFrom(std::move(clip), start, gain, std::move(done));
    }
    void setGain(VoiceId id, double gain) override { m_inner.setGain(id, gain); }
    std::optional<size_t> pause(VoiceId id) override { return m_inner.pause(id); }

    std::vector<qint64> handedOver; // microseconds since the start
private:
    SoundOutput &m_inner;
    const QElapsedTimer &m_clock;
};

struct SequenceRun {
    std::vector<TimerStartPhase> phases;
    std::vector<qint64> phaseTimes; // microseconds since the start
    std::vector<qint64> soundTimes;
    int runningCalls = 0;
};

SequenceRun runSequence(const TrainingTimerSettings &settings, const char *label)
{
    QElapsedTimer clock;
    clock.start();
    MixerSoundOutput mixer(MixerSoundOutput::Mode::silent);
    TimedOutput output(mixer, clock);
    ChannelRegistry registry;
    TimerSoundService(&output).registerWith(registry);

    SequenceRun outcome;
    TimerStartController controller(NativeTimerAudio(registry.channel(QStringLiteral("velkor/timer"))));
    QObject::connect(&controller, &TimerStartController::changed, [&] {
        if (!outcome.phases.empty() && outcome.phases.back() == controller.phase())
            return;
        outcome.phases.push_back(controller.phase());
        outcome.phaseTimes.push_back(clock.nsecsElapsed() / 1000);
        std::printf("[%s] %9.3f ms  %s\n", label, static_cast<double>(outcome.phaseTimes.back()) / 1000.0,
                    qPrintable(timerStartPhaseName(controller.phase())));
    });
    // A plain event loop, as in the program: QTest's waiting naps between rounds and would add to every step.
    QEventLoop loop;
    QObject::connect(&controller, &TimerStartController::changed, &loop, [&] {
        if (controller.phase() == TimerStartPhase::running || controller.phase() == TimerStartPhase::error)
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    controller.start(settings, [&outcome] { ++outcome.runningCalls; });
    loop.exec();
    outcome.soundTimes = output.handedOver;
    return outcome;
}

TEST(StartSequenceWithProgramPlayer, defaultVoiceSpeaksWaitsAndBeeps)
{
    AppLanguage::choose(QLocale(QLocale::Polish));
    TrainingTimerSettings settings; // the voice is on by default
    settings.randomDelay = false;
    settings.fixedDelay = 0.3;
    const SequenceRun outcome = runSequence(settings, "voice pl");

    ASSERT_EQ(outcome.phases, (std::vector<TimerStartPhase>{TimerStartPhase::idle, TimerStartPhase::voice,
                                                            TimerStartPhase::waiting, TimerStartPhase::signaling,
                                                            TimerStartPhase::running}));
    EXPECT_EQ(outcome.runningCalls, 1);
    ASSERT_EQ(outcome.soundTimes.size(), 2u) << "the command, then the beep";
    // The delay counts from the end of the spoken command, so the wait ends about 0.3 s after it. Qt's coarse
    // timers may fire up to 5 % early, hence the margin.
    EXPECT_GE(outcome.phaseTimes[3] - outcome.phaseTimes[2], 280'000);
    std::printf("[voice pl] beep handed to the output %.3f ms after the signaling phase began\n",
                static_cast<double>(outcome.soundTimes[1] - outcome.phaseTimes[3]) / 1000.0);
}

TEST(StartSequenceWithProgramPlayer, englishCommandPlaysToo)
{
    AppLanguage::choose(QLocale(QLocale::English));
    const SequenceRun outcome = runSequence({.randomDelay = false, .fixedDelay = 0.0}, "voice en");
    AppLanguage::choose(QLocale(QLocale::Polish));
    EXPECT_EQ(outcome.phases.back(), TimerStartPhase::running);
    EXPECT_EQ(outcome.soundTimes.size(), 2u);
}

TEST(StartSequenceWithProgramPlayer, voiceOffGoesFromWaitingToTheBeep)
{
    const SequenceRun outcome = runSequence({.voice = false, .randomDelay = false, .fixedDelay = 0.2}, "no voice");
    ASSERT_EQ(outcome.phases, (std::vector<TimerStartPhase>{TimerStartPhase::idle, TimerStartPhase::waiting,
                                                            TimerStartPhase::signaling, TimerStartPhase::running}));
    ASSERT_EQ(outcome.soundTimes.size(), 1u) << "only the beep";
    // The beep is answered once it has played: its 0.5 s pass between handing it over and running. Counted from
    // the hand-over, which comes before the signaling phase is noted. However late the feeder's steps come under
    // load, the silent output counts at most one stream buffer (10 ms) of the time before the hand-over as the
    // beep's, so the bound holds with room to spare.
    EXPECT_GE(outcome.phaseTimes[3] - outcome.soundTimes[0], 470'000);
}

} // namespace
} // namespace velkor
