/*
 * Plays commands through a fake channel and checks what is sent and which plays may fail. Each
 * play carries a run number, and a false answer fails it only while that number is still its
 * player's current one; a later play or a cancel on the same player makes it stale. Tests of
 * overlap hold the replies, start plays with follow, then release the answers and read the
 * outcomes. Plays that end by themselves are simply awaited.
 */
#include "animated_drills/native_command_audio.h"

#include "l10n/app_language.h"
#include "platform/asset_paths.h"
#include "support/fake_channel.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <exception>
#include <memory>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using test::FakeChannel;

// How a play ended: still running, completed, or failed with `error`.
struct Outcome {
    bool done = false;
    std::exception_ptr error;

    bool completed() const { return done && !error; }
    // Empty for a play that is still running as well as for one that completed, so callers check
    // done first.
    QString failure() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

std::shared_ptr<Outcome> follow(QCoro::Task<> task)
{
    auto outcome = std::make_shared<Outcome>();
    // The task and outcome are parameters, not captures: the lambda object dies at the end of this
    // statement, while parameters live on in the coroutine's frame. The shared outcome stays valid
    // for whichever of the coroutine and the test finishes last.
    [](QCoro::Task<> task, std::shared_ptr<Outcome> outcome) -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            outcome->error = std::current_exception();
        }
        // Set after error, so once done is true the outcome is final.
        outcome->done = true;
    }(std::move(task), outcome);
    test::settle();
    return outcome;
}

QByteArray assetBytes(const QString &asset)
{
    QFile file(assetResourcePath(asset));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CommandAudioClient : public ::testing::Test {
protected:
    // The language is shared by the whole process, so it is set before each test and put back
    // after it; one test ends with German selected.
    CommandAudioClient() { AppLanguage::choose(QLocale(QLocale::Polish)); }
    ~CommandAudioClient() override { AppLanguage::choose(QLocale(QLocale::Polish)); }

    // Order matters: the player is built on the registry and the audio on the player's channel,
    // and they are destroyed in reverse.
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/command")};
    NativeCommandAudio audio{player.channel()};
};

TEST_F(CommandAudioClient, ofTwoPlaysInARowOnlyTheSecondCanFail)
{
    player.hold(QStringLiteral("play"));
    const auto first = follow(audio.play(QStringLiteral("red"), 0.8));
    const auto second = follow(audio.play(QStringLiteral("blue"), 0.5));
    ASSERT_EQ(player.heldCount(), 2);
    const ChannelValue firstRun = player.calls()[0].arguments[u"run"];
    const ChannelValue secondRun = player.calls()[1].arguments[u"run"];
    EXPECT_NE(firstRun, secondRun);
    EXPECT_EQ(secondRun, ChannelValue(static_cast<qint64>(audio.run())));
    EXPECT_EQ(player.calls()[1].arguments[u"volume"], ChannelValue(0.5));

    // Both plays get the same false, so only their run numbers can explain the different outcomes.
    player.answerHeld(ChannelReply::success(false));
    player.answerHeld(ChannelReply::success(false));
    test::settle();
    EXPECT_TRUE(first->completed()) << "a stale play ignores its answer";
    ASSERT_TRUE(second->done);
    EXPECT_EQ(second->failure(), QStringLiteral("Komenda nie została odtworzona"));
}

TEST_F(CommandAudioClient, cancelNamesThePlaysRunAndALateFalseIsIgnored)
{
    player.hold(QStringLiteral("play"));
    player.answer(QStringLiteral("cancel"), ChannelReply::success(true));
    const auto played = follow(audio.play(QStringLiteral("star"), 1.0));
    const ChannelValue run = player.calls()[0].arguments[u"run"];
    audio.cancel();
    test::settle();
    ASSERT_EQ(player.methods(), (QStringList{"play", "cancel"}));
    // The whole argument map is compared: the cancel names the run of the play it stops, not the
    // new run it takes itself.
    EXPECT_EQ(player.calls()[1].arguments, ChannelValue(ChannelMap{{"run", run}}));
    EXPECT_NE(ChannelValue(static_cast<qint64>(audio.run())), run) << "the cancel took a new run";

    player.answerHeld(ChannelReply::success(false));
    test::settle();
    EXPECT_TRUE(played->completed());
}

TEST_F(CommandAudioClient, theRecordingFollowsTheSelectedLanguage)
{
    player.answer(QStringLiteral("play"), ChannelReply::success(true));
    struct Case {
        QLocale locale;
        const char *asset;
    };
    // German has no case of its own and gets the English recording. One audio object serves all
    // three passes, so the language must be looked up at each play, not at construction.
    for (const Case &c : {Case{QLocale(QLocale::Polish), "assets/audio/commands/red-tovan.mp3"},
                          Case{QLocale(QLocale::English), "assets/audio/commands/red-en.wav"},
                          Case{QLocale(QLocale::German), "assets/audio/commands/red-en.wav"}}) {
        SCOPED_TRACE(c.asset);
        AppLanguage::choose(c.locale);
        test::await(audio.play(QStringLiteral("red"), 0.8));
        const QByteArray expected = assetBytes(QString::fromLatin1(c.asset));
        // Without this, a missing asset and empty sent data would compare equal.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(player.calls().last().arguments[u"data"], ChannelValue(expected));
    }
}

TEST_F(CommandAudioClient, everyCommandHasBothRecordings)
{
    for (const QString &name : NativeCommandAudio::commandNames()) {
        for (const char *language : {"pl", "en"}) {
            const QString asset = NativeCommandAudio::recordingAsset(name, QString::fromLatin1(language));
            EXPECT_FALSE(assetBytes(asset).isEmpty()) << asset.toStdString();
        }
    }
}

TEST_F(CommandAudioClient, aNewPlayerNeverStalesAnother)
{
    player.hold(QStringLiteral("play"));
    const auto first = follow(audio.play(QStringLiteral("green"), 0.8));
    // Takes the newest number of the shared counter while the first play is still waiting. Were
    // staleness judged by that counter instead of each player's own run, the false below would be
    // ignored and the play would count as completed.
    const NativeCommandAudio other(player.channel());
    EXPECT_NE(other.run(), audio.run());
    EXPECT_EQ(other.run(), NativeCommandAudio::runCounter());

    player.answerHeld(ChannelReply::success(false));
    test::settle();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(first->failure(), CommandNotPlayed::text()) << "still this player's current request";
}

TEST_F(CommandAudioClient, failuresOfTheCurrentRequest)
{
    // No answer within the limit.
    player.hold(QStringLiteral("play"));
    NativeCommandAudio impatient(player.channel(), {}, 30ms);
    const auto silent = follow(impatient.play(QStringLiteral("red"), 0.8));
    ASSERT_TRUE(test::waitFor([&] { return silent->done; }, 5000));
    EXPECT_THROW(std::rethrow_exception(silent->error), CommandTimedOut);

    // No player behind the channel, and a recording that cannot be read (nothing is sent then).
    NativeCommandAudio nobody(ChannelRegistry().channel(QStringLiteral("velkor/command")));
    EXPECT_THROW(test::await(nobody.play(QStringLiteral("red"), 0.8)), MethodNotImplemented);
    nobody.cancel(); // lost without a failure
    // Counted after the plays above have been sent, so an unchanged count shows that the
    // unreadable recording was refused before anything reached the channel.
    const int sent = static_cast<int>(player.calls().size());
    NativeCommandAudio unreadable(player.channel(), [](const QString &) { return QByteArray(); });
    EXPECT_THROW(test::await(unreadable.play(QStringLiteral("red"), 0.8)), CommandRecordingUnreadable);
    EXPECT_EQ(player.calls().size(), sent);
    test::settle();
}

} // namespace
} // namespace velkor
