/*
 * Turns timer requests into method channel calls and their replies into completion or an
 * exception. prepare(), speakReady() and beep() go through call(), which awaits the reply and
 * checks it; cancel() bypasses it. No sequence state is kept here: the run number travels with
 * each request, and the object holds just the channel and the asset reader.
 */
#include "training/native_timer_audio.h"

#include "l10n/app_language.h"
#include "platform/asset_paths.h"
#include "platform/async_flow.h"

#include <exception>

namespace velkor {

namespace {

// Flat settings object to codec values: reals stay reals, the version stays a whole number.
ChannelValue toChannelValue(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Must come before is_number(), which is true for integers as well: 3 goes out as qint64, 3.0
    // as double. Null, arrays and objects end as an empty value.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return fromUtf8(value.get<std::string>());
    return {};
}

// Taken by value, so the suspended coroutine owns its channel, name and arguments after the caller
// has returned.
QCoro::Task<> call(MethodChannel channel, QString method, ChannelMap arguments)
{
    QCoro::Task<ChannelReply> request = channel.invokeMethod(method, std::move(arguments));
    const ChannelReply reply = co_await request;
    if (reply.valueOrThrow().toBool() != true)
        throw TimerAudioRefused();
}

// A failure that reaches the caller through the task, as the channel's failures do.
QCoro::Task<> fail(std::exception_ptr error)
{
    // The co_return after this is never reached, but it makes the function a coroutine; without it
    // the exception would leave the call itself instead of the task.
    std::rethrow_exception(error);
    co_return;
}

} // namespace

TimerAudioRefused::TimerAudioRefused() : std::runtime_error(text().toStdString()) {}

TimerVoiceUnreadable::TimerVoiceUnreadable(const QString &asset)
    : std::runtime_error(("the ready command " + asset + " cannot be read").toStdString())
{
}

NativeTimerAudio::NativeTimerAudio(MethodChannel channel, AssetReader readAsset)
    : m_channel(std::move(channel)), m_readAsset(readAsset ? std::move(readAsset) : AssetReader(readAssetFile))
{
}

QString NativeTimerAudio::voiceAsset(const QString &languageCode)
{
    return languageCode == u"pl" ? QStringLiteral("assets/audio/strzelec-gotow-tovan.mp3")
                                 : QStringLiteral("assets/audio/shooter-ready-en.wav");
}

std::optional<ChannelMap> NativeTimerAudio::prepareArguments(quint64 run, const TrainingTimerSettings &settings) const
{
    ChannelMap arguments{{QStringLiteral("run"), run}};
    const Json form = settings.toJson();
    for (auto it = form.begin(); it != form.end(); ++it)
        arguments.insert(fromUtf8(it.key()), toChannelValue(it.value()));
    if (settings.voice) {
        const QString asset = voiceAsset(AppLanguage::selected().languageCode());
        const QByteArray voiceData = m_readAsset(asset);
        // An empty file counts as unreadable too, since the reader has no other way to report
        // failure.
        if (voiceData.isEmpty())
            return std::nullopt;
        arguments.insert(QStringLiteral("voiceData"), voiceData);
    }
    return arguments;
}

QCoro::Task<> NativeTimerAudio::prepare(quint64 run, const TrainingTimerSettings &settings) const
{
    // prepare() is not a coroutine, so `settings` is read in full before it returns and the
    // reference is not needed while the task waits.
    std::optional<ChannelMap> arguments = prepareArguments(run, settings);
    if (!arguments) {
        // Nothing comes back only with the voice on, so the asset that failed is the one for the
        // selected language.
        const QString asset = voiceAsset(AppLanguage::selected().languageCode());
        return fail(std::make_exception_ptr(TimerVoiceUnreadable(asset)));
    }
    return call(m_channel, QStringLiteral("prepare"), std::move(*arguments));
}

QCoro::Task<> NativeTimerAudio::speakReady(quint64 run, double volume) const
{
    return call(m_channel, QStringLiteral("speakReady"),
                ChannelMap{{QStringLiteral("run"), run}, {QStringLiteral("volume"), volume}});
}

QCoro::Task<> NativeTimerAudio::beep(quint64 run) const
{
    return call(m_channel, QStringLiteral("beep"), ChannelMap{{QStringLiteral("run"), run}});
}

void NativeTimerAudio::cancel(quint64 run) const
{
    m_channel.invokeMethod(QStringLiteral("cancel"), ChannelMap{{QStringLiteral("run"), run}}, nullptr,
                           [](const ChannelReply &) {});
}

} // namespace velkor
