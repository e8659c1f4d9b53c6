// The coach's analysis of a run: observations, comparisons, recommendation, grouping, best and worst shots and the
// four figures, in Polish and English; and its average split, where only positive splits after the first count.

#include "records/training_coach.h"

#include "qstring_print.h"
#include "records_card_data.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace velkor {
namespace {

// Numbers the shots from 1 in list order and sets only their splits. Times keep their default, so
// a test that needs them sets them itself.
QList<ShotRow> shotsWithSplits(const std::vector<double> &splits)
{
    QList<ShotRow> shots;
    for (std::size_t index = 0; index < splits.size(); ++index) {
        ShotRow row;
        row.number = static_cast<int>(index) + 1;
        row.split = splits[index];
        shots.append(row);
    }
    return shots;
}

struct SplitCase {
    const char *name;
    // The first entry is there to be left out of the average: it runs from the start to the first
    // shot, not between two shots.
    std::vector<double> splits; // the first is the first shot's
    double average;
};

TEST(TrainingCoach, averageSplitCountsOnlyPositiveSplitsAfterTheFirstShot)
{
    // Skipped splits must leave the divisor too. In the last case 0.4 and 0.8 remain, giving 1.2 /
    // 2 = 0.6; dividing by all four later shots would give 0.25. With nothing left to count the
    // average is 0 and not a division by zero.
    const std::vector<SplitCase> cases = {
        {"no shots", {}, 0.0},
        {"one shot: its split is its time", {1.8}, 0.0},
        {"all splits after the first are 0", {1.2, 0.0, 0.0}, 0.0},
        {"plain mean", {1.5, 0.5, 0.7}, 0.6},
        {"zeros and negatives do not pull it down", {1.5, 0.4, 0.0, -0.2, 0.8}, 0.6},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TrainingCoach::averageSplit(shotsWithSplits(c.splits)), c.average, 1e-12);
    }

    // The shot's number decides which is first, not its place in the list.
    QList<ShotRow> shots = shotsWithSplits({2.0, 0.5});
    // The list now holds shot 3 with a split of 2.0 and shot 2 with 0.5. Neither is number 1, so
    // both count: 2.5 / 2 = 1.25. Skipping by place would drop the 2.0 and give 0.5.
    shots[0].number = 3; // a later shot with a long split listed first
    EXPECT_NEAR(TrainingCoach::averageSplit(shots), 1.25, 1e-12);
}

TEST(TrainingCoach, firstShotIsTheSmallestTimeWhateverTheOrder)
{
    EXPECT_EQ(TrainingCoach::firstShot({}), 0.0);
    // The splits are equal on purpose, so that only the times set below can decide the result. The
    // smallest, 2.3, is last in the list, which a method taking the first entry would miss.
    QList<ShotRow> shots = shotsWithSplits({0.4, 0.4, 0.4});
    shots[0].time = 3.1; // newest first, as a live run keeps them
    shots[1].time = 2.7;
    shots[2].time = 2.3;
    EXPECT_EQ(TrainingCoach::firstShot(shots), 2.3);
}

// ---- the analysis ----------------------------------------------------------------------------------------------

ShotRow shot(int number, double time, double split, int points, bool hit, QPointF local = {0.5, 0.5},
             const char *zone = nullptr)
{
    // Without a zone the shot gets "A" for a hit and "MISS" for a miss. A zone given by the caller
    // stands whatever the hit flag says, which lets a no-shoot zone with negative points still be
    // a hit.
    ShotRow row = test::shotRow(number, time, split, points, QString::fromUtf8(zone ? zone : hit ? "A" : "MISS"));
    // The flag comes from the parameter and not from the zone or the points, so a case can combine
    // the three freely.
    row.isHit = hit;
    // The point is a fraction of the target's width and height, with y growing downwards: 0.5 /
    // 0.5 is the middle and a y of 0.7 lies low.
    row.localPoint = local;
    return row;
}

// `count` shots 0.5 s apart starting at 1.5 s, the last `misses` of them misses; hits score 10 in the middle.
QList<ShotRow> series(int count, int misses)
{
    QList<ShotRow> shots;
    for (int index = 0; index < count; ++index) {
        const bool hit = index < count - misses;
        // For series(5, 2) the times are 1.5, 2.0, 2.5, 3.0 and 3.5 s, and the last two shots are
        // misses. The first split equals the first time and the others are 0.5 s, so a series
        // passes both the first shot and the average split limits. Cases built on it can then vary
        // the misses, score or total time alone.
        shots.append(shot(index + 1, 1.5 + 0.5 * index, index == 0 ? 1.5 : 0.5, hit ? 10 : 0, hit));
    }
    return shots;
}

// Score and total time are given apart from the shots and need not agree with them. The hit factor
// the cases expect is score / total time, so 40 points in 5.0 s make 8.00 whatever the shots say.
// The scenario name decides which stored runs are compared.
SessionRecord run(const char *id, int score, double totalTime, QList<ShotRow> shots,
                  const char *scenario = "Plate Rack 6")
{
    SessionRecord record;
    record.id = QString::fromUtf8(id);
    record.status = QStringLiteral("complete");
    record.scenarioName = QString::fromUtf8(scenario);
    record.shooterName = QStringLiteral("Strzelec");
    record.totalTime = totalTime;
    record.score = score;
    record.shots = std::move(shots);
    return record;
}

struct Texts {
    const char *polish;
    const char *english;
    // The parameter hides the member of the same name, hence the this-> before the English text.
    QString in(bool english) const { return QString::fromUtf8(english ? this->english : polish); }
};

// Stands alone when the run has no shots; the remarks on first shot, hits and splits need at least
// one.
const Texts sessionSaved{"Sesja zapisana. Wykonaj kolejną serię, aby zbudować porównanie.",
                         "Session saved. Complete another run to build a comparison."};
// A first shot at exactly 2.00 s still gets this text; 2.01 s gets the next one.
const Texts goodFirstShot{"Pierwszy strzał jest w dobrym zakresie dla tego treningu.",
                          "Your first shot is within a good range for this drill."};
const Texts slowFirstShot{
    "Pierwszy strzał jest wolny. Popracuj nad komendą startową i wejściem na cel.",
    "Your first shot is slow. Practice responding to the start signal and acquiring the target."};
// Holds up to and including an average split of 1.00 s; 1.01 s already counts as slow transitions.
const Texts evenSplits{"Splity są równe i nadają się do dalszego skracania.",
                       "Split times are consistent and can be reduced further."};
const Texts slowTransitions{
    "Przejścia między celami są wolne. Zrób serię na płynne przeniesienie wzroku i broni.",
    "Transitions between targets are slow. Practice moving your eyes and firearm smoothly."};
// Added last, when no stored run of the scenario has a higher score. An empty list qualifies too.
const Texts goodRun{"Dobra seria: wynik jest równy rekordowi albo lepszy od poprzednich zapisów.",
                    "Good run: this score matches your record or beats earlier sessions."};
// Takes the place of the change line, so the record line stays second in the comparisons.
const Texts noPrevious{"Brak poprzedniej sesji tego scenariusza do porównania.",
                       "No earlier session for this scenario to compare."};
const Texts tooFewHits{"Za mało trafień do analizy skupienia. Potrzebne są minimum 2 trafienia.",
                       "Too few hits to analyze grouping. At least 2 hits are needed."};
// Given when misses reach the threshold, even though the first shot and the splits are good.
const Texts accuracyFirst{
    "Następnie uruchom SPORT albo wolny stage punktowy i strzel serię kontrolną na dokładność.",
    "Next, run SPORT or a slow scored stage and shoot a control series for accuracy."};
// Comes before the advice on transitions when both the first shot and the splits are slow.
const Texts lowReady{"Następnie wybierz Low Ready First Shot i wykonaj 10 startów bez presji punktowej.",
                     "Next, select Low Ready First Shot and complete 10 starts without score pressure."};
const Texts transitions{"Następnie wybierz Transition Drill lub Plate Rack 6 i ćwicz przenoszenie między celami.",
                        "Next, select Transition Drill or Plate Rack 6 and practice target transitions."};
// Needs every shot a hit in these cases, and also a run time above zero and no slow first shot or
// transitions.
const Texts harder{"Zwiększ trudność: skróć limit czasu albo dodaj cel ruchomy/no-shoot.",
                   "Increase difficulty: shorten the time limit or add a moving/no-shoot target."};
// What remains when none of the other recommendations applies, a run without shots included.
const Texts repeat{"Powtórz ten sam scenariusz, aby potwierdzić wynik i porównać trend.",
                   "Repeat this scenario to confirm the result and compare trends."};

// One run against the stored list; every expectation that is set is checked in both languages.
struct CoachCase {
    const char *name;
    SessionRecord record;
    // Newest first, as the previous run is picked by its place in this list. The analysed run may
    // be in it itself.
    QList<SessionRecord> sessions;
    // An empty list here means unchecked, not that no observations are expected. A list that is
    // set has to match whole and in order, so an additional remark fails the case.
    std::vector<Texts> observations;
    // Checked from the front and only as far as given: a case may state the change line and leave
    // the record line open.
    std::vector<Texts> comparisons;
    std::optional<Texts> recommendation;
    std::optional<Texts> grouping;
    std::optional<Texts> bestShot;
    std::optional<Texts> worstShot;
    // The percentages are kept unrounded here, while the texts show whole numbers.
    std::optional<std::array<double, 4>> figures; // first shot, average split, hit percent, spread percent
};

// A case names only the members it is about, and the ones left out stay empty and go unchecked.
// Designated initializers must follow the order in which CoachCase declares its members, so a new
// member has to be set at its own place.
std::vector<CoachCase> coachCases()
{
    std::vector<CoachCase> cases;

    // Both comparison lines appear even here. With nothing stored, the run itself supplies the
    // record, and its zero time gives a hit factor of 0.00. Hit percent is 0 as well, with no
    // shots to divide by.
    cases.push_back({.name = "no shots",
                     .record = run("r1", 0, 0.0, {}),
                     .observations = {sessionSaved},
                     .comparisons = {noPrevious, {"Rekord scenariusza: 0 pkt / wsp. 0.00.",
                                                  "Scenario record: 0 pts / hit factor 0.00."}},
                     .recommendation = repeat,
                     .grouping = tooFewHits,
                     .bestShot = Texts{"Najlepszy strzał: brak danych.", "Best shot: no data."},
                     .worstShot = Texts{"Najgorszy strzał: brak danych.", "Worst shot: no data."},
                     .figures = std::array{0.0, 0.0, 0.0, 0.0}});

    // The only split belongs to the first shot and does not count, so the average is 0.0 although
    // the shot has a split of 1.5. The off-centre point checks that a lone hit gives no spread.
    cases.push_back({.name = "one hit: too few for a group, no spread",
                     .record = run("r1", 10, 1.5, {shot(1, 1.5, 1.5, 10, true, {0.2, 0.3})}),
                     .grouping = tooFewHits,
                     .figures = std::array{1.5, 0.0, 100.0, 0.0}});

    // 0.3 × 15 = 4.5 rounds up to a threshold of 5.
    cases.push_back({.name = "15 shots, 5 misses: too many",
                     .record = run("r1", 100, 10.0, series(15, 5)),
                     .observations = {goodFirstShot,
                                      {"Za dużo pudeł: 5 z 15. Zwolnij i potwierdzaj obraz przyrządów/celu.",
                                       "Too many misses: 5 of 15. Slow down and confirm your sight picture."},
                                      evenSplits, goodRun},
                     .recommendation = accuracyFirst});
    // One miss fewer than the threshold of 5 turns the remark around. 11 hits of 15 are 73.3%,
    // shown as 73%, which is not enough for the advice to raise the difficulty.
    cases.push_back({.name = "15 shots, 4 misses: stable",
                     .record = run("r1", 110, 10.0, series(15, 4)),
                     .observations = {goodFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 73% trafień.",
                                       "Hit consistency looks stable: 73% hits."},
                                      evenSplits, goodRun},
                     .recommendation = repeat});
    // 0.3 × 10 = 3, and 2 misses stay below it.
    cases.push_back({.name = "10 shots, 2 misses: threshold 3, stable",
                     .record = run("r1", 80, 6.0, series(10, 2)),
                     .observations = {goodFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 80% trafień.",
                                       "Hit consistency looks stable: 80% hits."},
                                      evenSplits, goodRun},
                     .recommendation = repeat});
    // 0.3 × 5 = 1.5 rounds up to 2, and 2 misses reach it: the threshold itself already counts as
    // too many.
    cases.push_back({.name = "5 shots, 2 misses: threshold 2, too many",
                     .record = run("r1", 30, 4.0, series(5, 2)),
                     .observations = {goodFirstShot,
                                      {"Za dużo pudeł: 2 z 5. Zwolnij i potwierdzaj obraz przyrządów/celu.",
                                       "Too many misses: 2 of 5. Slow down and confirm your sight picture."},
                                      evenSplits, goodRun},
                     .recommendation = accuracyFirst});

    // Both limits are met exactly and both still pass. The hits share one point, so the spread is
    // 0.
    cases.push_back({.name = "first shot of 2.00 s is good, average split of 1.00 s is even; 100% hits pushes on",
                     .record = run("r1", 30, 4.0,
                                   {shot(1, 2.0, 2.0, 10, true), shot(2, 3.0, 1.0, 10, true),
                                    shot(3, 4.0, 1.0, 10, true)}),
                     .observations = {goodFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 100% trafień.",
                                       "Hit consistency looks stable: 100% hits."},
                                      evenSplits, goodRun},
                     .recommendation = harder,
                     .figures = std::array{2.0, 1.0, 100.0, 0.0}});
    // Both limits are passed by 0.01 s: the first shot at 2.01, the only counted split at 1.01.
    // The older run with 25 points beats this one's 20, which keeps the good run remark out of the
    // list. Of the two weak points the first shot decides the recommendation.
    cases.push_back({.name = "slow first shot and slow transitions",
                     .record = run("r1", 20, 5.0, {shot(1, 2.01, 2.01, 10, true), shot(2, 3.02, 1.01, 10, true)}),
                     .sessions = {run("older", 25, 5.0, series(2, 0))},
                     .observations = {slowFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 100% trafień.",
                                       "Hit consistency looks stable: 100% hits."},
                                      slowTransitions},
                     .recommendation = lowReady});
    // Every shot hits, which alone would lead to the harder drill, but the average split of 1.5 s
    // is over the limit and is dealt with first.
    cases.push_back({.name = "slow transitions come before a push",
                     .record = run("r1", 20, 5.0, {shot(1, 1.0, 1.0, 10, true), shot(2, 2.5, 1.5, 10, true)}),
                     .recommendation = transitions});
    // Shots, first time and splits would all allow the harder drill; the total time of 0.0 alone
    // holds it back.
    cases.push_back({.name = "all hits but no run time: no push",
                     .record = run("r1", 20, 0.0, series(2, 0)),
                     .recommendation = repeat});

    // The run is in the stored list and must not count as its own predecessor. The other entry
    // scores 90 at a factor of 45.00, so the record line would show it if runs of another scenario
    // were let in.
    const SessionRecord only = run("r1", 40, 5.0, series(4, 0));
    cases.push_back({.name = "the only stored record of its scenario",
                     .record = only,
                     .sessions = {run("other", 90, 2.0, series(9, 0), "Bill Drill"), only},
                     .observations = {goodFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 100% trafień.",
                                       "Hit consistency looks stable: 100% hits."},
                                      evenSplits, goodRun},
                     .comparisons = {noPrevious, {"Rekord scenariusza: 40 pkt / wsp. 8.00.",
                                                  "Scenario record: 40 pts / hit factor 8.00."}}});

    // Best score 60 from one record, best hit factor 50 / 4 = 12.50 from another; the run itself is neither.
    const SessionRecord middle = run("r3", 40, 5.0, series(4, 0));
    // The previous run is r2, the next one of the scenario after the run itself: 40 - 60 = -20
    // points, and 8.00 - 6.00 = +2.00. The two halves of the record line are found separately, 60
    // from r2 and 12.50 from r1. Since 60 is above 40, the good run remark is missing.
    cases.push_back({.name = "best score and best hit factor from different records",
                     .record = middle,
                     .sessions = {middle, run("r2", 60, 10.0, series(6, 0)), run("r1", 50, 4.0, series(5, 0))},
                     .observations = {goodFirstShot,
                                      {"Kontrola trafień wygląda stabilnie: 100% trafień.",
                                       "Hit consistency looks stable: 100% hits."},
                                      evenSplits},
                     .comparisons = {{"Zmiana względem poprzedniej: -20 pkt, +2.00 wsp.",
                                      "Change from previous: -20 pts, +2.00 hit factor."},
                                     {"Rekord scenariusza: 60 pkt / wsp. 12.50.",
                                      "Scenario record: 60 pts / hit factor 12.50."}}});

    const SessionRecord same = run("r2", 40, 5.0, series(4, 0));
    // Zero carries a plus sign, in the points as in the hit factor.
    cases.push_back({.name = "a change of nothing is +0 and +0.00",
                     .record = same,
                     .sessions = {same, run("r1", 40, 5.0, series(4, 0))},
                     .comparisons = {{"Zmiana względem poprzedniej: +0 pkt, +0.00 wsp.",
                                      "Change from previous: +0 pts, +0.00 hit factor."},
                                     {"Rekord scenariusza: 40 pkt / wsp. 8.00.",
                                      "Scenario record: 40 pts / hit factor 8.00."}}});
    // 40 / 5 = 8.00 against 34 / 4 = 8.50, then against 31 / 4 = 7.75.
    cases.push_back({.name = "a hit factor drop of 0.5 is -0.50",
                     .record = same,
                     .sessions = {same, run("r1", 34, 4.0, series(4, 0))},
                     .comparisons = {{"Zmiana względem poprzedniej: +6 pkt, -0.50 wsp.",
                                      "Change from previous: +6 pts, -0.50 hit factor."}}});
    // 8.00 - 7.75 = 0.25 and 40 - 31 = 9. The steps of 0.5 and 0.25 are exact in binary, so the
    // two printed places do not hang on rounding.
    cases.push_back({.name = "a hit factor rise of 0.25 is +0.25",
                     .record = same,
                     .sessions = {same, run("r1", 31, 4.0, series(4, 0))},
                     .comparisons = {{"Zmiana względem poprzedniej: +9 pkt, +0.25 wsp.",
                                      "Change from previous: +9 pts, +0.25 hit factor."}}});

    // A live run is not in the list: the newest stored run of its scenario is its previous one.
    cases.push_back({.name = "a live run compares with the newest stored run of its scenario",
                     .record = run("live", 30, 5.0, series(3, 0)),
                     .sessions = {run("r3", 20, 5.0, series(2, 0), "Bill Drill"), run("r2", 25, 5.0, series(3, 0)),
                                  run("r1", 10, 5.0, series(3, 0))},
                     .comparisons = {{"Zmiana względem poprzedniej: +5 pkt, +1.00 wsp.",
                                      "Change from previous: +5 pts, +1.00 hit factor."},
                                     {"Rekord scenariusza: 30 pkt / wsp. 6.00.",
                                      "Scenario record: 30 pts / hit factor 6.00."}}});
    // An older stored run analysed again compares with the newest other run, never with itself.
    const SessionRecord older = run("r1", 10, 5.0, series(3, 0));
    // The newest run r2 has 25 / 5 = 5.00, the analysed one 10 / 5 = 2.00, hence -3.00 and -15
    // points. The change is measured against r2 even though r2 was stored later.
    cases.push_back({.name = "a run that is not the newest is never its own previous run",
                     .record = older,
                     .sessions = {run("r2", 25, 5.0, series(3, 0)), older},
                     .comparisons = {{"Zmiana względem poprzedniej: -15 pkt, -3.00 wsp.",
                                      "Change from previous: -15 pts, -3.00 hit factor."}}});

    // The centre is the mean of the points: (0.25 + 0.35) / 2 = 0.30 across and (0.65 + 0.75) / 2
    // = 0.70 down. Each hit lies 0.05 off in both directions, a distance of about 0.0707, shown as
    // 7%. The vertical word comes first in the tendency.
    cases.push_back({.name = "group down and to the left",
                     .record = run("r1", 20, 2.0,
                                   {shot(1, 1.0, 1.0, 10, true, {0.25, 0.65}), shot(2, 1.5, 0.5, 10, true, {0.35, 0.75})}),
                     .grouping = Texts{"Środek grupy: 30% / 70%, rozrzut 7%, tendencja: dół-lewo.",
                                       "Group center: 30% / 70%, spread 7%, tendency: down-left."}});
    // The miss at 0.9 / 0.9 is left out of the group; counted in, it would move the centre to
    // about 63% / 63%. It still counts as a shot: 2 hits of 3 give the hit percent, and its split
    // of 0.5 goes into the average. The two hits lie 0.1 from the centre, so the spread is 10%.
    cases.push_back({.name = "group in the middle",
                     .record = run("r1", 20, 2.0,
                                   {shot(1, 1.0, 1.0, 10, true, {0.4, 0.5}), shot(2, 1.5, 0.5, 10, true, {0.6, 0.5}),
                                    shot(3, 2.0, 0.5, 0, false, {0.9, 0.9})}),
                     .grouping = Texts{"Środek grupy: 50% / 50%, rozrzut 10%, tendencja: centralnie.",
                                       "Group center: 50% / 50%, spread 10%, tendency: center."},
                     .figures = std::array{1.0, 0.5, 200.0 / 3.0, 10.0}});
    // Across, the centre is exactly in the middle and adds no word, so the tendency names one
    // direction alone. Two hits on one point are still a group, with a spread of 0.
    cases.push_back({.name = "group high only",
                     .record = run("r1", 20, 2.0,
                                   {shot(1, 1.0, 1.0, 10, true, {0.5, 0.3}), shot(2, 1.5, 0.5, 10, true, {0.5, 0.3})}),
                     .grouping = Texts{"Środek grupy: 50% / 30%, rozrzut 0%, tendencja: góra.",
                                       "Group center: 50% / 30%, spread 0%, tendency: up."}});

    // Equal points: the shorter split is the better shot; the lowest points the worst, negative included.
    cases.push_back({.name = "best and worst shots",
                     .record = run("r1", 15, 3.0,
                                   {shot(1, 1.0, 1.0, 10, true, {0.5, 0.5}, "A"),
                                    shot(2, 1.4, 0.4, 10, true, {0.5, 0.5}, "A"),
                                    shot(3, 2.0, 0.6, -5, true, {0.5, 0.5}, "NS"),
                                    shot(4, 2.5, 0.5, 0, false)}),
                     .bestShot = Texts{"Najlepszy strzał: #2, A, 10 pkt.", "Best shot: #2, A, 10 pts."},
                     .worstShot = Texts{"Najgorszy strzał: #3, NS, -5 pkt.", "Worst shot: #3, NS, -5 pts."}});
    // Texts a case leaves unset are not compared, but each case still goes through the checks that
    // hold for any analysis.
    return cases;
}

TEST(TrainingCoach, analysisInBothLanguages)
{
    for (const CoachCase &c : coachCases()) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? " (en)" : " (pl)"));
            // Kept to compare with after the call, as the best and worst shots are found by
            // ordering and the caller's record must come out unchanged.
            const SessionRecord before = c.record;
            const SessionTrainingAnalysis analysis = TrainingCoach::analyze(c.record, c.sessions, english);
            EXPECT_EQ(c.record, before); // the shot ordering works on its own list

            // These two hold for every case, whatever it sets. They are assertions because the
            // comparisons are read by index below; a failure ends the test, so the cases after it
            // do not run.
            ASSERT_FALSE(analysis.observations.isEmpty());
            ASSERT_EQ(analysis.comparisons.size(), 2);
            if (!c.observations.empty()) {
                // The expected list is put together in the language of this pass and compared
                // whole, which covers the order and the number of the remarks.
                QStringList expected;
                for (const Texts &text : c.observations)
                    expected.append(text.in(english));
                EXPECT_EQ(analysis.observations, expected);
            }
            // Stops at the end of the expected lines. A case must not list more than two, since
            // the analysis is held to exactly two above.
            for (std::size_t index = 0; index < c.comparisons.size(); ++index)
                EXPECT_EQ(analysis.comparisons.at(static_cast<qsizetype>(index)), c.comparisons[index].in(english));
            if (c.recommendation)
                EXPECT_EQ(analysis.recommendation, c.recommendation->in(english));
            if (c.grouping)
                EXPECT_EQ(analysis.grouping, c.grouping->in(english));
            if (c.bestShot)
                EXPECT_EQ(analysis.bestShot, c.bestShot->in(english));
            if (c.worstShot)
                EXPECT_EQ(analysis.worstShot, c.worstShot->in(english));
            if (c.figures) {
                // The order of the array is the one given at the field. The figures do not depend
                // on the language, yet both passes check them.
                EXPECT_NEAR(analysis.firstShot, (*c.figures)[0], 1e-9);
                EXPECT_NEAR(analysis.averageSplit, (*c.figures)[1], 1e-9);
                EXPECT_NEAR(analysis.hitPercent, (*c.figures)[2], 1e-9);
                EXPECT_NEAR(analysis.spreadPercent, (*c.figures)[3], 1e-9);
            }
        }
    }
}

} // namespace
} // namespace velkor
