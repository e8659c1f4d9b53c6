#pragma once

// Client of the native start-signal player on the channel "velkor/timer". Every request names its run, so
// the player can tell the requests of different sequences and controllers apart. The player must answer
// "prepare", "speakReady" and "beep" with true; anything else is a failed request.

#include "platform/method_channel.h"
#include "training/training_timer_settings.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velkor {

// The player answered something other than true.
class TimerAudioRefused : public std::runtime_error {
public:
    TimerAudioRefused();
    static QString text() { return QStringLiteral("Audio anulowane lub niedostępne"); }
};

// The ready command's file could not be read, so "prepare" was not sent.
class TimerVoiceUnreadable : public std::runtime_error {
public:
    explicit TimerVoiceUnreadable(const QString &asset);
};

class NativeTimerAudio {
public:
    static constexpr auto channelName = "velkor/timer";

    // The bytes of an "assets/…" voice file; empty when it cannot be read.
    using AssetReader = std::function<QByteArray(const QString &asset)>;

    explicit NativeTimerAudio(MethodChannel channel = MethodChannel(QString::fromLatin1(channelName)),
                              AssetReader readAsset = {});

    // The ready command's asset for a language code: Polish speaks the Polish command, every other
    // language the English one.
    static QString voiceAsset(const QString &languageCode);

    // Each completes when the player answered true, and throws otherwise: TimerAudioRefused for another
    // answer, MethodCallError or MethodNotImplemented when the channel failed.
    // "prepare" carries the run, the settings' file form key by key and, with the voice on, the ready
    // command's bytes in the language selected at this moment; when that file cannot be read it fails with
    // TimerVoiceUnreadable and sends nothing, as a player given no command could not speak it.
    QCoro::Task<> prepare(quint64 run, const TrainingTimerSettings &settings) const;
    QCoro::Task<> speakReady(quint64 run, double volume) const;
    QCoro::Task<> beep(quint64 run) const;
    // Sent without waiting; its answer is never examined.
    void cancel(quint64 run) const;

    // The argument map of "prepare" (without reading any file when the voice is off); nothing when the
    // voice is on and its file cannot be read.
    std::optional<ChannelMap> prepareArguments(quint64 run, const TrainingTimerSettings &settings) const;

private:
    MethodChannel m_channel;
    AssetReader m_readAsset;
};

} // namespace velkor
