// How late the start beep sounds after the moment the start delay ends: the controller's delay timer, the
// "beep" request over the channel, the start-signal player, the feeding thread mixing the beep in and the output
// stream's buffer. The reported time per iteration is that lateness (manual time). The goal is under 15 ms
// on a machine with a sound device; without one the output plays silently and the figure covers
// everything up to the mixer only ("device" counter 0).
#include "runner/mixer_sound_output.h"
#include "runner/timer_sound_service.h"
#include "training/timer_start_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace velkor;

namespace {

void beepLatencyAfterDelay(benchmark::State &state)
{
    MixerSoundOutput output;
    ChannelRegistry registry;
    TimerSoundService(&output).registerWith(registry);
    TimerStartController controller(NativeTimerAudio(registry.channel(QStringLiteral("velkor/timer"))));

    const auto delay = std::chrono::milliseconds(50);
    TrainingTimerSettings settings;
    settings.voice = false;
    settings.randomDelay = false;
    settings.fixedDelay = std::chrono::duration<double>(delay).count();
    settings.beepDuration = 0.05; // shorter than the settings allow, to keep the runs quick

    std::chrono::steady_clock::time_point delayStarted;
    QEventLoop loop;
    QObject::connect(&controller, &TimerStartController::changed, &loop, [&] {
        switch (controller.phase()) {
        case TimerStartPhase::waiting:
            delayStarted = std::chrono::steady_clock::now(); // the last one is stored just before the timer starts
            break;
        case TimerStartPhase::running:
        case TimerStartPhase::error:
            loop.quit();
            break;
        default:
            break;
        }
    });

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::vector<double> lateness;
    for (auto _ : state) {
        controller.start(settings, [] {});
        giveUp.start(5000);
        loop.exec();
        giveUp.stop();
        if (controller.phase() != TimerStartPhase::running) {
            state.SkipWithError(qPrintable("the start sequence ended in " + timerStartPhaseName(controller.phase())));
            break;
        }
        const auto late = std::chrono::duration<double>(output.lastSoundAudible() - (delayStarted + delay)).count();
        lateness.push_back(late);
        state.SetIterationTime(std::max(late, 0.0));
    }
    state.counters["device"] = output.hasDevice() ? 1 : 0;
    state.counters["bufferMs"] = std::chrono::duration<double, std::milli>(output.bufferLatency()).count();
    if (!lateness.empty()) {
        // The first start also waits for the output stream to open; later ones find it running, as every
        // start does in use, where the delay and the spoken command give the stream seconds to open.
        state.counters["firstMs"] = lateness.front() * 1000.0;
        lateness.erase(lateness.begin());
    }
    if (!lateness.empty()) {
        std::sort(lateness.begin(), lateness.end());
        const auto at = [&lateness](double share) {
            return lateness[static_cast<size_t>(share * static_cast<double>(lateness.size() - 1))] * 1000.0;
        };
        state.counters["medianMs"] = at(0.5);
        state.counters["p90Ms"] = at(0.9);
        state.counters["worstMs"] = at(1.0);
    }
}
BENCHMARK(beepLatencyAfterDelay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
