/*
 * Turns one run's shots and the stored runs of its scenario into ready sentences and four figures.
 * analyze first gathers the hits and works out the figures, then ranks the shots and walks the
 * stored runs for the previous one and the records, and at the end puts the texts together from
 * these values. The observations and the recommendation share the limits for slow shots and
 * missThreshold, so both judge a run alike. Zero stands for "no value" in the first shot and the
 * average split, and their observations are then left out. Nothing is kept between calls.
 */
#include "records/training_coach.h"

#include "platform/number_format.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velkor {

namespace {

// One coach text in both languages; a value placed into it goes between pieces of two texts.
struct CoachText {
    const char *polish;
    const char *english;

    // The parameter hides the member of the same name, hence this->english. The literals hold
    // Polish letters, so they are decoded as UTF-8.
    QString in(bool english) const { return QString::fromUtf8(english ? this->english : polish); }
};

namespace texts {
constexpr CoachText slowFirstShot{
    "Pierwszy strzał jest wolny. Popracuj nad komendą startową i wejściem na cel.",
    "Your first shot is slow. Practice responding to the start signal and acquiring the target."};
constexpr CoachText goodFirstShot{"Pierwszy strzał jest w dobrym zakresie dla tego treningu.",
                                  "Your first shot is within a good range for this drill."};
// Sentences with a value are cut into pieces around it, spaces and punctuation included: 9 hits of
// 10 give "Hit consistency looks stable: " + "90" + "% hits.".
constexpr CoachText stableHits{"Kontrola trafień wygląda stabilnie: ", "Hit consistency looks stable: "};
constexpr CoachText stableHitsEnd{"% trafień.", "% hits."};
constexpr CoachText tooManyMisses{"Za dużo pudeł: ", "Too many misses: "};
constexpr CoachText tooManyMissesOf{" z ", " of "};
constexpr CoachText tooManyMissesEnd{". Zwolnij i potwierdzaj obraz przyrządów/celu.",
                                     ". Slow down and confirm your sight picture."};
constexpr CoachText slowTransitions{
    "Przejścia między celami są wolne. Zrób serię na płynne przeniesienie wzroku i broni.",
    "Transitions between targets are slow. Practice moving your eyes and firearm smoothly."};
constexpr CoachText evenSplits{"Splity są równe i nadają się do dalszego skracania.",
                               "Split times are consistent and can be reduced further."};
constexpr CoachText goodRun{"Dobra seria: wynik jest równy rekordowi albo lepszy od poprzednich zapisów.",
                            "Good run: this score matches your record or beats earlier sessions."};
constexpr CoachText sessionSaved{"Sesja zapisana. Wykonaj kolejną serię, aby zbudować porównanie.",
                                 "Session saved. Complete another run to build a comparison."};
constexpr CoachText noPrevious{"Brak poprzedniej sesji tego scenariusza do porównania.",
                               "No earlier session for this scenario to compare."};
constexpr CoachText change{"Zmiana względem poprzedniej: ", "Change from previous: "};
constexpr CoachText changePoints{" pkt, ", " pts, "};
constexpr CoachText changeEnd{" wsp.", " hit factor."};
constexpr CoachText scenarioRecord{"Rekord scenariusza: ", "Scenario record: "};
constexpr CoachText scenarioRecordFactor{" pkt / wsp. ", " pts / hit factor "};
constexpr CoachText tooFewHits{"Za mało trafień do analizy skupienia. Potrzebne są minimum 2 trafienia.",
                               "Too few hits to analyze grouping. At least 2 hits are needed."};
constexpr CoachText groupCentre{"Środek grupy: ", "Group center: "};
constexpr CoachText groupSpread{", rozrzut ", ", spread "};
constexpr CoachText groupTendency{"%, tendencja: ", "%, tendency: "};
constexpr CoachText bestShot{"Najlepszy strzał: ", "Best shot: "};
constexpr CoachText worstShot{"Najgorszy strzał: ", "Worst shot: "};
constexpr CoachText noShotData{"brak danych.", "no data."};
constexpr CoachText shotPoints{" pkt.", " pts."};
// recommendationText picks from this array by index, 0 to 4, so the order here must match the rule
// numbers there.
constexpr CoachText recommendations[] = {
    {"Następnie uruchom SPORT albo wolny stage punktowy i strzel serię kontrolną na dokładność.",
     "Next, run SPORT or a slow scored stage and shoot a control series for accuracy."},
    {"Następnie wybierz Low Ready First Shot i wykonaj 10 startów bez presji punktowej.",
     "Next, select Low Ready First Shot and complete 10 starts without score pressure."},
    {"Następnie wybierz Transition Drill lub Plate Rack 6 i ćwicz przenoszenie między celami.",
     "Next, select Transition Drill or Plate Rack 6 and practice target transitions."},
    {"Zwiększ trudność: skróć limit czasu albo dodaj cel ruchomy/no-shoot.",
     "Increase difficulty: shorten the time limit or add a moving/no-shoot target."},
    {"Powtórz ten sam scenariusz, aby potwierdzić wynik i porównać trend.",
     "Repeat this scenario to confirm the result and compare trends."},
};
constexpr CoachText noData{"brak danych", "no data"};
constexpr CoachText centred{"centralnie", "center"};
constexpr CoachText left{"lewo", "left"};
constexpr CoachText right{"prawo", "right"};
constexpr CoachText up{"góra", "up"};
constexpr CoachText down{"dół", "down"};
} // namespace texts

// Slower first shots and transitions than these call for practice.
constexpr double slowFirstShotSeconds = 2.0;
constexpr double slowSplitSeconds = 1.0;
// A group centre within this band around the middle counts as central on that axis.
constexpr double middleLow = 0.42;
constexpr double middleHigh = 0.58;

// Misses from this count on are too many: 30% of the shots, but at least 2.
int missThreshold(qsizetype shots)
{
    // 10 shots give 3; 4 shots give 2, since 1.2 is below the floor. No shots also give 2, so a
    // run without shots never counts as having too many misses.
    return static_cast<int>(roundToInteger(std::max(0.3 * static_cast<double>(shots), 2.0)));
}

QPointF center(const QList<const ShotRow *> &hits)
{
    if (hits.isEmpty())
        return {};
    QPointF sum;
    for (const ShotRow *hit : hits)
        sum += hit->localPoint;
    return sum / static_cast<double>(hits.size());
}

// The largest distance of a hit from `centre`, not an average, so one stray hit can set it alone.
// A single hit lies on its own centre, hence the early 0.
double spread(const QList<const ShotRow *> &hits, QPointF centre)
{
    if (hits.size() < 2)
        return 0.0;
    double largest = 0.0;
    for (const ShotRow *hit : hits) {
        const QPointF offset = hit->localPoint - centre;
        largest = std::max(largest, std::hypot(offset.x(), offset.y()));
    }
    return largest;
}

QString direction(QPointF centre, bool english)
{
    // No hit leaves the centre at the origin, which a real group never averages to exactly.
    if (centre.x() == 0.0 && centre.y() == 0.0)
        return texts::noData.in(english);
    // y grows downwards, so a small y is up. The limits themselves count as central. A centre at
    // (0.30, 0.70) gives left and down and reads "down-left"; (0.50, 0.30) gives just "up".
    const CoachText *across = centre.x() < middleLow ? &texts::left : centre.x() > middleHigh ? &texts::right : nullptr;
    const CoachText *vertical = centre.y() < middleLow ? &texts::up : centre.y() > middleHigh ? &texts::down : nullptr;
    if (!across && !vertical)
        return texts::centred.in(english);
    if (across && vertical)
        return vertical->in(english) + u'-' + across->in(english);
    return (across ? across : vertical)->in(english);
}

QString percent(double fraction)
{
    return formatFixed(fraction * 100.0, 0) + u'%';
}

QString signedInteger(long long value)
{
    return value >= 0 ? u'+' + QString::number(value) : QString::number(value);
}

// A change that rounds to zero is written "+0.00" whichever side of zero it lies on.
QString signedDouble(double value)
{
    // The sign is taken from the rounded text, not from `value`, so that it agrees with the digits
    // shown.
    const QString text = formatFixed(value, 2);
    return text.startsWith(u'-') ? text : u'+' + text;
}

QString recommendationText(const SessionRecord &record, int misses, bool english, double hitPercent,
                           double firstShot, double averageSplit)
{
    // The first rule that holds wins, so accuracy comes before speed: 10 shots with 3 misses and a
    // first shot at 2.5 s get rule 0, not 1. Rule 3 raises the difficulty and needs more than 85%
    // hits and a hit factor above 0. When none holds, as in a run without shots, rule 4 repeats
    // the scenario.
    int rule = 4;
    if (misses >= missThreshold(record.shots.size()))
        rule = 0;
    else if (firstShot > slowFirstShotSeconds)
        rule = 1;
    else if (averageSplit > slowSplitSeconds)
        rule = 2;
    else if (hitPercent > 85.0 && record.hitFactor() > 0.0)
        rule = 3;
    return texts::recommendations[rule].in(english);
}

QString shotText(const CoachText &label, const ShotRow *shot, bool english)
{
    if (!shot)
        return label.in(english) + texts::noShotData.in(english);
    return label.in(english) + u'#' + QString::number(shot->number) + QStringLiteral(", ") + shot->zone
        + QStringLiteral(", ") + QString::number(shot->points) + texts::shotPoints.in(english);
}

} // namespace

double TrainingCoach::firstShot(const QList<ShotRow> &shots)
{
    if (shots.isEmpty())
        return 0.0;
    // The smallest time is searched for instead of taking one end of the list, so the result does
    // not depend on the order of the shots.
    double smallest = shots.front().time;
    for (const ShotRow &shot : shots)
        smallest = std::min(smallest, shot.time);
    return smallest;
}

double TrainingCoach::averageSplit(const QList<ShotRow> &shots)
{
    double sum = 0.0;
    int count = 0;
    for (const ShotRow &shot : shots) {
        // The first shot is told by its number, not by its place in the list. Splits of 0.8, 0 and
        // 1.2 after it average (0.8 + 1.2) / 2 = 1.0, as the zero adds neither to the sum nor to
        // the count.
        if (shot.number > 1 && shot.split > 0.0) {
            sum += shot.split;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

SessionTrainingAnalysis TrainingCoach::analyze(const SessionRecord &record, const QList<SessionRecord> &sessions,
                                               bool english)
{
    const QList<ShotRow> &shots = record.shots;
    // These pointers, like those in `ranked`, point into record.shots and serve only during this
    // call; the result carries finished texts and numbers.
    QList<const ShotRow *> hits;
    for (const ShotRow &shot : shots) {
        if (shot.isHit)
            hits.append(&shot);
    }
    const qsizetype shotCount = shots.size();
    const int misses = static_cast<int>(shotCount - hits.size());

    SessionTrainingAnalysis analysis;
    analysis.hitPercent =
        shotCount > 0 ? static_cast<double>(hits.size()) / static_cast<double>(shotCount) * 100.0 : 0.0;
    analysis.firstShot = firstShot(shots);
    analysis.averageSplit = averageSplit(shots);
    const QPointF centre = center(hits);
    const double groupSpread = spread(hits, centre);
    analysis.spreadPercent = groupSpread * 100.0;

    // Best first: most points, then the shortest split. Sorted as pointers, so the record's own order stays.
    std::vector<const ShotRow *> ranked;
    ranked.reserve(static_cast<std::size_t>(shotCount));
    for (const ShotRow &shot : shots)
        ranked.push_back(&shot);
    // Full ties keep the record's order, so the earlier one in the list ranks better. 10 points
    // with split 0.8 come before 10 with 1.1, and both before 5 points. A lone shot is best and
    // worst at once.
    std::stable_sort(ranked.begin(), ranked.end(), [](const ShotRow *a, const ShotRow *b) {
        return a->points != b->points ? a->points > b->points : a->split < b->split;
    });

    // The record itself may be in the list (the newest stored run) or not (a live run); it is never its own
    // previous run.
    const auto isTheRecord = [&record](const SessionRecord &other) {
        // Without an id the whole records are compared, since two records that both lack an id
        // would otherwise pass for the same run.
        return record.id.isEmpty() ? other == record : other.id == record.id;
    };
    const SessionRecord *previous = nullptr;
    // The records start from this run, so a live run that is not in the list counts too. Best
    // score and best hit factor are sought apart and may come from different runs.
    int bestScore = record.score;
    double bestHitFactor = record.hitFactor();
    for (const SessionRecord &other : sessions) {
        if (other.scenarioName != record.scenarioName)
            continue;
        bestScore = std::max(bestScore, other.score);
        bestHitFactor = std::max(bestHitFactor, other.hitFactor());
        // The list is newest first, so the first match is the previous run; the loop still goes on
        // for the records.
        if (!previous && !isTheRecord(other))
            previous = &other;
    }

    // Exactly 2.0 s is still good; 0, as without shots, adds no text.
    if (analysis.firstShot > slowFirstShotSeconds)
        analysis.observations.append(texts::slowFirstShot.in(english));
    else if (analysis.firstShot > 0.0)
        analysis.observations.append(texts::goodFirstShot.in(english));
    if (misses >= missThreshold(shotCount)) {
        analysis.observations.append(texts::tooManyMisses.in(english) + QString::number(misses)
                                     + texts::tooManyMissesOf.in(english) + QString::number(shotCount)
                                     + texts::tooManyMissesEnd.in(english));
    } else if (shotCount > 0) {
        analysis.observations.append(texts::stableHits.in(english) + formatFixed(analysis.hitPercent, 0)
                                     + texts::stableHitsEnd.in(english));
    }
    if (analysis.averageSplit > slowSplitSeconds)
        analysis.observations.append(texts::slowTransitions.in(english));
    else if (analysis.averageSplit > 0.0)
        analysis.observations.append(texts::evenSplits.in(english));
    // bestScore is never below this run's score, so this holds just when no stored run of the
    // scenario beats it, which includes a scenario's first run.
    if (shotCount > 0 && record.score >= bestScore)
        analysis.observations.append(texts::goodRun.in(english));
    // A run with shots has its hit or miss text by now, so this fallback serves the run without
    // shots and keeps the list from being empty.
    if (analysis.observations.isEmpty())
        analysis.observations.append(texts::sessionSaved.in(english));

    if (previous) {
        // Widening before the subtraction keeps the difference of two ints from overflowing. 45
        // points after 50 and a hit factor of 5.20 after 5.00 read "-5 pts, +0.20 hit factor.".
        analysis.comparisons.append(texts::change.in(english)
                                    + signedInteger(static_cast<long long>(record.score) - previous->score)
                                    + texts::changePoints.in(english)
                                    + signedDouble(record.hitFactor() - previous->hitFactor())
                                    + texts::changeEnd.in(english));
    } else {
        analysis.comparisons.append(texts::noPrevious.in(english));
    }
    analysis.comparisons.append(texts::scenarioRecord.in(english) + QString::number(bestScore)
                                + texts::scenarioRecordFactor.in(english) + formatFixed(bestHitFactor, 2) + u'.');

    analysis.recommendation = recommendationText(record, misses, english, analysis.hitPercent, analysis.firstShot,
                                                 analysis.averageSplit);

    if (hits.size() < 2) {
        analysis.grouping = texts::tooFewHits.in(english);
    } else {
        // Hits centred on (0.50, 0.30) with the farthest 0.12 away give "Group center: 50% / 30%,
        // spread 12%, tendency: up.".
        analysis.grouping = texts::groupCentre.in(english) + percent(centre.x()) + QStringLiteral(" / ")
            + percent(centre.y()) + texts::groupSpread.in(english) + formatFixed(groupSpread * 100.0, 0)
            + texts::groupTendency.in(english) + direction(centre, english) + u'.';
    }
    analysis.bestShot = shotText(texts::bestShot, ranked.empty() ? nullptr : ranked.front(), english);
    analysis.worstShot = shotText(texts::worstShot, ranked.empty() ? nullptr : ranked.back(), english);
    return analysis;
}

} // namespace velkor
