/*
 * Drives DrillModel without a window: the tests move its time with advance() and aim mostly at
 * places the model itself reports, so few checks rest on pixel positions. Plain tests switch
 * chance and voice off with fixedSettings() and begin through started(). The SpokenCommand fixture
 * adds a fake player whose "play" answer is held until a test gives it, which lets a test act
 * while the command is still being spoken. Voiced tests call settle() before they look at the
 * effect of a request or an answer.
 */
#include "animated_drills/drill_model.h"

#include "l10n/app_language.h"
#include "scene_framework/arena_session.h"
#include "support/fake_channel.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

using test::FakeChannel;
using test::settle;

// The same size goes to center(), shoot() and advance(), so an aimed point and the hit test agree.
const QSizeF screen(1920, 1080);

// Overrides both switches whatever is passed in, so a test that wants voice or chance has to set
// it on the returned value.
DrillSettings fixedSettings(DrillSettings settings = {})
{
    settings.random = false;
    settings.voice = false;
    return settings;
}

// A model as the host runs it: reset to await the start signal, then started.
std::unique_ptr<DrillModel> started(DrillKind kind, DrillSettings settings,
                                    std::unique_ptr<NativeCommandAudio> audio = {}, std::uint32_t seed = 7)
{
    auto model = std::make_unique<DrillModel>(kind, settings, std::move(audio), seed);
    // The order matters: reset() leaves the model waiting for the signal that beginOnSignal() then
    // gives.
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    return model;
}

// Every snapshot the host may store must read back.
void expectReadsBack(const DrillModel &model, bool interrupted = false)
{
    // Only acceptance is checked: fromJson() must not throw. The values read back are not
    // compared.
    const ArenaSession session = model.snapshot(interrupted);
    EXPECT_NO_THROW(ArenaSession::fromJson(session.toJson())) << session.toJson().dump();
}

TEST(DrillModel, commandsOfMixedRulesAlternateColourAndSymbolThroughTheSlots)
{
    DrillSettings settings = fixedSettings();
    // One round more than there are panels, so the last one shows the wrap: round index 6 gives
    // slot 6 % 6 = 0 and the first command, CZERWONY, again.
    settings.rounds = 7;
    auto model = started(DrillKind::command, settings);
    QStringList commands;
    for (int round = 0; round < 7; ++round) {
        ASSERT_EQ(model->phase(), DrillPhase::live) << "without a voice the round is live at once";
        commands << model->command();
        EXPECT_EQ(model->commandSlot(), round % 6);
        EXPECT_EQ(model->shoot(model->center(model->commandSlot(), screen), screen), round % 6);
        expectReadsBack(*model);
        // Passes exactly the pause after a hit, so the next pass of the loop starts in the next
        // round; after the seventh hit it ends the run.
        model->advance(screen, DrillModel::betweenLength);
    }
    EXPECT_EQ(commands,
              (QStringList{"CZERWONY", "TRÓJKĄT", "ZIELONY", "GWIAZDA", "POMARAŃCZOWY", "KRZYŻ", "CZERWONY"}));
    EXPECT_EQ(model->outcome(), QStringLiteral("targets_cleared"));
}

TEST(DrillModel, aWrongPanelIsAMissWithAReactionAndTheRoundGoesOn)
{
    auto model = started(DrillKind::command, fixedSettings());
    model->advance(screen, 0.5);
    // Slot 0 is commanded in the first round, so panel 3 is a wrong one.
    EXPECT_EQ(model->shoot(model->center(3, screen), screen), std::nullopt);
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_EQ(model->shots()[0].points, 0);
    // Without a voice the response opens with the round, so the reaction is the 0.5 s just
    // advanced.
    EXPECT_NEAR(*model->shots()[0].reactionTime, 0.5, 1e-9);
    EXPECT_EQ(model->phase(), DrillPhase::live);
    EXPECT_EQ(model->shoot(model->center(0, screen), screen), 0);
    EXPECT_EQ(model->phase(), DrillPhase::between);
    // The miss and the hit both fall at 0.5 s, so this value does not tell which of them the stage
    // takes its reaction from.
    EXPECT_EQ(model->stages()[0]["reaction"].get<double>(), 0.5);
    EXPECT_EQ(model->stages()[0]["command"], "CZERWONY");
}

TEST(DrillModel, tunnelLanesCycleWithoutRandomAndAHitStartsTheReturnFromWhereItWas)
{
    DrillSettings settings = fixedSettings();
    settings.rounds = 4;
    auto model = started(DrillKind::tunnel, settings);
    std::vector<int> lanes;
    for (int round = 0; round < 4; ++round) {
        lanes.push_back(model->lane());
        // Riding in, standing and riding back make a whole round without a shot, so one step
        // reaches the next lane. The lanes run -1, 0, 1 and then start over at -1.
        model->advance(screen, settings.travel + settings.hold + settings.travel);
    }
    EXPECT_EQ(lanes, (std::vector<int>{-1, 0, 1, -1}));

    // A new model, because the first has used up its four rounds.
    auto hit = started(DrillKind::tunnel, settings);
    hit->advance(screen, 1.0);
    const double reached = hit->perspective();
    // The target must still be riding in, or the checks below would not show a return that starts
    // partway.
    ASSERT_LT(reached, 1.0);
    const QRectF paper = hit->paperRect(screen);
    // Aims a fifth of the paper's height above its centre: 40 pixels up on a paper 200 high.
    EXPECT_EQ(hit->shoot(paper.center() + QPointF(0, -0.2 * paper.height()), screen), 0);
    EXPECT_EQ(hit->shots()[0].points, 5) << "the A zone";
    EXPECT_TRUE(hit->shots()[0].x.has_value());
    EXPECT_EQ(hit->phase(), DrillPhase::returning);
    // Checked before time moves on: the hit itself must not make the target jump.
    EXPECT_DOUBLE_EQ(hit->perspective(), reached);
    hit->advance(screen, 0.5);
    EXPECT_LT(hit->perspective(), reached) << "rides back, never nearer";
}

TEST(DrillModel, biathlonFiveHitsScoreTwentyFiveAndAClosedPlateIsAMissThatUsesAShot)
{
    auto model = started(DrillKind::biathlon, fixedSettings());
    for (int plate = 0; plate < 5; ++plate)
        EXPECT_EQ(model->shoot(model->center(plate, screen), screen), plate);
    EXPECT_EQ(model->phase(), DrillPhase::between) << "the fifth shot ends the round at once";
    // Five plates at 5 points each.
    EXPECT_EQ(model->stages()[0]["points"], 25);
    EXPECT_EQ(model->stages()[0]["hits"], 5);

    model->advance(screen, DrillModel::betweenLength);
    ASSERT_EQ(model->phase(), DrillPhase::live);
    EXPECT_FALSE(model->closedAt()[0].has_value()) << "the plates reopen";
    // The first shot closes plate 2, so the second at the same point returns nothing and scores 0.
    // It still counts as a shot: 5 - 2 leaves the 3 in the label.
    EXPECT_EQ(model->shoot(model->center(2, screen), screen), 2);
    EXPECT_EQ(model->shoot(model->center(2, screen), screen), std::nullopt);
    EXPECT_EQ(model->shots().back().points, 0);
    EXPECT_EQ(model->roundShots(), 2);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("RUNDA 2/5 • POZOSTAŁO 3 STRZAŁÓW"));
}

// One long frame crosses phases and rounds exactly where many short frames do.
TEST(DrillModel, oneTenSecondFrameEqualsSixHundredShortOnes)
{
    for (const DrillKind kind : allDrillKinds) {
        SCOPED_TRACE(drillKindName(kind).toStdString());
        DrillSettings settings = fixedSettings();
        // Short times let ten seconds span several rounds: a tunnel round without a shot takes 1.5
        // + 1 + 1.5 = 4 s.
        settings.limit = 2.5;
        settings.travel = 1.5;
        settings.hold = 1;
        // Both models get the same default seed, so only the frame length differs between them.
        auto once = started(kind, settings);
        auto often = started(kind, settings);
        once->advance(screen, 10.0);
        for (int frame = 0; frame < 600; ++frame)
            often->advance(screen, 1.0 / 60.0);
        EXPECT_EQ(once->round(), often->round());
        EXPECT_EQ(once->phase(), often->phase());
        // The tolerance covers the rounding of 600 added frames. A phase that started at a frame's
        // edge instead of its exact moment could be off by up to 1/60 s and would fail.
        EXPECT_NEAR(once->phaseStart(), often->phaseStart(), 1e-9);
        ASSERT_EQ(once->stages().size(), often->stages().size());
        // With fewer than two stages the loop below would not show that a frame carries over from
        // one round into the next.
        ASSERT_GE(once->stages().size(), 2u);
        for (std::size_t i = 0; i < once->stages().size(); ++i) {
            EXPECT_EQ(once->stages()[i]["name"], often->stages()[i]["name"]);
            EXPECT_NEAR(once->stages()[i]["duration"].get<double>(), often->stages()[i]["duration"].get<double>(),
                        1e-9);
        }
    }
}

TEST(DrillModel, runOutcomesAndTexts)
{
    DrillSettings settings = fixedSettings();
    auto missed = started(DrillKind::biathlon, settings);
    // Long enough for all five rounds to run out without a shot, which ends the run by its round
    // limit.
    missed->advance(screen, 100);
    EXPECT_TRUE(missed->completedAt().has_value());
    EXPECT_EQ(missed->outcome(), QStringLiteral("round_limit"));
    const ArenaSession idle = missed->snapshot();
    EXPECT_EQ(idle.toJson()["sessionSettings"]["stages"].size(), 5u);
    EXPECT_EQ(idle.toJson()["sessionSettings"]["finishedRounds"], 5);
    expectReadsBack(*missed);

    auto all = started(DrillKind::biathlon, settings);
    for (int round = 0; round < 5; ++round) {
        for (int plate = 0; plate < 5; ++plate)
            all->shoot(all->center(plate, screen), screen);
        // The pause has to pass after the last round too, before the outcome is read.
        all->advance(screen, DrillModel::betweenLength);
    }
    EXPECT_EQ(all->outcome(), QStringLiteral("targets_cleared"));
    EXPECT_EQ(all->hudResult(), QStringLiteral("25/25"));
    // Matches 25 shots and five finished rounds, 30 in all.
    EXPECT_EQ(all->checkpointVersion(), 25 + 5);
    EXPECT_EQ(all->modeLabel(), QStringLiteral("Biathlon zimowy / 5 rund / rozmiar 100%"));
    const Json stored = all->snapshot().toJson();
    EXPECT_EQ(stored["status"], "complete");
    EXPECT_EQ(stored["scoringMode"], "challenge");
    EXPECT_EQ(stored["sessionSettings"]["challenge"], "drill_biathlon");
    expectReadsBack(*all);
}

TEST(DrillModel, theRunningRoundIsStoredAsActive)
{
    auto model = started(DrillKind::tunnel, fixedSettings());
    model->advance(screen, 0.4);
    // Taken as interrupted, in the middle of round 1: the unfinished round is listed as a stage
    // and marked active, but finishedRounds stays 0.
    const Json settings = model->snapshot(true).toJson()["sessionSettings"];
    ASSERT_EQ(settings["stages"].size(), 1u);
    EXPECT_EQ(settings["stages"][0]["name"], "Runda 1 — w toku");
    EXPECT_EQ(settings["stages"][0]["active"], true);
    EXPECT_EQ(settings["finishedRounds"], 0);
    QStringList keys;
    for (const auto &[key, value] : settings.items())
        keys << QString::fromStdString(key);
    // The lists are compared in order, so adding, renaming or moving a stored key fails here.
    EXPECT_EQ(keys, (QStringList{"rounds", "limit", "travel", "hold", "size", "snow", "random", "voice", "volume",
                                 "rule", "challenge", "targetScale", "stages", "finishedRounds"}));
}

TEST(DrillModel, aDemonstrationNeverSpeaksNorTakesTheShootersShots)
{
    // Declared before the player that is built on it, so it is destroyed after it.
    ChannelRegistry registry;
    FakeChannel player(registry, QStringLiteral("velkor/command"));
    player.answer(QStringLiteral("cancel"), ChannelReply::success(true));
    DrillSettings settings = fixedSettings();
    // Voice is on and a player is present, so the missing "play" can only come from the
    // demonstration.
    settings.voice = true;
    DrillModel model(DrillKind::command, settings, std::make_unique<NativeCommandAudio>(player.channel()), 3);
    model.reset({.awaitSignal = false, .demonstration = true, .motion = std::nullopt});
    // Twenty seconds in frames of a sixtieth.
    for (int frame = 0; frame < 60 * 20; ++frame)
        model.advance(screen, 1.0 / 60.0);
    settle();
    EXPECT_FALSE(player.methods().contains(QStringLiteral("play")));
    // Keeps the loop below from passing on an empty list.
    ASSERT_GE(model.shots().size(), 3u);
    for (const ArenaShot &shot : model.shots()) {
        EXPECT_EQ(shot.source, QStringLiteral("demo"));
        EXPECT_TRUE(shot.target.has_value()) << "the demonstration hits the commanded panel";
    }

    // A biathlon demonstration stays live between its shots; the shooter's shots are still refused then.
    DrillModel biathlon(DrillKind::biathlon, fixedSettings(), {}, 3);
    biathlon.reset({.awaitSignal = false, .demonstration = true, .motion = std::nullopt});
    biathlon.advance(screen, 1.6);
    biathlon.advance(screen, 0.1);
    ASSERT_EQ(biathlon.shots().size(), 1u);
    // The round takes shots at this moment, so the refusals below come from the demonstration and
    // not from the phase.
    ASSERT_TRUE(biathlon.accepting());
    EXPECT_EQ(biathlon.shoot(biathlon.center(4, screen), screen), std::nullopt);
    EXPECT_EQ(biathlon.shootObserved(biathlon.center(4, screen), screen, 0.0), std::nullopt);
    EXPECT_EQ(biathlon.shots().size(), 1u);
}

class SpokenCommand : public ::testing::Test {
protected:
    // The language and the player's answers are set before started(), because beginning the run
    // already requests the first command. With "play" held, each test begins in the cue with one
    // request open.
    SpokenCommand()
    {
        // The tests compare Polish texts.
        AppLanguage::choose(QLocale(QLocale::Polish));
        player.answer(QStringLiteral("cancel"), ChannelReply::success(true));
        player.hold(QStringLiteral("play"));
        DrillSettings settings = fixedSettings();
        settings.voice = true;
        model = started(DrillKind::command, settings, std::make_unique<NativeCommandAudio>(player.channel()));
        settle();
    }

    // Counts requests made so far, including those cancelled later.
    int plays() const { return static_cast<int>(player.methods().count(QStringLiteral("play"))); }

    // Members are destroyed in reverse order: the model with its audio goes first, then the
    // player, then the registry.
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/command")};
    std::unique_ptr<DrillModel> model;
};

TEST_F(SpokenCommand, theResponseOpensWhenTheCommandHasBeenSpoken)
{
    ASSERT_EQ(plays(), 1);
    EXPECT_EQ(model->phase(), DrillPhase::cue);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("RUNDA 1/5 • SŁUCHAJ: CZERWONY"));
    EXPECT_EQ(model->shoot(model->center(0, screen), screen), std::nullopt) << "shots are ignored in the cue";
    // The 1.2 s pass while the command is still being spoken. The answer then opens the response
    // at that clock time, so listening does not count towards the reaction.
    model->advance(screen, 1.2);
    EXPECT_EQ(plays(), 1) << "one request at a time";
    player.answerHeld(ChannelReply::success(true));
    settle();
    EXPECT_EQ(model->phase(), DrillPhase::live);
    EXPECT_NEAR(model->responseStart(), 1.2, 1e-9);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("RUNDA 1/5 • TRAF: CZERWONY"));
}

TEST_F(SpokenCommand, pausingInTheCueSpeaksTheCommandAgainOnResume)
{
    model->togglePause();
    settle();
    // A "cancel" comes before the first "play", and the pause adds the second one.
    EXPECT_EQ(player.methods(), (QStringList{"cancel", "play", "cancel"}));
    player.answerHeld(ChannelReply::success(true)); // the stopped request's late answer
    settle();
    // The late answer to the cancelled request must not open the response while the run is paused.
    EXPECT_EQ(model->phase(), DrillPhase::cue);
    model->togglePause();
    settle();
    // Resuming asks for the whole command again, and only the answer to this second request makes
    // the round live.
    EXPECT_EQ(plays(), 2);
    player.answerHeld(ChannelReply::success(true));
    settle();
    EXPECT_EQ(model->phase(), DrillPhase::live);
}

TEST_F(SpokenCommand, aFailedCommandWaitsForItsRetry)
{
    // The player does reply, but with false, which counts as a failure to speak the command.
    player.answerHeld(ChannelReply::success(false));
    settle();
    EXPECT_EQ(model->commandError(), QStringLiteral("Nie udało się odtworzyć komendy."));
    EXPECT_EQ(model->phase(), DrillPhase::cue);
    // Thirty seconds must bring neither a new request nor the end of the round.
    model->advance(screen, 30);
    settle();
    EXPECT_EQ(plays(), 1) << "no new request until the retry";
    EXPECT_EQ(model->phase(), DrillPhase::cue) << "the cue has no limit";

    model->retryCommand();
    settle();
    // The retry clears the error before the new answer has arrived.
    EXPECT_FALSE(model->commandError());
    EXPECT_EQ(plays(), 2);
    player.answerHeld(ChannelReply::success(true));
    settle();
    EXPECT_EQ(model->phase(), DrillPhase::live);
}

TEST_F(SpokenCommand, aLaserShotDatedBeforeTheCommandsEndReactsInZeroAndStillStores)
{
    model->advance(screen, 1.0);
    player.answerHeld(ChannelReply::success(true));
    settle();
    model->advance(screen, 0.1);
    ASSERT_EQ(model->phase(), DrillPhase::live);
    // The response opened at 1.0 s, so a shot dated earlier would get a negative reaction. It is
    // stored as 0 instead, and the hit still counts.
    EXPECT_EQ(model->shootObserved(model->center(0, screen), screen, 0.5), 0);
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_EQ(model->shots()[0].reactionTime, 0.0);
    EXPECT_EQ(model->stages()[0]["reaction"].get<double>(), 0.0);
    expectReadsBack(*model);
}

TEST_F(SpokenCommand, anAnswerAfterDisposeChangesNothing)
{
    // The request is still open here. The model stays in memory after dispose(), so the test can
    // see that the late answer neither opens the response nor sets an error.
    model->dispose();
    player.answerHeld(ChannelReply::success(true));
    settle();
    EXPECT_EQ(model->phase(), DrillPhase::cue);
    EXPECT_FALSE(model->commandError());
}

TEST(DrillModel, withoutAPlayerTheCommandFails)
{
    DrillSettings settings = fixedSettings();
    settings.voice = true;
    // No audio is passed, so the model has nothing to speak with. The run reports the same error
    // as a player that answers false.
    auto model = started(DrillKind::command, settings);
    settle();
    EXPECT_EQ(model->commandError(), QStringLiteral("Nie udało się odtworzyć komendy."));
}

TEST(DrillModel, geometryOfTheTunnelWhileAwaitingTheSignal)
{
    DrillModel model(DrillKind::tunnel, fixedSettings(), {}, 1);
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    const QRectF paper = model.paperRect(screen);
    // The first lane, -1, lies left of the screen's middle at 960. The tolerance of 0.05 matches
    // the one decimal given here.
    EXPECT_NEAR(paper.center().x(), 597.1, 0.05);
    EXPECT_NEAR(paper.center().y(), 574.6, 0.05);
    EXPECT_NEAR(paper.width(), 176.0, 0.05);
    EXPECT_NEAR(paper.height(), 222.9, 0.05);
    // The point is on the paper, so it is the waiting state that makes the hit test return
    // nothing.
    EXPECT_EQ(model.targetAt(paper.center(), screen), std::nullopt) << "nothing takes shots before the signal";
}

TEST(DrillModel, randomLayoutsArePermutationsAndFollowTheSeed)
{
    DrillSettings settings = fixedSettings();
    settings.random = true;
    // Two models with the same seed must be dealt the same panels and the same first command.
    auto a = started(DrillKind::command, settings, {}, 11);
    auto b = started(DrillKind::command, settings, {}, 11);
    EXPECT_EQ(a->panelColors(), b->panelColors());
    EXPECT_EQ(a->commandSlot(), b->commandSlot());
    // A copy, as sorting reorders it. Once sorted, 0 to 5 shows that no symbol is missing or dealt
    // twice.
    std::array<int, 6> sorted = a->panelSymbols();
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::array<int, 6>{0, 1, 2, 3, 4, 5}));
    // Exactly the commanded panel counts.
    for (int slot = 0; slot < 6; ++slot) {
        // The five wrong panels are tried first: misses leave the round live, so the commanded
        // panel can still be hit afterwards.
        if (slot != a->commandSlot())
            EXPECT_EQ(a->shoot(a->center(slot, screen), screen), std::nullopt);
    }
    EXPECT_EQ(a->shoot(a->center(a->commandSlot(), screen), screen), a->commandSlot());
}

} // namespace
} // namespace velkor
