#pragma once

// Client of the native command-voice player on the channel "velkor/command". "play" sends the whole recording of
// one spoken command with a run id and a volume and waits, at most eight seconds, for the player's true at the
// recording's end. Requests are never queued: every play and every cancel takes a new run id from one counter of
// the whole process, so a player's older request turns stale, and a stale request completes without looking at
// its answer. A new player takes a run id of its own too, so two players never share one.

#include "platform/method_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace velkor {

// The player answered the current request with something other than true.
class CommandNotPlayed : public std::runtime_error {
public:
    CommandNotPlayed();
    static QString text() { return QStringLiteral("Komenda nie została odtworzona"); }
};

// The player did not answer the current request in time.
class CommandTimedOut : public std::runtime_error {
public:
    CommandTimedOut();
};

// The recording of a command could not be read from the bundle.
class CommandRecordingUnreadable : public std::runtime_error {
public:
    explicit CommandRecordingUnreadable(const QString &asset);
};

class NativeCommandAudio {
public:
    static constexpr auto channelName = "velkor/command";
    static constexpr std::chrono::milliseconds replyLimit{8000};

    // The recordings' names: six colours (0..5), then six symbols (6..11).
    static const std::array<QString, 12> &commandNames();
    // "assets/audio/commands/<name>-tovan.mp3" for Polish, "…/<name>-en.wav" for every other language.
    static QString recordingAsset(const QString &name, const QString &languageCode);

    // The bytes of an "assets/…" file; empty when it cannot be read.
    using AssetReader = std::function<QByteArray(const QString &asset)>;

    explicit NativeCommandAudio(MethodChannel channel = MethodChannel(QString::fromLatin1(channelName)),
                                AssetReader readAsset = {}, std::chrono::milliseconds limit = replyLimit);

    // Speaks command `name` in the language selected now. Completes once the player has spoken it, or at once when
    // a newer play or a cancel of this player overtook it; throws CommandNotPlayed, CommandTimedOut,
    // CommandRecordingUnreadable or the channel's error for a request that is still current.
    QCoro::Task<> play(const QString &name, double volume);
    // Makes every earlier request stale and tells the player to stop the latest one; the answer is not examined.
    void cancel();

    // This player's latest run id.
    quint64 run() const { return *m_run; }
    // The last run id handed out in this process.
    static quint64 runCounter();

private:
    MethodChannel m_channel;
    AssetReader m_readAsset;
    std::chrono::milliseconds m_limit;
    std::shared_ptr<quint64> m_run; // shared with the requests under way, which compare against it
};

} // namespace velkor
