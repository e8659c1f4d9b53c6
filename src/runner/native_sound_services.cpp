#include "runner/native_sound_services.h"

#include "runner/command_sound_service.h"
#include "runner/intro_sound_service.h"
#include "runner/mixer_sound_output.h"
#include "runner/timer_sound_service.h"
#include "runner/training_sound_service.h"

#include "platform/asset_paths.h"

#include <QFile>
#include <QObject>

namespace velkor {

void startNativeSoundServices(QObject *owner, ChannelRegistry registry)
{
    auto *output = new MixerSoundOutput(MixerSoundOutput::Mode::automatic, owner);
    // Opening a stream can take a moment; open it now so a start soon after launch beeps on time.
    output->wake();
    // `owner` deletes the output; the services see it go and answer false (or an error) from then on.
    const TimerSoundService timer(output);
    timer.registerWith(registry);
    for (const auto *asset : {"assets/audio/strzelec-gotow-tovan.mp3", "assets/audio/shooter-ready-en.wav"}) {
        QFile file(assetResourcePath(QString::fromLatin1(asset)));
        if (file.open(QIODevice::ReadOnly))
            timer.preload(file.readAll());
    }
    TrainingSoundService(output).registerWith(registry);
    IntroSoundService(output).registerWith(registry);
    CommandSoundService(output).registerWith(registry);
    QObject::connect(output, &QObject::destroyed, [registry]() mutable {
        registry.removeHandler(QString::fromLatin1(TimerSoundService::channelName));
        registry.removeHandler(QStringLiteral("velkor/camera"));
        registry.removeHandler(QString::fromLatin1(IntroSoundService::channelName));
        registry.removeHandler(QString::fromLatin1(CommandSoundService::channelName));
    });
}

} // namespace velkor
