/*
 * Runs NativeTimerAudio against a fake player on a test channel and checks both directions: the
 * arguments that each request carries, and what an answer or a failure turns into for the caller.
 * A test sets the player's answers first, then awaits a request and reads the calls that the
 * player recorded. The last test also puts the client under a TimerStartController, to show that a
 * voice recording that gives no bytes ends the start in its error phase.
 */
#include "training/native_timer_audio.h"

#include "l10n/app_language.h"
#include "platform/asset_paths.h"
#include "support/fake_channel.h"
#include "training/timer_start_controller.h"
#include "support/fake_one_shot_timers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::FakeChannel;

class TimerAudioClient : public ::testing::Test {
protected:
    // The chosen language belongs to the whole program and outlives the fixture. Without this, the
    // last choice of voiceDataFollowsTheSelectedLanguage, German, would carry over into the tests
    // that run after it.
    ~TimerAudioClient() override { AppLanguage::choose(QLocale(QLocale::Polish)); }

    // Gives the same reply to the four methods of the player. A test may call it again to change
    // the answers, as the loop in anyAnswerButTrueFails does.
    void answerAll(ChannelReply reply)
    {
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), reply);
    }

    // The order of these three members matters: the player is built on the registry and the client
    // on the player's channel, and they are destroyed in the reverse order.
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/timer")};
    NativeTimerAudio audio{player.channel()};
};

// Returns no bytes when the file cannot be opened, so a caller has to check for that before
// comparing. Otherwise a missing asset could match missing voice data.
QByteArray assetBytes(const QString &asset)
{
    QFile file(assetResourcePath(asset));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(TimerAudioClient, prepareSendsTheRunThenTheSettingsKeyByKey)
{
    answerAll(ChannelReply::success(true));
    // The delay is a whole number on purpose: 0.0 would show up as an integer below if the
    // conversion dropped the type.
    const TrainingTimerSettings settings{.voice = false, .fixedDelay = 0.0, .hud = TrainingHudLayout::bottom};
    await(audio.prepare(42, settings));

    ASSERT_EQ(player.calls().size(), 1);
    const ChannelMap &sent = player.calls()[0].arguments.toMap();
    // List equality includes the order, so a setting that is added, dropped or moved in the
    // message fails here.
    EXPECT_EQ(sent.keys(), (QStringList{"run", "version", "shooterDistanceMeters", "imageWidthMeters",
                                        "distanceCalibrated", "voice", "volume", "voiceVolume", "randomDelay",
                                        "fixedDelay", "minimumDelay", "maximumDelay", "frequency", "beepDuration",
                                        "hud", "recentShots", "shotSound", "shotVolume"}));
    EXPECT_EQ(sent[u"run"], ChannelValue(42));
    EXPECT_EQ(sent[u"version"], ChannelValue(1));
    // Whole-valued settings still travel as reals.
    EXPECT_TRUE(sent[u"fixedDelay"].isDouble());
    EXPECT_TRUE(sent[u"frequency"].isDouble());
    EXPECT_EQ(sent[u"frequency"], ChannelValue(3000.0));
    EXPECT_EQ(sent[u"hud"], ChannelValue("bottom"));
    // With the voice off the key is left out altogether, not sent with an empty value.
    EXPECT_FALSE(sent.contains(u"voiceData"));
}

TEST_F(TimerAudioClient, voiceDataFollowsTheSelectedLanguage)
{
    answerAll(ChannelReply::success(true));
    struct Case {
        QLocale locale;
        const char *asset;
    };
    // German has no recording of its own in this table and is expected to get the English one.
    for (const Case &c : {Case{QLocale(QLocale::Polish, QLocale::Poland), "assets/audio/strzelec-gotow-tovan.mp3"},
                          Case{QLocale(QLocale::English), "assets/audio/shooter-ready-en.wav"},
                          Case{QLocale(QLocale::German), "assets/audio/shooter-ready-en.wav"}}) {
        SCOPED_TRACE(c.asset);
        AppLanguage::choose(c.locale);
        await(audio.prepare(7, TrainingTimerSettings{.voice = true}));
        const QByteArray expected = assetBytes(QString::fromLatin1(c.asset));
        // Stops the test if the asset is missing, before empty bytes could be compared with empty
        // bytes.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(player.calls().last().arguments[u"voiceData"], ChannelValue(expected));
    }
}

TEST_F(TimerAudioClient, otherRequestsCarryTheirRun)
{
    answerAll(ChannelReply::success(true));
    await(audio.speakReady(5, 0.3));
    await(audio.beep(6));
    // The cancel is not awaited like the two requests before it, so settle() lets its call reach
    // the player before the calls are counted.
    audio.cancel(7);
    test::settle();
    ASSERT_EQ(player.calls().size(), 3);
    EXPECT_EQ(player.calls()[0].arguments, ChannelValue(ChannelMap{{"run", 5}, {"volume", 0.3}}));
    EXPECT_EQ(player.calls()[1].arguments, ChannelValue(ChannelMap{{"run", 6}}));
    EXPECT_EQ(player.calls()[2].method, QStringLiteral("cancel"));
    EXPECT_EQ(player.calls()[2].arguments, ChannelValue(ChannelMap{{"run", 7}}));
}

TEST_F(TimerAudioClient, anyAnswerButTrueFails)
{
    // Only the boolean true counts as success. The number 1, the text "true" and an empty value
    // are refused just like false, with no conversion between types.
    for (const ChannelValue &answer : {ChannelValue(false), ChannelValue(), ChannelValue(1), ChannelValue("true")}) {
        SCOPED_TRACE(answer.debugText().toStdString());
        answerAll(ChannelReply::success(answer));
        try {
            await(audio.beep(1));
            // Reached only when beep() returns normally; without it a wrongly accepted answer
            // would pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const TimerAudioRefused &error) {
            EXPECT_STREQ(error.what(), "Audio anulowane lub niedostępne");
        }
    }
}

TEST_F(TimerAudioClient, channelFailuresPassThrough)
{
    // An error reply keeps its own exception type and does not become TimerAudioRefused, so a
    // caller can tell a failed call from a refused one.
    answerAll(ChannelReply::error("busy", "device busy"));
    EXPECT_THROW(await(audio.speakReady(1, 1.0)), MethodCallError);

    NativeTimerAudio nobody{ChannelRegistry().channel(QStringLiteral("velkor/timer"))};
    EXPECT_THROW(await(nobody.beep(1)), MethodNotImplemented);
    nobody.cancel(1); // a cancel to nobody is simply lost
    test::settle();
}

// A player sent no command could not speak it, so a ready command that cannot be read fails the start
// before anything is sent, the way a refused "prepare" would.
TEST_F(TimerAudioClient, unreadableReadyCommandFailsPrepareWithoutSendingIt)
{
    answerAll(ChannelReply::success(true));
    QStringList read;
    // Replaces the reading of assets: it notes each request and returns no bytes, which prepare()
    // has to treat as an unreadable recording.
    const NativeTimerAudio unreadable(player.channel(), [&read](const QString &asset) {
        read.push_back(asset);
        return QByteArray();
    });
    EXPECT_THROW(await(unreadable.prepare(3, TrainingTimerSettings{.voice = true})), TimerVoiceUnreadable);
    EXPECT_EQ(read.size(), 1);
    EXPECT_TRUE(player.calls().isEmpty()) << "no prepare with empty voice data";
    // Without the voice there is nothing to read.
    await(unreadable.prepare(4, TrainingTimerSettings{.voice = false}));
    EXPECT_EQ(read.size(), 1);
    // The only "prepare" is that of run 4, so run 3 failed without leaving a call.
    EXPECT_EQ(player.methods(), QStringList{"prepare"});

    auto timers = std::make_shared<test::FakeOneShotTimers>();
    TimerStartController controller(unreadable, timers);
    // The test never fires the fake timers, so the error phase below comes from the failed prepare
    // and not from a delay running out.
    controller.start(TrainingTimerSettings{.voice = true}, [] { ADD_FAILURE() << "ran without a signal"; });
    test::settle();
    EXPECT_EQ(controller.phase(), TimerStartPhase::error);
    EXPECT_EQ(controller.message(), TimerStartController::failureText());
    // The "prepare" is still the one of run 4. Both cancels come from the controller, which got no
    // further than reading the recording.
    EXPECT_EQ(player.methods(), (QStringList{"prepare", "cancel", "cancel"})) << "the failed run is cancelled";
}

} // namespace
} // namespace velkor
