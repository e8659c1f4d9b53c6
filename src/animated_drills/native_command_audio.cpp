/*
 * Plays a spoken command by sending its whole recording over a platform channel and waiting for
 * the answer. Each play and cancel draws an id from a process-wide counter and stores it as the
 * player's current run; a request under way keeps the id it started with, and a mismatch between
 * the two shows that it was overtaken. Failures reach the caller through the returned task, so
 * they show only when it is awaited.
 */
#include "animated_drills/native_command_audio.h"

#include "l10n/app_language.h"
#include "platform/asset_paths.h"
#include "platform/async_flow.h"

#include <atomic>
#include <optional>

namespace velkor {

namespace {

std::atomic<quint64> lastRun{0};

quint64 nextRun()
{
    return lastRun.fetch_add(1) + 1;
}

// Arguments are taken by value because the coroutine outlives the call; its share of `current`
// keeps the comparison valid even after the player is destroyed.
QCoro::Task<> playRequest(MethodChannel channel, std::shared_ptr<quint64> current, quint64 run, QByteArray bytes,
                          double volume, std::chrono::milliseconds limit)
{
    if (*current != run)
        co_return; // overtaken before it was sent
    ChannelMap arguments{{QStringLiteral("run"), run}, {QStringLiteral("volume"), volume},
                         {QStringLiteral("data"), std::move(bytes)}};
    QCoro::Task<ChannelReply> request = channel.invokeMethod(QStringLiteral("play"), std::move(arguments));
    std::optional<ChannelReply> reply = co_await withTimeout(std::move(request), limit);
    if (!reply)
        throw CommandTimedOut();
    const ChannelValue value = reply->valueOrThrow();
    if (*current != run)
        co_return; // a newer request or a cancel: its answer no longer matters
    if (value.toBool() != true)
        throw CommandNotPlayed();
}

QCoro::Task<> fail(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Never reached, but it makes this function a coroutine, so the exception is held in the task
    // instead of escaping from play().
    co_return;
}

} // namespace

CommandNotPlayed::CommandNotPlayed() : std::runtime_error(text().toStdString()) {}

CommandTimedOut::CommandTimedOut() : std::runtime_error("the command player did not answer in time") {}

CommandRecordingUnreadable::CommandRecordingUnreadable(const QString &asset)
    : std::runtime_error(("the command recording " + asset + " cannot be read").toStdString())
{
}

const std::array<QString, 12> &NativeCommandAudio::commandNames()
{
    static const std::array<QString, 12> names{
        QStringLiteral("red"),    QStringLiteral("blue"),     QStringLiteral("green"),  QStringLiteral("yellow"),
        QStringLiteral("orange"), QStringLiteral("purple"),   QStringLiteral("circle"), QStringLiteral("triangle"),
        QStringLiteral("square"), QStringLiteral("star"),     QStringLiteral("diamond"), QStringLiteral("cross"),
    };
    return names;
}

QString NativeCommandAudio::recordingAsset(const QString &name, const QString &languageCode)
{
    const QString suffix = languageCode == u"pl" ? QStringLiteral("-tovan.mp3") : QStringLiteral("-en.wav");
    return QStringLiteral("assets/audio/commands/") + name + suffix;
}

NativeCommandAudio::NativeCommandAudio(MethodChannel channel, AssetReader readAsset, std::chrono::milliseconds limit)
    : m_channel(std::move(channel)),
      m_readAsset(readAsset ? std::move(readAsset) : AssetReader(readAssetFile)),
      m_limit(limit),
      m_run(std::make_shared<quint64>(nextRun()))
{
}

quint64 NativeCommandAudio::runCounter()
{
    return lastRun.load();
}

QCoro::Task<> NativeCommandAudio::play(const QString &name, double volume)
{
    // Drawn before the recording is read, so even a play that fails on an unreadable file
    // overtakes the earlier request.
    const quint64 run = nextRun();
    *m_run = run;
    const QString asset = recordingAsset(name, AppLanguage::selected().languageCode());
    QByteArray bytes = m_readAsset(asset);
    if (bytes.isEmpty())
        return fail(std::make_exception_ptr(CommandRecordingUnreadable(asset)));
    return playRequest(m_channel, m_run, run, std::move(bytes), volume, m_limit);
}

void NativeCommandAudio::cancel()
{
    // The exchange returns the old id: with 7 current and 9 drawn last, the player moves on to 10
    // and the channel is told to cancel 7.
    const quint64 stopped = std::exchange(*m_run, nextRun());
    // Platform errors (no player behind the channel) do not matter here: there is nothing left to stop.
    m_channel.invokeMethod(QStringLiteral("cancel"), ChannelMap{{QStringLiteral("run"), stopped}}, nullptr,
                           [](const ChannelReply &) {});
}

} // namespace velkor
