/*
 * Starts short training sounds on request and lets them overlap up to a limit. A call goes through
 * dispatchTraining() to playTrainingSound(), which asks the clip source for a clip, makes room
 * among the voices of that sound and starts a new one without waiting for its end. The State
 * behind it is shared by the service object and the registered handler, and completion callbacks
 * take finished voices out of its lists.
 */
#include "runner/training_sound_service.h"

#include "platform/asset_paths.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

Q_LOGGING_CATEGORY(lcTrainingSound, "velkor.sound.training")

std::shared_ptr<const PcmClip> loadAsset(const QString &asset)
{
    // An empty name or a file that cannot be opened gives null without a message; a warning is
    // logged only for a file that opens but does not parse.
    QFile file(assetResourcePath(asset));
    if (asset.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    auto clip = parseWavClip(file.readAll());
    if (!clip) {
        qCWarning(lcTrainingSound) << asset << "is not a sound this player can read";
        return nullptr;
    }
    return std::make_shared<const PcmClip>(std::move(*clip));
}

} // namespace

struct TrainingSoundService::State {
    QPointer<SoundOutput> output;
    ClipSource clips;
    // The key joins sound and profile, as in "shot/realistyczny".
    QHash<QString, std::deque<SoundOutput::VoiceId>> voices; // per sound, oldest first
};

namespace {

using TrainingPlayback = TrainingSoundService::State;

ChannelReply playTrainingSound(const std::shared_ptr<TrainingPlayback> &state, const ChannelValue &arguments)
{
    const QString sound = arguments[u"sound"].toString().value_or(QString());
    const QString profile = arguments[u"shotProfile"].toString().value_or(QStringLiteral("realistyczny"));
    const auto clip = state->clips(sound, profile);
    if (!clip)
        return ChannelReply::error(QStringLiteral("unknownSound"), QStringLiteral("no sound named ") + sound);
    if (!state->output)
        return ChannelReply::error(QStringLiteral("noOutput"), QStringLiteral("the sound output is gone"));
    const double requested = arguments[u"volume"].toNumber().value_or(1.0);
    // Infinity and NaN count as full volume; finite values are clamped, so 1.8 plays at 1.0 and -1
    // at 0.
    const double volume = std::isfinite(requested) ? std::clamp(requested, 0.0, 1.0) : 1.0;

    // The limit applies to this pair, so a burst of shots does not use up the voices of
    // "steelHit". With six voices listed, a seventh request stops the one at the front.
    const QString key = sound + u'/' + profile;
    auto &playing = state->voices[key];
    while (static_cast<int>(playing.size()) >= TrainingSoundService::voicesPerSound) {
        state->output->stop(playing.front());
        playing.pop_front();
    }
    // The callback holds State weakly, so a voice still sounding does not keep it alive.
    const std::weak_ptr<TrainingPlayback> weak = state;
    // The callback is created before play() returns the id it has to remove, so both sides share
    // this slot, which is filled in afterwards.
    auto id = std::make_shared<SoundOutput::VoiceId>(0);
    *id = state->output->play(clip, volume, [weak, key, id](bool) {
        if (const auto alive = weak.lock()) {
            auto &list = alive->voices[key];
            list.erase(std::remove(list.begin(), list.end(), *id), list.end());
        }
    });
    playing.push_back(*id);
    return ChannelReply::success(true);
}

QCoro::Task<ChannelReply> dispatchTraining(std::shared_ptr<TrainingPlayback> state, MethodCall call)
{
    if (call.method == u"playTrainingSound")
        co_return playTrainingSound(state, call.arguments);
    co_return ChannelReply::notImplemented();
}

} // namespace

TrainingSoundService::ClipSource TrainingSoundService::bundledClips()
{
    // The files are read once, and the returned function shares the table. A sound that failed to
    // load is absent from it, so a request for it ends in the "unknownSound" error.
    auto loaded = std::make_shared<QHash<QString, std::shared_ptr<const PcmClip>>>();
    for (const QString &sound : {QStringLiteral("shot"), QStringLiteral("steelHit"), QStringLiteral("paperHit")}) {
        if (auto clip = loadAsset(trainingSoundAsset(sound)))
            loaded->insert(sound, std::move(clip));
    }
    return [loaded](const QString &sound, const QString &profile) -> std::shared_ptr<const PcmClip> {
        // The profile matters for "shot" alone: "steelHit" is found under any profile, but "shot"
        // under another profile gives null.
        if (sound == u"shot" && profile != u"realistyczny")
            return nullptr;
        return loaded->value(sound);
    };
}

TrainingSoundService::TrainingSoundService(SoundOutput *output, ClipSource clips)
    : m_state(std::make_shared<State>())
{
    m_state->output = output;
    m_state->clips = clips ? std::move(clips) : bundledClips();
}

QCoro::Task<ChannelReply> TrainingSoundService::handle(MethodCall call) const
{
    return dispatchTraining(m_state, std::move(call));
}

void TrainingSoundService::registerWith(ChannelRegistry registry) const
{
    // The handler captures the State pointer rather than this object, so it goes on working after
    // the service is destroyed.
    registry.setHandler(QStringLiteral("velkor/camera"), ChannelHandler([state = m_state](MethodCall call) {
                            return dispatchTraining(state, std::move(call));
                        }));
}

} // namespace velkor
