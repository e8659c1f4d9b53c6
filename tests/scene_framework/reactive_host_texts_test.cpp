/*
 * Pins down the wording that the host of a reactive scene shows by calling its text functions with
 * plain facts and comparing the results with literal strings. The status rows start from a running
 * series, change the few facts that matter and state the two lines and the completion flag that
 * must come out. Several rows set competing facts on purpose, so the table fixes the order of the
 * rules and not just their texts. The other tests do the same for the START label, the start
 * status and the texts on a shot card.
 */
#include "scene_framework/reactive_host_texts.h"

#include "l10n/app_localizations.h"
#include "scene_framework/arena_shot.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The name is used only to label a failing row. In these rows a null catalogue goes with Polish
// text and the English catalogue with English text.
struct StatusRow {
    const char *name;
    ReactiveStatusFacts facts;
    const AppLocalizations *catalogue;
    QString first;
    QString second;
    bool complete;
};

// The common baseline sets only the scoring mode, so each row leans on the defaults of the other
// facts. A row that needs the lead-in has to switch leadInOver off, for example.
ReactiveStatusFacts running()
{
    ReactiveStatusFacts facts;
    facts.scoringMode = QStringLiteral("hit");
    return facts;
}

// Every call starts from a fresh baseline, so no row can influence another. The change must take
// the facts by reference: a lambda taking them by value would compile and leave the baseline as it
// was.
template <class Change>
ReactiveStatusFacts with(Change change)
{
    ReactiveStatusFacts facts = running();
    change(facts);
    return facts;
}

TEST(ReactiveStatusLines, firstApplyingRuleWinsOnEachLine)
{
    const AppLocalizations *pl = nullptr;
    const AppLocalizations *en = &AppLocalizations::english();
    // The first row puts this text in as the start message and expects it back unchanged as the
    // second line.
    const QString failure = TimerStartController::failureText();
    const std::vector<StatusRow> rows = {
        {"failed start outranks everything",
         with([&](auto &f) { f.startMessage = failure; f.phase = TimerStartPhase::error; f.awaitSignal = true; }), pl,
         QStringLiteral("SPRAWDŹ DŹWIĘK"), failure, false},
        {"voice phase", with([](auto &f) { f.phase = TimerStartPhase::voice; f.awaitSignal = true; }), pl,
         QStringLiteral("STRZELEC GOTÓW?"), QStringLiteral("Czas serii ruszy wraz z sygnałem timera"), false},
        {"waiting phase", with([](auto &f) { f.phase = TimerStartPhase::waiting; f.awaitSignal = true; }), pl,
         QStringLiteral("OCZEKIWANIE NA SYGNAŁ"), QStringLiteral("Czas serii ruszy wraz z sygnałem timera"), false},
        {"signalling phase", with([](auto &f) { f.phase = TimerStartPhase::signaling; }), pl, QStringLiteral("START"),
         QStringLiteral("Klikaj w cele"), false},
        {"awaiting START", with([](auto &f) { f.awaitSignal = true; f.paused = true; }), pl,
         QStringLiteral("GOTOWY DO STARTU"), QStringLiteral("Czas serii ruszy wraz z sygnałem timera"), false},
        {"paused outranks the lead-in", with([](auto &f) { f.paused = true; f.leadInOver = false; }), pl,
         QStringLiteral("PAUZA"), QStringLiteral("Klikaj w cele"), false},
        {"lead-in of the demonstration", with([](auto &f) { f.leadInOver = false; f.demonstration = true; }), pl,
         QStringLiteral("PRZYGOTUJ SIĘ"), QStringLiteral("Obserwuj ruch celów lub rozpocznij własną serię"), false},
        {"complete, Polish",
         with([](auto &f) { f.complete = true; f.elapsed = 7.456; f.accuracy = 66.6; f.statusLine = QStringLiteral("X"); }),
         pl, QStringLiteral("SERIA UKOŃCZONA"), QStringLiteral("7.46 s  •  67% celności"), true},
        {"complete, English", with([](auto &f) { f.complete = true; f.elapsed = 12; f.accuracy = 100; }), en,
         QStringLiteral("SERIES COMPLETE"), QStringLiteral("12.00 s  •  100% accuracy"), true},
        {"lost to an opponent, Polish",
         with([](auto &f) { f.complete = true; f.elapsed = 9.2; f.accuracy = 9; f.outcome = QStringLiteral("reached_player"); }),
         pl, QStringLiteral("PRZEGRANA — przeciwnik dotarł do gracza"), QStringLiteral("9.20 s  •  9% celności"), true},
        {"lost to an opponent, English",
         with([](auto &f) { f.complete = true; f.elapsed = 9.2; f.accuracy = 9; f.outcome = QStringLiteral("reached_player"); }),
         en, QStringLiteral("LOSS — an opponent reached the player"), QStringLiteral("9.20 s  •  9% accuracy"), true},
        {"a duel lost", with([](auto &f) { f.complete = true; f.outcome = QStringLiteral("duel_loss"); }), en,
         QStringLiteral("LOSS — the opponent finished first"), QStringLiteral("0.00 s  •  0% accuracy"), true},
        {"a time limit completes the series",
         with([](auto &f) { f.complete = true; f.outcome = QStringLiteral("time_limit"); }), en,
         QStringLiteral("SERIES COMPLETE"), QStringLiteral("0.00 s  •  0% accuracy"), true},
        {"a won walk completes the series",
         with([](auto &f) { f.complete = true; f.outcome = QStringLiteral("survived"); }), pl,
         QStringLiteral("SERIA UKOŃCZONA"), QStringLiteral("0.00 s  •  0% celności"), true},
        {"demonstration", with([](auto &f) { f.demonstration = true; f.hintLine = QStringLiteral("H"); }), pl,
         QStringLiteral("POKAZ AUTOMATYCZNY"), QStringLiteral("Obserwuj ruch celów lub rozpocznij własną serię"), false},
        {"the scene's own lines", with([](auto &f) {
             // Lines supplied by the scene replace only the last fallbacks. The row "complete,
             // Polish" also carries a status line and "demonstration" a hint line, and neither of
             // those is shown.
             f.statusLine = QStringLiteral("RUNDA 2/5");
             f.hintLine = QStringLiteral("Trafiaj tylko zielone");
         }),
         pl, QStringLiteral("RUNDA 2/5"), QStringLiteral("Trafiaj tylko zielone"), false},
        {"rings", with([](auto &f) { f.scoringMode = QStringLiteral("rings"); f.laserReady = true; }), pl,
         QStringLiteral("ODDAJ 10 STRZAŁÓW"), QStringLiteral("Klikaj w cele lub użyj skalibrowanego lasera"), false},
        {"clays", with([](auto &f) { f.scoringMode = QStringLiteral("clays"); }), pl,
         QStringLiteral("TRAFIAJ RZUTKI W LOCIE"), QStringLiteral("Klikaj w cele"), false},
        {"decision", with([](auto &f) { f.scoringMode = QStringLiteral("decision"); }), pl,
         QStringLiteral("PRZECIWNIK +5 • PIESI −10"), QStringLiteral("Klikaj w cele"), false},
        {"survival", with([](auto &f) { f.scoringMode = QStringLiteral("survival"); }), pl,
         QStringLiteral("PRZECIWNIK +5 • PIESI −10"), QStringLiteral("Klikaj w cele"), false},
        {"hits, English with the laser", with([](auto &f) { f.laserReady = true; }), en,
         QStringLiteral("HIT ALL TARGETS"), QStringLiteral("Click targets or use the calibrated laser"), false},
    };
    for (const StatusRow &row : rows) {
        SCOPED_TRACE(row.name);
        const ReactiveStatusLines lines = reactiveStatusLines(row.catalogue, row.facts);
        // These are EXPECT checks, so one bad row reports all its differences and the rows after
        // it still run.
        EXPECT_EQ(lines.first, row.first);
        EXPECT_EQ(lines.second, row.second);
        EXPECT_EQ(lines.complete, row.complete);
    }
}

// A true first argument outranks the rest and gives PONÓW START. Otherwise either of the other two
// is enough for START SERII, and NOWA SERIA is left for when all three are false.
TEST(ReactiveStatusLines, startLabelFollowsTheSequenceThenTheRun)
{
    EXPECT_EQ(reactiveStartLiteral(true, false, true), QStringLiteral("PONÓW START"));
    EXPECT_EQ(reactiveStartLiteral(false, true, false), QStringLiteral("START SERII"));
    EXPECT_EQ(reactiveStartLiteral(false, false, true), QStringLiteral("START SERII"));
    EXPECT_EQ(reactiveStartLiteral(false, false, false), QStringLiteral("NOWA SERIA"));
    // A phase in progress decides the text before the flags do. After an error the status falls
    // back to the ready text, and a running series has no start status at all, hence the empty
    // string.
    EXPECT_EQ(reactiveStartStatus(nullptr, TimerStartPhase::waiting, true, true), QStringLiteral("OCZEKIWANIE NA SYGNAŁ"));
    EXPECT_EQ(reactiveStartStatus(nullptr, TimerStartPhase::error, false, true), QStringLiteral("GOTOWY DO STARTU"));
    EXPECT_EQ(reactiveStartStatus(nullptr, TimerStartPhase::running, false, false), QString());
}

TEST(ShotCardTexts, tagColourAndTimingOfEveryKindOfShot)
{
    struct Row {
        const char *name;
        ArenaShot shot;
        QString number, tag;
        bool amber;
        QString timing;
    };
    // Designated initialisers must keep the order in which ArenaShot declares its members, which
    // is why noShoot stands before number. Members left out keep their defaults: without a target
    // the tag is MISS, and the first shot, given no split, reads START. Targets count from zero,
    // so target 2 is shown as CEL 3. A no-shoot figure outranks its target number: target 4 does
    // not read CEL 5.
    const std::vector<Row> rows = {
        {"first shot, a hit", {.number = 1, .time = 1.204, .target = 2}, QStringLiteral("#1"), QStringLiteral("CEL 3"),
         false, QStringLiteral("1.20 s  /  START")},
        {"a miss", {.number = 2, .time = 1.9, .split = 0.696}, QStringLiteral("#2"), QStringLiteral("MISS"), true,
         QStringLiteral("1.90 s  /  +0.70")},
        {"a no-shoot figure struck", {.noShoot = true, .number = 12, .time = 10.5, .split = 0.25, .target = 4},
         QStringLiteral("#12"), QStringLiteral("NO-SHOOT −10"), true, QStringLiteral("10.50 s  /  +0.25")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ShotCardTexts texts = shotCardTexts(row.shot);
        EXPECT_EQ(texts.number, row.number);
        EXPECT_EQ(texts.tag, row.tag);
        EXPECT_EQ(texts.amber, row.amber);
        EXPECT_EQ(texts.timing, row.timing);
    }
}

} // namespace
} // namespace velkor
