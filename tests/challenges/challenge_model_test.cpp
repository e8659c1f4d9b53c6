/*
 * Drives ChallengeModel through memory, cascade and field runs without a window and checks timing,
 * scoring, labels and the stored session. The tests move time with advance and choose the frame
 * length: runTo uses short frames to land on a moment, while a single long frame crosses one or
 * more deadlines. Shots are aimed with center() for the same scene size that advance receives,
 * then judged by the returned target, the shot list and the stage label. Snapshots go back through
 * ArenaSession, so what the model writes is held against what the reader accepts.
 */
#include "challenges/challenge_model.h"

#include "l10n/app_language.h"
#include "l10n/reactive_status.h"
#include "scene_framework/arena_session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

const QSizeF scene(1920, 1080);

// A live run with no demonstration: reset awaiting the signal, then the signal.
std::unique_ptr<ChallengeModel> started(ChallengeKind kind, ChallengeSettings settings = {},
                                        std::uint32_t seed = 7)
{
    // The fixed seed makes a shuffled order repeat on every execution. Tests that use a shuffled
    // run still aim through order() instead of assuming which target comes first.
    auto model = std::make_unique<ChallengeModel>(kind, settings, seed);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    return model;
}

// Turns the shuffle off, so targets come as 0, 1, 2 and so on, and a test can name a plate by its
// index.
ChallengeSettings inOrder()
{
    ChallengeSettings settings;
    settings.random = false;
    return settings;
}

// Advances in frames of `frame` seconds until the run time reaches `t`.
void runTo(ChallengeModel &model, double t, double frame = 1.0 / 60)
{
    // The last frame is shortened to land on t, and the 1e-9 slack keeps rounding from adding one
    // more tiny step. The completedAt check is needed because a finished run's time stops growing,
    // so a later t would never be reached and the loop would not end.
    while (model.elapsed() < t - 1e-9 && !model.completedAt())
        model.advance(scene, std::min(frame, t - model.elapsed()));
}

// Reads the snapshot back through the session reader.
ArenaSession readBack(const ChallengeModel &model, bool interrupted = false)
{
    // fromJson throws when it refuses the data, so merely calling this is already a check; the
    // tests wrap it in EXPECT_NO_THROW where nothing else is read from the session.
    return ArenaSession::fromJson(model.snapshot(interrupted).toJson());
}

TEST(ChallengeModelMemory, lightsFollowTheCueTimesAndTheRunEndsAfterTheAnswerTime)
{
    auto model = started(ChallengeKind::memory);
    EXPECT_NEAR(model->cueDuration(), 6.9, 1e-12);
    EXPECT_EQ(model->order().size(), 6u);
    // Each light stays on for 0.8 s and is followed by 0.25 s of dark, so starts lie 1.05 s apart
    // after the 0.6 s pause: 0.6 + 6 * 1.05 = 6.9, the cue duration expected above. The probes sit
    // 0.01 s either side of each edge.
    const double starts[] = {0.6, 1.65, 2.7, 3.75, 4.8, 5.85};
    EXPECT_FALSE(model->highlighted()); // the opening pause
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        runTo(*model, starts[k] - 0.01);
        EXPECT_FALSE(model->highlighted());
        runTo(*model, starts[k] + 0.01);
        EXPECT_EQ(model->highlighted(), model->order()[k]);
        runTo(*model, starts[k] + 0.79);
        EXPECT_EQ(model->highlighted(), model->order()[k]);
        runTo(*model, starts[k] + 0.81);
        EXPECT_FALSE(model->highlighted());
    }
    // At 6.66 s the last light is already out, but the phase lasts until its closing dark gap ends
    // at 6.9 s.
    EXPECT_TRUE(model->observing());
    EXPECT_EQ(model->stageLabel(), QStringLiteral("OBSERWUJ • ZAPAMIĘTAJ KOLEJNOŚĆ"));
    runTo(*model, 6.9);
    EXPECT_FALSE(model->observing());
    EXPECT_EQ(model->stageLabel(), QStringLiteral("ODTWÓRZ SEKWENCJĘ • 0/6"));
    // The answer time is 30 s counted from the end of the cue: 6.9 + 29.9 = 36.8 is still inside
    // it, and the 5 s frame that follows is cut at 36.9.
    model->advance(scene, 29.9);
    EXPECT_FALSE(model->completedAt());
    model->advance(scene, 5); // crosses the deadline: the rest is dropped
    ASSERT_TRUE(model->completedAt());
    EXPECT_NEAR(model->elapsed(), 36.9, 1e-9);
    EXPECT_EQ(model->outcome(), QStringLiteral("time_limit"));
}

TEST(ChallengeModelMemory, aWrongOrRepeatedPanelIsAMissAndTheSequenceStays)
{
    auto model = started(ChallengeKind::memory);
    const QPointF first = model->center(model->order()[0], scene);
    EXPECT_FALSE(model->shoot(first, scene)); // during the light show: nothing recorded
    EXPECT_TRUE(model->shots().empty());
    // The cue ended at 6.9 s, so 7 s is 0.1 s into the answer phase. No further advance follows,
    // which is why both answer times in the snapshot come out as 0.1.
    runTo(*model, 7);

    // The second panel of the sequence is wrong only because the first is still due; the loop
    // further down hits this same panel successfully.
    const int wrong = model->order()[1];
    EXPECT_FALSE(model->shoot(model->center(wrong, scene), scene));
    ASSERT_EQ(model->shots().size(), 1u);
    EXPECT_EQ(model->shots()[0].points, 0);
    EXPECT_FALSE(model->shots()[0].target);
    EXPECT_EQ(model->shoot(first, scene), model->order()[0]);
    EXPECT_EQ(model->shots()[1].points, 5);
    EXPECT_FALSE(model->shoot(first, scene)); // already hit
    EXPECT_EQ(model->shots().size(), 3u);
    EXPECT_EQ(model->cleared(), 1);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("ODTWÓRZ SEKWENCJĘ • 1/6"));
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(model->shoot(model->center(model->order()[k], scene), scene), model->order()[k]);
    EXPECT_EQ(model->outcome(), QStringLiteral("targets_cleared"));

    const ArenaSession session = readBack(*model);
    const Json settings = session.toJson()["sessionSettings"];
    EXPECT_NEAR(settings["answerDuration"].get<double>(), 0.1, 1e-9);
    EXPECT_NEAR(settings["firstAnswer"].get<double>(), 0.1, 1e-9);
    EXPECT_EQ(settings["cueDuration"].get<double>(), model->cueDuration());
}

TEST(ChallengeModelMemory, theOrderIsSeededShuffledAndCutToTheLength)
{
    ChallengeSettings settings;
    settings.length = 4;
    auto a = started(ChallengeKind::memory, settings, 3);
    auto b = started(ChallengeKind::memory, settings, 3);
    EXPECT_EQ(a->order(), b->order());
    EXPECT_EQ(a->order().size(), 4u);
    EXPECT_EQ(a->goalCount(), 4);
    std::vector<int> seen;
    for (int run = 0; run < 20; ++run) {
        // Each reset draws a new order from the same model. The test asks only that one of the 20
        // first panels differs from the first one seen, since single repeats are to be expected.
        a->reset({.awaitSignal = true});
        seen.push_back(a->order()[0]);
    }
    EXPECT_GT(std::ranges::count_if(seen, [&](int first) { return first != seen[0]; }), 0);
    EXPECT_EQ(started(ChallengeKind::memory, inOrder())->order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ChallengeModelCascade, theNextPlateRisesAfterTheFallAndTheReleaseDelay)
{
    auto model = started(ChallengeKind::cascade, inOrder());
    EXPECT_EQ(model->stageLabel(), QStringLiteral("AKTYWNY CEL 1"));
    // The first 0.06 s of the rise: the plate is not up far enough to take a hit.
    runTo(*model, 0.05);
    const QPointF plate0 = model->center(0, scene);
    EXPECT_FALSE(model->shoot(plate0, scene));
    // A shot at a plate that is not yet up counts as a miss and is recorded, unlike a shot in the
    // release phase below, which leaves no trace.
    EXPECT_EQ(model->shots().size(), 1u);
    runTo(*model, 0.5);
    EXPECT_EQ(model->shoot(plate0, scene), 0);
    // The next rise waits for the plate's fall plus the release delay, together 1.05 s with the
    // default settings, so a hit at 0.5 s gives 1.55 s.
    EXPECT_NEAR(model->nextRaiseAt(), 0.5 + 1.05, 1e-12);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("ZWALNIANIE MECHANIZMU"));
    // The release phase records nothing.
    EXPECT_FALSE(model->shoot(model->center(1, scene), scene));
    EXPECT_EQ(model->shots().size(), 2u);
    // Just past the 0.06 s in which a rising plate takes no hit, so plate 1 is available while
    // plate 2 still waits its turn.
    runTo(*model, 1.55 + 0.061);
    EXPECT_TRUE(model->available(1));
    EXPECT_FALSE(model->available(2));
    EXPECT_EQ(model->stageLabel(), QStringLiteral("AKTYWNY CEL 2"));

    // Hit shapes: a plate lying down is a thin ellipse on its pivot, not the full circle.
    const double r = model->radius(scene);
    const QPainterPath lying = model->path(3, scene);
    EXPECT_NEAR(lying.boundingRect().height(), 2 * r * 0.08, 1e-6);
    EXPECT_NEAR(lying.boundingRect().bottom(), model->center(3, scene).y() + r, 1e-6);
    // Plate 0 was hit about 1.1 s earlier, yet its path keeps the full height of 2r; the flattened
    // shape above belongs to a plate whose turn has not come.
    EXPECT_NEAR(model->path(0, scene).boundingRect().height(), 2 * r, 1e-6);
}

TEST(ChallengeModelCascade, sixHitsClearTheRunAndTheLimitEndsItOtherwise)
{
    auto model = started(ChallengeKind::cascade);
    for (int k = 0; k < 6; ++k) {
        // nextRaiseAt moves on with each hit, so it is read again every round. The extra 0.4 s
        // puts the shot well past the first 0.06 s of the rise.
        runTo(*model, model->nextRaiseAt() + 0.4);
        const int active = model->order()[k];
        EXPECT_EQ(model->shoot(model->center(active, scene), scene), active);
    }
    EXPECT_EQ(model->outcome(), QStringLiteral("targets_cleared"));
    EXPECT_EQ(model->stageLabel(), QStringLiteral("KASKADA UKOŃCZONA"));
    EXPECT_NO_THROW(readBack(*model));

    auto timed = started(ChallengeKind::cascade);
    // One frame longer than the whole run: the time stops at the 30 s limit and the extra second
    // is dropped.
    timed->advance(scene, 31);
    EXPECT_NEAR(timed->elapsed(), 30, 1e-9);
    EXPECT_EQ(timed->outcome(), QStringLiteral("time_limit"));
}

TEST(ChallengeModelField, aFrameCrossingADeadlineEndsTheStationThereAndTravelsWithTheRest)
{
    auto model = started(ChallengeKind::field);
    EXPECT_EQ(model->shoot(model->center(0, scene), scene), 0);
    model->advance(scene, 29);
    // 29 + 2.5 = 31.5 s: the station closes at 30 s and the remaining 1.5 s go into the 3 s
    // travel, which is therefore half done. The stored duration stays 30, not 31.5.
    model->advance(scene, 2.5); // 1 s past the station's 30 s
    EXPECT_TRUE(model->travelling());
    ASSERT_EQ(model->stages().size(), 1u);
    const Json &stage = model->stages()[0];
    EXPECT_EQ(stage["name"], "Stanowisko 1 — Stal");
    EXPECT_NEAR(stage["duration"].get<double>(), 30, 1e-9);
    EXPECT_EQ(stage["shots"], 1);
    EXPECT_EQ(stage["hits"], 1);
    EXPECT_EQ(stage["points"], 5);
    EXPECT_NEAR(model->travelProgress(), 1.5 / 3, 1e-9);
    EXPECT_NEAR(model->cameraStation(), 0.5, 1e-9);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("PRZEJŚCIE DO STANOWISKA 2"));
    // A travel ignores shots.
    EXPECT_FALSE(model->shoot(model->center(3, scene), scene));
    EXPECT_EQ(model->shots().size(), 1u);

    // One long frame: the travel's end, then 10 s of station 2.
    model->advance(scene, 11.5);
    // The travel ends at 33 s, so of the 11.5 s frame 1.5 s finish the travel and 10 s belong to
    // the new station: 31.5 + 11.5 = 43.
    EXPECT_FALSE(model->travelling());
    EXPECT_EQ(model->station(), 1);
    EXPECT_NEAR(model->stationStart(), 33, 1e-9);
    EXPECT_NEAR(model->elapsed(), 43, 1e-9);
    EXPECT_EQ(model->stageLabel(), QStringLiteral("STANOWISKO 2/3 • TARCZE IPSC"));
}

TEST(ChallengeModelField, anyStandingTargetMakesTheOutcomeTimeLimitAndSessionsReadBack)
{
    auto model = started(ChallengeKind::field);
    for (int station = 0; station < 3; ++station) {
        for (int i = 0; i < 3; ++i) {
            if (station == 0 && i == 2)
                continue; // one plate left standing
            // Targets are numbered through the whole run, three to a station, so station 2 holds 6
            // to 8.
            const int k = 3 * station + i;
            EXPECT_EQ(model->shoot(model->center(k, scene), scene), k);
            // Every snapshot reads back, a field one with targets up to 8 included.
            EXPECT_NO_THROW(readBack(*model, true));
        }
        // With a plate left standing the first station ends only by its time limit, so the full 30
        // s must pass. The second is cleared, which starts the travel at once, and 3 s are enough.
        // Clearing the third ends the run.
        if (station == 0)
            model->advance(scene, 30);
        if (station < 2)
            model->advance(scene, 3);
    }
    ASSERT_TRUE(model->completedAt());
    EXPECT_EQ(model->cleared(), 8);
    // The last station was cleared, but 8 of 9 targets are down, and the outcome looks at the
    // whole run.
    EXPECT_EQ(model->outcome(), QStringLiteral("time_limit"));
    const ArenaSession session = readBack(*model);
    const Json stored = session.toJson();
    EXPECT_EQ(stored["shots"].back()["target"], 8);
    EXPECT_EQ(stored["sessionSettings"]["challenge"], "field");
    EXPECT_EQ(stored["sessionSettings"]["stages"].size(), 3u);
    EXPECT_EQ(stored["sessionSettings"]["stages"][1]["name"], "Stanowisko 2 — IPSC");
    EXPECT_EQ(stored["sessionSettings"]["stages"][1]["points"], 15);

    // Without the field entry the reader refuses target 8: the entry is what lets it through.
    Json altered = stored;
    altered["sessionSettings"]["challenge"] = "cascade";
    EXPECT_THROW(ArenaSession::fromJson(altered), FormatError);
}

TEST(ChallengeModelField, aPointInsideTheOctagonButOutsideTheScoringOutlineIsAMiss)
{
    auto model = started(ChallengeKind::field);
    for (int k = 0; k < 3; ++k)
        model->shoot(model->center(k, scene), scene);
    // Clearing the three plates has already started the travel, so 3 s bring the run to the
    // papers, targets 3 to 5.
    model->advance(scene, 3);
    ASSERT_EQ(model->station(), 1);
    const QRectF paper = model->paperRect(4, scene);
    // Design point (2, 285): inside the octagon, inside the 5-unit cardboard margin.
    const QPointF margin(paper.left() + 2.0 / 450 * paper.width(), paper.top() + 285.0 / 570 * paper.height());
    EXPECT_TRUE(model->path(4, scene).contains(margin));
    // path() is the wider drawn shape, while shoot() goes by the scoring outline. The miss leaves
    // paper 4 in play, so the next shot can still score on it.
    EXPECT_FALSE(model->shoot(margin, scene));
    EXPECT_EQ(model->shots().back().points, 0);
    EXPECT_FALSE(model->shots().back().target);
    // The A zone scores 5, the D zone 1.
    EXPECT_EQ(model->shoot(model->center(4, scene) - QPointF(0, 0.1 * paper.height()), scene), 4);
    EXPECT_EQ(model->shots().back().points, 5);
    const QRectF left = model->paperRect(3, scene);
    // 30 units in from the left edge of a 450-unit-wide paper, at half its height: past the
    // cardboard margin but still in the outer zone.
    const QPointF dZone(left.left() + 30.0 / 450 * left.width(), left.top() + 285.0 / 570 * left.height());
    EXPECT_EQ(model->shoot(dZone, scene), 3);
    EXPECT_EQ(model->shots().back().points, 1);
}

TEST(ChallengeModelField, theThirdStationSwaysWithTheTempo)
{
    ChallengeSettings settings;
    settings.speed = 2;
    auto model = started(ChallengeKind::field, settings);
    // A single frame lets two stations run out and makes both travels, ending exactly at the start
    // of the third station.
    model->advance(scene, 30 + 3 + 30 + 3);
    ASSERT_EQ(model->station(), 2);
    model->advance(scene, 0.4);
    // The phase counts from the station's start, not the run's: 0.4 s * speed 2 * 1.5 = 1.2. The
    // first plate then stands at 518.4 + 115.2 * sin(1.2), about 625.8, and each further plate is
    // one radian ahead.
    const double phase = 0.4 * 2 * 1.5;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(model->center(6 + c, scene).x(), 1920 * (0.27 + 0.23 * c) + 0.06 * 1920 * std::sin(phase + c),
                    1e-9);
}

TEST(ChallengeModel, snapshotWhileAwaitingHasNoRunningStationAndMemoryNoAnswer)
{
    for (const ChallengeKind kind : allChallengeKinds) {
        SCOPED_TRACE(challengeKindName(kind).toStdString());
        ChallengeModel model(kind, {}, 1);
        model.reset({.awaitSignal = true, .demonstration = false});
        // The signal has not come, so these 2 s must not open a station or start the answer time.
        model.advance(scene, 2);
        const Json settings = model.snapshot().toJson()["sessionSettings"];
        EXPECT_TRUE(settings["stages"].empty());
        EXPECT_EQ(settings["station"], 0);
        if (kind == ChallengeKind::memory) {
            // Before the answer phase the value is stored as the integer 0, not 0.0, and
            // firstAnswer is left out altogether.
            EXPECT_TRUE(settings["answerDuration"].is_number_integer());
            EXPECT_EQ(settings["answerDuration"], 0);
            EXPECT_FALSE(settings.contains("firstAnswer"));
        } else {
            EXPECT_EQ(settings["cueDuration"], 0);
            EXPECT_FALSE(settings.contains("answerDuration"));
        }
        // The keys are joined in the order the JSON lists them, so moving one or inserting one
        // before cueDuration fails here, while keys added after it do not.
        std::string keys;
        for (const auto &[key, value] : settings.items())
            keys += key + " ";
        EXPECT_TRUE(QString::fromStdString(keys).startsWith(
            QStringLiteral("limit size speed transition release cue length random challenge order stages station "
                           "cueDuration ")));
        EXPECT_NO_THROW(ArenaSession::fromJson(model.snapshot().toJson()));
    }
    // Running, the field adds its station in progress.
    auto field = started(ChallengeKind::field);
    field->shoot(field->center(1, scene), scene);
    // No station has ended yet, so the single entry is the one under way, with the figures it has
    // so far.
    const Json stages = field->snapshot().toJson()["sessionSettings"]["stages"];
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0]["name"], "Stanowisko 1 — w toku");
    EXPECT_EQ(stages[0]["hits"], 1);
}

TEST(ChallengeModel, labelsAndFigures)
{
    ChallengeSettings settings;
    settings.size = 1.2;
    ChallengeModel model(ChallengeKind::cascade, settings, 1);
    // The two scales multiply: 1.2 * 1.5 = 1.8, shown as 180%.
    model.changeTargetScale(1.5);
    EXPECT_EQ(model.modeLabel(), QStringLiteral("Kaskada stalowa / rozmiar 180%"));
    EXPECT_EQ(model.sceneName(), QStringLiteral("Kaskada stalowa"));
    EXPECT_EQ(model.scoringMode(), QStringLiteral("challenge"));
    ChallengeModel plain(ChallengeKind::field, {}, 1);
    // 39.96 is 0.037 of the scene's height of 1080.
    EXPECT_NEAR(plain.radius(scene), 39.96, 1e-9);
    EXPECT_EQ(plain.goalCount(), 9);
    EXPECT_EQ(plain.hudResult(), QStringLiteral("0"));
}

TEST(ChallengeModel, ignoredStepsAndShotsChangeNothing)
{
    auto model = started(ChallengeKind::cascade);
    const double clock = model->clock();
    // A zero, negative or non-finite step is ignored as a whole; adding a NaN to the clock would
    // spoil every later time.
    for (const double dt : {0.0, -1.0, std::nan(""), double(INFINITY)})
        model->advance(scene, dt);
    EXPECT_EQ(model->clock(), clock);
    model->togglePause();
    model->advance(scene, 1);
    EXPECT_EQ(model->clock(), clock);
    model->togglePause();
    // At 1 s the first plate is up and can be hit, so the second shot below is refused for being
    // automatic, not for its aim or timing. A plain miss would have been recorded, hence the check
    // for an empty list.
    runTo(*model, 1);
    EXPECT_FALSE(model->shoot(QPointF(std::nan(""), 10), scene));
    EXPECT_FALSE(model->shoot(model->center(model->order()[0], scene), scene, {.automatic = true}));
    EXPECT_TRUE(model->shots().empty());
}

TEST(ChallengeModel, aDemonstrationShootsEachKindThroughAndRestarts)
{
    for (const ChallengeKind kind : allChallengeKinds) {
        SCOPED_TRACE(challengeKindName(kind).toStdString());
        ChallengeModel model(kind, {}, 5);
        model.reset({.demonstration = true});
        // The cap of 80 s of frames keeps a demonstration that never finishes from hanging the
        // test; it then fails at the assertion below.
        for (int frame = 0; frame < 60 * 80 && !model.completedAt(); ++frame)
            model.advance(scene, 1.0 / 60);
        ASSERT_TRUE(model.completedAt());
        EXPECT_EQ(model.outcome(), QStringLiteral("targets_cleared"));
        for (const ArenaShot &shot : model.shots())
            EXPECT_EQ(shot.source, QStringLiteral("demo"));
        // Kept as a copy, because the model takes a new id when the demonstration restarts within
        // the next 4 s.
        const QString id = model.id();
        for (int frame = 0; frame < 60 * 4; ++frame)
            model.advance(scene, 1.0 / 60);
        EXPECT_NE(model.id(), id);
        EXPECT_FALSE(model.completedAt());
    }
}

TEST(ChallengeModel, stageLabelsReadInEnglish)
{
    // The language is shared by the whole process, so it is set back to Polish at the end;
    // EXPECT_EQ does not leave the test on failure, so that line is still reached. The model's
    // label stays Polish and is translated only for display.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    auto field = started(ChallengeKind::field);
    EXPECT_EQ(displayedReactiveStatus(field->stageLabel()), QStringLiteral("STATION 1/3 • STEEL"));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

} // namespace
} // namespace velkor
