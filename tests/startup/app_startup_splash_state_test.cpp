// The start-up splash's film on a fake player, fake timers and a clock moved by hand: when the film starts, how
// it ends, and what skipping, muting, replaying and the application's lifecycle do to it and to its sound.

#include "splash_fixture.h"

#include "startup/intro_timing.h"

#include <QStringList>

namespace velkor::test {
namespace {

class SplashStateTest : public SplashFixture {
protected:
    void make(bool reducedMotion = false)
    {
        state = std::make_unique<AppStartupSplashState>(seams(reducedMotion));
        state->start();
        settle();
    }
    AppStartupSplashState &splash() override { return *state; }

    std::unique_ptr<AppStartupSplashState> state;
};

// The whole film: prepared, played from 0 with the sound on, the home screen fading in over its last second, and
// at 8.4 s the film gone and its sound stopped.
TEST_F(SplashStateTest, theFilmPlaysToItsEndAndRevealsTheHome)
{
    make();
    EXPECT_TRUE(state->isReady());
    EXPECT_TRUE(clock().isRunning());
    EXPECT_EQ(player.methods(), (QStringList{"prepare", "play"}));
    EXPECT_EQ(lastArguments("prepare")[u"data"].toBytes(), QByteArrayLiteral("RIFF-intro"));
    EXPECT_EQ(lastArguments("play"), ChannelValue(ChannelMap{{"seconds", 0.0}, {"muted", false}}));
    EXPECT_FALSE(state->plates().shooter.isNull());

    pass(7400);
    EXPECT_NEAR(state->introTime(), 7.4, 0.02);
    EXPECT_NEAR(state->homeOpacity(), 0, 0.01) << "the home screen is hidden until 7.4 s";
    EXPECT_NEAR(state->introOpacity(), 1, 0.01);
    pass(500);
    EXPECT_NEAR(state->homeOpacity(), introEase(7.9, 7.4, 8.4), 0.02);
    EXPECT_NEAR(state->homeOpacity() + state->introOpacity(), 1, 1e-9) << "one ramp, both ways";
    EXPECT_TRUE(state->introVisible());
    EXPECT_EQ(count("stop"), 0);

    pass(500);
    EXPECT_FALSE(state->introVisible());
    EXPECT_FALSE(clock().isRunning());
    EXPECT_EQ(state->homeOpacity(), 1);
    EXPECT_EQ(state->introOpacity(), 0);
    EXPECT_EQ(player.methods().last(), "stop");
    EXPECT_EQ(count("stop"), 1);
}

// A skip freezes the frame where it was, stops the sound and ends the film within 280 ms while the home screen
// comes up; a second skip meanwhile changes nothing.
TEST_F(SplashStateTest, aSkipFreezesTheFrameAndEndsIn280Milliseconds)
{
    make();
    pass(2000);
    const double at = state->introTime();
    state->skip();
    settle();
    EXPECT_TRUE(state->isSkipping());
    ASSERT_TRUE(state->skipFrom());
    EXPECT_EQ(*state->skipFrom(), at);
    EXPECT_EQ(count("stop"), 1);

    pass(140);
    EXPECT_DOUBLE_EQ(state->frameTime(), at) << "the film stays on the frame of the skip";
    EXPECT_GT(state->introTime(), at + 2) << "while its clock hurries to the end";
    EXPECT_NEAR(state->homeOpacity(), 0.5, 0.05);
    EXPECT_NEAR(state->introOpacity(), 1 - 140.0 / 250, 0.05) << "the film layer goes in 250 ms";
    state->skip();
    settle();
    EXPECT_DOUBLE_EQ(state->frameTime(), at);
    EXPECT_EQ(count("stop"), 1);

    pass(130);
    EXPECT_TRUE(state->introVisible());
    EXPECT_EQ(state->introOpacity(), 0);
    pass(10);
    EXPECT_FALSE(state->introVisible());
    EXPECT_EQ(state->homeOpacity(), 1);
    EXPECT_EQ(count("play"), 1) << "nothing played after the skip";
}

// Leaving the foreground at 4 s stops the clock and pauses the sound; coming back plays from 4 s and only then
// runs the clock on.
TEST_F(SplashStateTest, backgroundingPausesAndReturningContinuesFromTheSameTime)
{
    make();
    state->applicationStateChanged(Qt::ApplicationActive); // the window's first activation: no return
    pass(4000);
    EXPECT_EQ(count("play"), 1);
    state->applicationStateChanged(Qt::ApplicationInactive);
    state->applicationStateChanged(Qt::ApplicationHidden);
    settle();
    EXPECT_EQ(count("pause"), 1);
    EXPECT_TRUE(state->isBackgrounded());
    EXPECT_FALSE(clock().isRunning());
    EXPECT_EQ(player.methods().last(), "pause");
    const double pausedAt = state->introTime();
    EXPECT_NEAR(pausedAt, 4.0, 0.02);
    pass(2000);
    EXPECT_EQ(state->introTime(), pausedAt);

    player.hold(QStringLiteral("play"));
    state->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(lastArguments("play"), ChannelValue(ChannelMap{{"seconds", pausedAt}, {"muted", false}}));
    EXPECT_FALSE(clock().isRunning()) << "the film waits for the player";
    EXPECT_TRUE(player.answerHeld(ChannelReply::success()));
    settle();
    EXPECT_TRUE(clock().isRunning());
}

// A play request overtaken by a pause does not start the clock when it is answered.
TEST_F(SplashStateTest, aPlayAnsweredAfterAPauseDoesNotStartTheClock)
{
    player.hold(QStringLiteral("play"));
    make();
    EXPECT_EQ(player.heldCount(), 1);
    state->applicationStateChanged(Qt::ApplicationHidden);
    settle();
    EXPECT_TRUE(player.answerHeld(ChannelReply::success()));
    settle();
    EXPECT_FALSE(clock().isRunning());
    EXPECT_EQ(state->introTime(), 0);
}

// Leaving the foreground during a skip stops it; coming back finishes it in 280 ms, without sound.
TEST_F(SplashStateTest, backgroundingDuringASkipFinishesItOnReturn)
{
    make();
    pass(3000);
    state->skip();
    pass(100);
    state->applicationStateChanged(Qt::ApplicationInactive);
    pass(1000);
    EXPECT_TRUE(state->introVisible());
    EXPECT_FALSE(clock().isRunning());

    state->applicationStateChanged(Qt::ApplicationActive);
    pass(270);
    EXPECT_TRUE(state->introVisible());
    pass(10);
    EXPECT_FALSE(state->introVisible());
    EXPECT_EQ(count("play"), 1);
}

// Leaving the foreground while preparing: the finished preparation does not start the film; the return does.
TEST_F(SplashStateTest, aPreparationFinishingInTheBackgroundWaitsForTheReturn)
{
    platesHeld = std::make_shared<Settlement>();
    make();
    state->applicationStateChanged(Qt::ApplicationInactive);
    platesHeld->settle();
    settle();
    EXPECT_TRUE(state->isReady());
    EXPECT_EQ(count("play"), 0);
    EXPECT_FALSE(clock().isRunning());

    state->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(count("play"), 1);
    EXPECT_TRUE(clock().isRunning());
}

// With reduced motion the film is the still title card from 6.9 s: no sound is played and it ends 1.5 s later.
TEST_F(SplashStateTest, reducedMotionStartsAtTheStillFrameWithoutSound)
{
    make(true);
    EXPECT_TRUE(state->reducedMotion());
    EXPECT_NEAR(state->introTime(), 6.9, 1e-9);
    EXPECT_TRUE(clock().isRunning());
    EXPECT_EQ(player.methods(), (QStringList{"prepare", "stop"}));

    pass(1490);
    EXPECT_TRUE(state->introVisible());
    pass(10);
    EXPECT_FALSE(state->introVisible());
    EXPECT_EQ(count("play"), 0);

    // Coming back from the background does not play either.
    state->replay();
    pass(100);
    state->applicationStateChanged(Qt::ApplicationInactive);
    state->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(count("play"), 0);
}

// Neither a silent player nor pictures that never decode keep the film from starting: a player that answers
// nothing costs its two call limits (prepare, then play), pictures that never come the 3 s preparation limit (and
// with a silent player too, the play's limit after it).
struct StartCase {
    const char *name;
    bool playerHangs;
    bool picturesHang;
    int startsAtMs;
};

class SplashStartTest : public SplashStateTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SplashStartTest, theFilmStartsDespiteAHangingPreparation)
{
    const StartCase &c = GetParam();
    if (c.playerHangs) {
        player.hold(QStringLiteral("prepare"));
        player.hold(QStringLiteral("play"));
    }
    if (c.picturesHang)
        platesHeld = std::make_shared<Settlement>();
    make();
    pass(c.startsAtMs - 10);
    EXPECT_FALSE(clock().isRunning());
    EXPECT_EQ(state->introTime(), 0);
    pass(10);
    EXPECT_TRUE(clock().isRunning());
    EXPECT_EQ(lastArguments("play")[u"seconds"].toDouble(), 0.0);

    if (c.picturesHang) {
        EXPECT_TRUE(state->plates().shooter.isNull());
        platesHeld->settle();
        settle();
        EXPECT_FALSE(state->plates().shooter.isNull()) << "late pictures are shown from then on";
    }
}

INSTANTIATE_TEST_SUITE_P(Hangs, SplashStartTest, ::testing::Values(StartCase{"silentPlayer", true, false, 2000},
                                                                   StartCase{"undecodedPictures", false, true, 3000},
                                                                   StartCase{"both", true, true, 4000}),
                         [](const auto &info) { return std::string(info.param.name); });

// A replay is ignored while the film shows; after its end it shows the film again from 0 on a new sound client,
// with the mute kept.
TEST_F(SplashStateTest, replayShowsTheFilmAgainFromTheStartWithTheMuteKept)
{
    make();
    pass(1000);
    state->replay();
    settle();
    EXPECT_EQ(count("prepare"), 1) << "ignored while the film shows";
    EXPECT_EQ(clients, 1);

    state->toggleMute();
    settle();
    EXPECT_EQ(lastArguments("mute"), ChannelValue(ChannelMap{{"muted", true}}));
    pass(7400);
    ASSERT_FALSE(state->introVisible());

    state->replay();
    EXPECT_TRUE(state->introVisible());
    EXPECT_EQ(state->introTime(), 0);
    EXPECT_FALSE(state->isSkipping());
    settle();
    EXPECT_EQ(clients, 2);
    EXPECT_EQ(count("prepare"), 2);
    EXPECT_EQ(lastArguments("play"), ChannelValue(ChannelMap{{"seconds", 0.0}, {"muted", true}}));
    EXPECT_TRUE(clock().isRunning());
    pass(8400);
    EXPECT_FALSE(state->introVisible());
}

// A preparation overtaken by a replay does nothing when it finishes: the film is started once, by the new one.
TEST_F(SplashStateTest, aPreparationOvertakenByAReplayDoesNotStartTheFilm)
{
    platesHeld = std::make_shared<Settlement>();
    make();
    state->skip(); // during the preparation
    pass(300);
    ASSERT_FALSE(state->introVisible());
    pass(700);
    state->replay(); // at 1 s; the first preparation gives up at 3 s, the second at 4 s
    pass(2100);
    EXPECT_EQ(count("play"), 0);
    EXPECT_FALSE(clock().isRunning());
    pass(1000);
    EXPECT_EQ(count("play"), 1);
    EXPECT_TRUE(clock().isRunning());
}

// Muting is sent as it changes, also after the film's sound was stopped.
TEST_F(SplashStateTest, muteTogglesAndIsSentEveryTime)
{
    make();
    state->toggleMute();
    state->skip();
    state->toggleMute();
    settle();
    EXPECT_FALSE(state->isMuted());
    EXPECT_EQ(player.methods(), (QStringList{"prepare", "play", "mute", "stop", "mute"}));
    EXPECT_EQ(lastArguments("mute"), ChannelValue(ChannelMap{{"muted", false}}));
}

// The splash going away stops the sound, and a play answered after it is harmless.
TEST_F(SplashStateTest, disposalStopsTheSoundAndOutlivesWaitingCalls)
{
    player.hold(QStringLiteral("play"));
    make();
    state.reset();
    settle();
    EXPECT_EQ(player.methods().last(), "stop");
    EXPECT_TRUE(player.answerHeld(ChannelReply::success()));
    timers->advance(std::chrono::seconds(2));
}

} // namespace
} // namespace velkor::test
