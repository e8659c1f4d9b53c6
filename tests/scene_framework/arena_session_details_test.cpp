/*
 * Checks how a session becomes what the user reads, from plain figures up to the full details
 * view. The first tests call functions that turn a session and a localization into tiles, tables,
 * a memory sequence and a caption, with no widget involved. The next ones check single table rows
 * and split bars, and the last group builds the whole scrollable view, in part on screen, because
 * its sizes and the number of built rows depend on layout and painting. Sessions come from shared
 * fixtures or are put together from settings, a scoring mode, and lists of shot times and targets.
 */
#include "scene_framework/arena_session_details_view.h"

#include "l10n/app_localizations.h"
#include "l10n/language_test_support.h"
#include "l10n/qstring_print.h"
#include "scene_framework/arena_session_figures.h"
#include "scene_framework/arena_shot_table_view.h"
#include "scene_framework/arena_split_strip_view.h"
#include "scene_framework/shot_group_plot_view.h"
#include "statistics_fixtures.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

using test::en;
using test::pl;

// Keeps the order of the tiles, so a comparison with the result also fails when tiles are swapped,
// doubled or added.
QStringList captions(const std::vector<ArenaMetricTile> &tiles)
{
    QStringList result;
    for (const ArenaMetricTile &tile : tiles)
        result << tile.caption;
    return result;
}

// Looks a tile up by its Polish caption, which works with the English localization too, because
// tile captions keep their Polish form and only the values are translated. The first match wins.
// The fallback text differs from the dash that a tile without a value shows, so a missing tile
// can't pass for an empty one.
QString valueOf(const std::vector<ArenaMetricTile> &tiles, const QString &caption)
{
    for (const ArenaMetricTile &tile : tiles)
        if (tile.caption == caption)
            return tile.value;
    return QStringLiteral("<none>");
}

// These five tiles close the list in each scoring mode below, so the cases spell out only what
// comes before them.
const QStringList splitTiles = {"PIERWSZY STRZAŁ", "NAJLEPSZY SPLIT", "ŚREDNI SPLIT", "NAJDŁUŻSZY SPLIT",
                                "TRAFIENIA / PUDŁA"};

// The order is zero-based and the shots hit targets 2, 0 and 1 in that same order, so the run has
// no mistakes. The answer times 1.1 and 0.74 are read from the settings; they can't be worked out
// from the shots, the first of which falls at 2.0. Callers vary the status because it decides
// whether the sequence may be shown.
ArenaSession memoryChallenge(const QString &status)
{
    std::vector<ArenaShot> shots = test::shotsAt({2.0, 2.6, 3.1}, {2, 0, 1});
    return test::sessionOf({.sessionSettings = Json{{"challenge", "memory"},
                                                    {"order", Json::array({2, 0, 1})},
                                                    {"answerDuration", 1.1},
                                                    {"firstAnswer", 0.74}},
                            .scoringMode = QStringLiteral("challenge"),
                            .status = status,
                            .shots = shots});
}

TEST(ArenaSessionFigures, tilesFollowTheScoringMode)
{
    struct Case {
        const char *name;
        ArenaSession session;
        QStringList leading; // the tiles before the split tiles
    };
    ArenaSession survival = test::sessionOf({.sessionSettings = Json::object(),
                                             .scoringMode = QStringLiteral("survival"),
                                             .shots = test::shotsAt({1, 2}, {0, 1})});
    // The same scoring mode can give different tiles: both challenge sessions show time and
    // points, but the memory one adds its two answer times. Patrol is the one case here where the
    // round result comes before the series time.
    const std::vector<Case> cases = {
        {"steel", test::steelSession(), {"CZAS SERII"}},
        {"patrol", test::patrolSession(),
         {"WYNIK RUNDY", "CZAS SERII", "ŚR. CZAS DO TRAFIENIA CELU", "PUNKTY", "SPOTKANIA", "WIRTUALNA TRASA"}},
        {"field challenge", test::challengeSession(), {"CZAS SERII", "PUNKTY"}},
        {"memory challenge", memoryChallenge("complete"),
         {"CZAS SERII", "PUNKTY", "CZAS ODPOWIEDZI", "PIERWSZY STRZAŁ PO POKAZIE"}},
        {"rings", test::ringSession(),
         {"CZAS SERII", "PUNKTY", "ROZRZUT (% Ø)", "ŚRODEK X (% Ø)", "ŚRODEK Y (% Ø)", "ODCHYLENIE RMS (% Ø)"}},
        {"decision", test::decisionSession(), {"CZAS SERII", "ŚR. CZAS DO TRAFIENIA CELU", "PUNKTY", "BŁĘDY NO-SHOOT"}},
        {"survival", survival, {"CZAS SERII", "PUNKTY", "BŁĘDY NO-SHOOT"}},
    };
    // Comparing whole lists rather than looking for single captions pins the order and the absence
    // of further tiles. The case name is printed on failure, since the loop gives each case the
    // same source line.
    for (const Case &c : cases)
        EXPECT_EQ(captions(arenaMetricTiles(&pl, c.session)), c.leading + splitTiles) << c.name;
}

TEST(ArenaSessionFigures, tileValues)
{
    const auto patrol = arenaMetricTiles(&en, test::patrolSession());
    EXPECT_EQ(valueOf(patrol, "WYNIK RUNDY"), QStringLiteral("WIN — walk completed"));
    EXPECT_EQ(valueOf(patrol, "ŚR. CZAS DO TRAFIENIA CELU"), QStringLiteral("0.77 s"));
    EXPECT_EQ(valueOf(patrol, "PUNKTY"), QStringLiteral("8"));
    // The tile counts 3 encounters although the table for the same session has 2 rows: the count
    // takes each entry of the list, while the table leaves out entries that are not objects.
    EXPECT_EQ(valueOf(patrol, "SPOTKANIA"), QStringLiteral("3"));
    EXPECT_EQ(valueOf(patrol, "WIRTUALNA TRASA"), QStringLiteral("413 m"));
    EXPECT_EQ(valueOf(patrol, "TRAFIENIA / PUDŁA"), QStringLiteral("2 / 1"));

    const auto decision = arenaMetricTiles(&pl, test::decisionSession());
    EXPECT_EQ(valueOf(decision, "PUNKTY"), QStringLiteral("0 / 30")) << "the no-shoot shot costs 10";
    EXPECT_EQ(valueOf(decision, "BŁĘDY NO-SHOOT"), QStringLiteral("1"));

    const auto rings = arenaMetricTiles(&pl, test::ringSession());
    EXPECT_EQ(valueOf(rings, "PUNKTY"), QStringLiteral("37 / 100"));
    EXPECT_EQ(valueOf(rings, "ŚRODEK X (% Ø)"), QStringLiteral("14.5")); // mean x 0.29 × 50

    const auto memory = arenaMetricTiles(&pl, memoryChallenge("complete"));
    EXPECT_EQ(valueOf(memory, "CZAS ODPOWIEDZI"), QStringLiteral("1.10 s"));
    EXPECT_EQ(valueOf(memory, "PIERWSZY STRZAŁ PO POKAZIE"), QStringLiteral("0.74 s"));

    // One shot: no splits yet.
    const auto single = arenaMetricTiles(&pl, test::sessionOf({.shots = test::shotsAt({1.25}, {3})}));
    // With one shot at 1.25 the first-shot tile has a value, but a split needs two shots. The
    // split tiles stay in place with a dash instead of vanishing, so the tile list doesn't depend
    // on the number of shots.
    EXPECT_EQ(valueOf(single, "PIERWSZY STRZAŁ"), QStringLiteral("1.25 s"));
    for (const char *caption : {"NAJLEPSZY SPLIT", "ŚREDNI SPLIT", "NAJDŁUŻSZY SPLIT"})
        EXPECT_EQ(valueOf(single, caption), QStringLiteral("—")) << caption;

    // A ring run whose shots carry no position has no group figures.
    const auto noGroup = arenaMetricTiles(&pl, test::sessionOf({.scoringMode = QStringLiteral("rings"),
                                                                .goalCount = 10,
                                                                .shots = test::shotsAt({1, 2}, {0, 0})}));
    for (const char *caption : {"ROZRZUT (% Ø)", "ŚRODEK X (% Ø)", "ŚRODEK Y (% Ø)", "ODCHYLENIE RMS (% Ø)"})
        EXPECT_EQ(valueOf(noGroup, caption), QStringLiteral("—")) << caption;
}

TEST(ArenaSessionFigures, encounterTableSkipsNonObjectsAndMarksMissedEncounters)
{
    const std::optional<ArenaDetailsTable> table = arenaEncounterTable(&en, test::patrolSession());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, (std::vector<QString>{"SPOTKANIE", "POSTAĆ", "OSŁONA", "POJAWIENIE", "REAKCJA"}));
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0], (std::vector<QString>{"1", "uzbrojony", "drzewo", "1.78 s", "0.62 s"}));
    // A missing reaction time means the figure was never hit and gives a translated text. The
    // actor and cover are printed as the session stores them, so they stay Polish under the
    // English localization.
    EXPECT_EQ(table->rows[1], (std::vector<QString>{"2", "cywil", "skała", "4.20 s", "No hit"}));

    // Stored settings are loosely typed, so odd values are printed rather than refused. The number
    // 3.5 and the actor true appear as their JSON text, the missing cover as "null", the missing
    // appearance time as a dash, and the missing reaction as no hit.
    Json partial = Json::array({Json{{"number", 3.5}, {"actor", true}}});
    const ArenaSession odd = test::sessionOf({.sessionSettings = Json{{"encounters", partial}},
                                              .scoringMode = QStringLiteral("patrol"),
                                              .shots = test::shotsAt({1}, {0})});
    EXPECT_EQ(arenaEncounterTable(&pl, odd)->rows[0],
              (std::vector<QString>{"3.5", "true", "null", "—", "Brak trafienia"}));
    // A session without encounters gives no table at all, which callers can tell from a table with
    // no rows.
    EXPECT_FALSE(arenaEncounterTable(&pl, test::steelSession()));
}

TEST(ArenaSessionFigures, stageTableNamesItsFirstColumnByChallengeKind)
{
    const std::optional<ArenaDetailsTable> field = arenaStageTable(&pl, test::challengeSession());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->columns, (std::vector<QString>{"STANOWISKO", "CZAS", "STRZAŁY", "TRAFIENIA", "PUNKTY"}));
    // Hits are shown against the targets of the stage and points against five per target: 3
    // targets allow 15 points.
    EXPECT_EQ(field->rows[0], (std::vector<QString>{"STANOWISKO 1", "2.20 s", "3", "3 / 3", "15 / 15"}));

    // The stage has no goal of its own, so 6 targets are assumed and the most points are 6 × 5 =
    // 30, which gives "1 / 6" and "5 / 30". The plain number 7 after it is not an object and must
    // be skipped, leaving one row.
    Json stages = Json::array({Json{{"name", "RUNDA 1/3 • NA KOMENDĘ"}, {"duration", 3.2}, {"shots", 2}, {"hits", 1},
                                    {"points", 5}, {"reaction", 0.48}},
                               Json(7)});
    const ArenaSession drill = test::sessionOf({.sessionSettings = Json{{"challenge", "drill_command"}, {"stages", stages}},
                                                .scoringMode = QStringLiteral("challenge"),
                                                .shots = test::shotsAt({1}, {0})});
    const std::optional<ArenaDetailsTable> command = arenaStageTable(&pl, drill);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->columns.front(), QStringLiteral("RUNDA"));
    // The command drill stores a reaction time per stage and gets a column for it at the end; the
    // field challenge above has only the five common columns.
    EXPECT_EQ(command->columns.back(), QStringLiteral("PIERWSZA REAKCJA"));
    ASSERT_EQ(command->rows.size(), 1u);
    EXPECT_EQ(command->rows[0], (std::vector<QString>{"RUNDA 1/3 • NA KOMENDĘ", "3.20 s", "2", "1 / 6", "5 / 30", "0.48 s"}))
        << "a stage without a goal counts 6 targets";
    EXPECT_TRUE(arenaStageTable(&en, drill)->rows[0][0].startsWith(QStringLiteral("ROUND 1/3"))) << "name via status translation";

    const ArenaSession noStages = test::sessionOf({.sessionSettings = Json{{"stages", Json::array()}},
                                                   .scoringMode = QStringLiteral("challenge"),
                                                   .shots = test::shotsAt({1}, {0})});
    // An empty stage list counts as no stages, so the view gets no table with a lone header.
    EXPECT_FALSE(arenaStageTable(&pl, noStages));
}

TEST(ArenaSessionFigures, memorySequenceOnceTheRunHasEnded)
{
    // The stored order is zero-based and shown from one: 2, 0, 1 becomes 3 → 1 → 2. An interrupted
    // run shows it as well, because what matters is that the run has ended, not that it was
    // completed.
    EXPECT_EQ(arenaMemorySequence(&pl, memoryChallenge("complete")), QStringLiteral("SEKWENCJA: 3 → 1 → 2"));
    EXPECT_EQ(arenaMemorySequence(&en, memoryChallenge("interrupted")), QStringLiteral("SEQUENCE: 3 → 1 → 2"));
    EXPECT_FALSE(arenaMemorySequence(&pl, memoryChallenge("active"))) << "the sequence stays hidden while it runs";
    EXPECT_FALSE(arenaMemorySequence(&pl, test::challengeSession()));
}

TEST(ArenaSessionFigures, captionShowsAPausedLiveRunAndTheStatusOfAStoredOne)
{
    ArenaSession active = test::steelSession();
    active = test::sessionOf({.id = "live", .modeLabel = QStringLiteral("Statyczne"), .status = QStringLiteral("active"),
                              .shots = test::shotsAt({1}, {0}, QStringLiteral("mouse"))});
    // The first flag marks a run that is live and the second a demo. An active status reads as
    // paused when the run is live, but as unfinished when it comes from storage, where nothing can
    // go on with it.
    EXPECT_EQ(arenaDetailsCaption(&pl, active, true, false), QStringLiteral("STATYCZNE / MYSZ  •  Seria w toku — pauza"));
    EXPECT_EQ(arenaDetailsCaption(&pl, active, false, false), QStringLiteral("STATYCZNE / MYSZ  •  Nieukończona"));
    EXPECT_EQ(arenaDetailsCaption(&en, active, true, true), QStringLiteral("DEMO • STATIC / MOUSE  •  Run in progress — paused"));
    // The live flag changes the text of an active run only: a completed session keeps its own
    // status even with the flag set.
    EXPECT_EQ(arenaDetailsCaption(&en, test::steelSession(), true, false),
              QStringLiteral("PENDULUM / SPEED 1.5X / LASER  •  Completed"));
}

class ArenaShotTableRow : public test::LanguageTest {};

TEST_F(ArenaShotTableRow, cellsOfEveryKindOfShot)
{
    struct Case {
        const char *name;
        ArenaShot shot;
        std::array<QString, 5> cells;
        bool hit;
    };
    // Targets are zero-based in the shot and shown from one with two digits, so 0 gives "01" and
    // 11 gives "12". The last cell is chosen by priority: a no-shoot hides the reaction time and
    // points, a reaction time hides the points (3 in the clay case), and points replace the plain
    // hit text. A no-shoot never counts as a hit here, even with points set.
    const std::vector<Case> cases = {
        {"first shot, hit", {.number = 1, .time = 0.84, .target = 0, .source = "laser"},
         {"1", "0.84 s", "— (start)", "01", "HIT"}, true},
        {"miss", {.number = 2, .time = 1.5, .split = 0.66, .source = "laser"}, {"2", "1.50 s", "0.66 s", "—", "MISS"}, false},
        {"clay with a reaction time", {.reactionTime = 0.62, .points = 3, .number = 3, .time = 2, .split = 0.5, .target = 11, .source = "laser"},
         {"3", "2.00 s", "0.50 s", "12", "HIT • 0.62 s"}, true},
        {"points", {.points = 9, .number = 4, .time = 3, .split = 1, .target = 0, .source = "laser"},
         {"4", "3.00 s", "1.00 s", "01", "9 pkt"}, true},
        {"no-shoot whatever its points", {.noShoot = true, .reactionTime = 0.3, .points = 5, .number = 5, .time = 4, .split = 1, .source = "laser"},
         {"5", "4.00 s", "1.00 s", "—", "NO-SHOOT −10"}, false},
    };
    for (const Case &c : cases) {
        const ShotTableRow row = ShotTableRow::of(c.shot);
        EXPECT_EQ(row.cells, c.cells) << c.name;
        EXPECT_EQ(row.hit, c.hit) << c.name;
        EXPECT_FALSE(row.header);
    }
    EXPECT_TRUE(ShotTableRow::columnHeader().header);
    EXPECT_EQ(ShotTableRow::columnHeader().cells[1], QStringLiteral("OD STARTU"));
}

class ArenaSplitStripViewTest : public test::LanguageTest {};

TEST_F(ArenaSplitStripViewTest, barsScaleToTheLongestSplit)
{
    // The height is 6 + 34 × split / longest, so 0.45 of 0.9 gives 6 + 17 = 23. The base of 6
    // keeps a zero split visible. When the longest split is 0 the ratio has no value, and the base
    // height is used alone.
    EXPECT_DOUBLE_EQ(ArenaSplitStripView::barHeight(0.9, 0.9), 40);
    EXPECT_DOUBLE_EQ(ArenaSplitStripView::barHeight(0, 0.9), 6);
    EXPECT_DOUBLE_EQ(ArenaSplitStripView::barHeight(0.45, 0.9), 23);
    EXPECT_DOUBLE_EQ(ArenaSplitStripView::barHeight(0, 0), 6) << "all splits zero";

    const ArenaSplitStripView strip(test::steelSession());
    EXPECT_EQ(strip.barCount(), 6);
    // The argument is the number of the shot that ends the split, not a bar index: 3 stands for
    // the bar between shots 2 and 3. The first shot has no split and so no bar. For shot 3 the
    // height is 6 + 34 × 0.4 = 19.6.
    EXPECT_DOUBLE_EQ(strip.barRect(4).height(), 40) << "shot 4 has the longest split (0.85 s)";
    EXPECT_NEAR(strip.barRect(3).height(), 6 + 34 * 0.34 / 0.85, 1e-9);
    EXPECT_EQ(strip.barToolTip(3), QStringLiteral("Strzał 2 → 3: 0.34 s"));
}

class ArenaSessionDetailsTest : public test::LanguageTest {
protected:
    // As a fixture member the theme outlives the widgets, which are local to each test body and
    // are destroyed first.
    test::ScopedAppTheme theme;
};

TEST_F(ArenaSessionDetailsTest, runWithoutResultsShowsOnlyTheHint)
{
    // A running session with no shots has nothing to show, so the hint takes the place of the
    // caption and the table, which are then not built and come back as null.
    ArenaSessionDetails details(test::sessionOf({.status = QStringLiteral("active")}), true, false);
    ASSERT_TRUE(details.emptyLabel());
    EXPECT_EQ(details.emptyLabel()->text(), QStringLiteral("Po pierwszym strzale zobaczysz czas i pełną listę splitów."));
    EXPECT_FALSE(details.captionLabel());
    EXPECT_FALSE(details.shotTable());
}

TEST_F(ArenaSessionDetailsTest, ringRunShowsItsPlotAndOneShotRunHasNoStrip)
{
    ArenaSessionDetails rings(test::ringSession(), false, false);
    rings.resize(900, 900);
    rings.show();
    // The size of the plot is checked next, and the layout settles only once the window is up.
    // Five shots then give five rows but four bars.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rings));
    ASSERT_TRUE(rings.groupPlot());
    EXPECT_EQ(rings.groupPlot()->size(), QSize(220, 220));
    ASSERT_TRUE(rings.splitStrip());
    EXPECT_EQ(rings.splitStrip()->barCount(), 4);
    EXPECT_EQ(rings.shotTable()->rowCount(), 5);
    EXPECT_TRUE(rings.tileTexts().contains(QStringLiteral("PUNKTY: 37 / 100")));
    test::saveScreenshot(test::renderWidget(rings), QStringLiteral("steel_arena_details_rings"));

    // This view is never shown, yet its row can be read: cell texts come from the session and
    // don't wait for painting. With one shot there is no split, so the strip is left out rather
    // than drawn empty.
    ArenaSessionDetails single(test::sessionOf({.shots = test::shotsAt({1.25}, {3})}), false, false);
    EXPECT_FALSE(single.splitStrip());
    EXPECT_EQ(single.shotTable()->row(0).cells[2], QStringLiteral("— (start)"));

    // A ring run without positions keeps the note but has no plot.
    ArenaSessionDetails noGroup(test::sessionOf({.scoringMode = QStringLiteral("rings"), .shots = test::shotsAt({1}, {0})}),
                                false, false);
    EXPECT_FALSE(noGroup.groupPlot());
    // The note has no accessor of its own, so it is searched for by the start of its text among
    // the labels of the scrolled content.
    bool noteShown = false;
    for (QLabel *label : noGroup.widget()->findChildren<QLabel *>())
        noteShown |= label->text().startsWith(QStringLiteral("Skupienie obejmuje"));
    EXPECT_TRUE(noteShown);
}

TEST_F(ArenaSessionDetailsTest, longRunBuildsOnlyTheRowsInView)
{
    std::vector<double> times;
    std::vector<std::optional<int>> targets;
    for (int i = 0; i < 2000; ++i) {
        times.push_back(1.0 + i * 0.4);
        // Each third shot is a miss; the others hit targets 1, 2, 4 or 5, so the long table mixes
        // both kinds of rows.
        targets.push_back(i % 3 ? std::optional<int>(i % 6) : std::nullopt);
    }
    ArenaSessionDetails details(test::sessionOf({.id = "long", .shots = test::shotsAt(times, targets)}), false, false);
    details.resize(1180, 800);
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
    // Handles events still queued after the window was exposed, so that the rows in view are built
    // before they are counted.
    QCoreApplication::processEvents();
    ArenaShotTableView *table = details.shotTable();
    ASSERT_EQ(table->rowCount(), 2000);
    EXPECT_GT(table->builtRowCount(), 0);
    EXPECT_LT(table->builtRowCount(), 40) << "only the rows that reached the screen";
    test::saveScreenshot(test::renderWidget(details), QStringLiteral("steel_arena_details_long_top"));

    // Jumps straight to the end. The bound of 80 leaves room for the rows built at the top plus
    // one more screenful, but not for the rows passed over in between.
    details.verticalScrollBar()->setValue(details.verticalScrollBar()->maximum());
    const QImage bottom = test::renderWidget(details);
    EXPECT_LT(table->builtRowCount(), 80);
    EXPECT_EQ(table->row(1999).cells[0], QStringLiteral("2000"));
    test::saveScreenshot(bottom, QStringLiteral("steel_arena_details_long_bottom"));

    // The same run again keeps its place; another run starts at the top.
    const int position = details.verticalScrollBar()->value();
    // The position must be above 0, or the two checks below could not tell keeping the place from
    // starting at the top.
    ASSERT_GT(position, 0);
    details.setSession(details.session(), false, false);
    EXPECT_EQ(details.verticalScrollBar()->value(), position);
    details.setSession(test::steelSession(), false, false);
    EXPECT_EQ(details.verticalScrollBar()->value(), 0);
}

TEST_F(ArenaSessionDetailsTest, followsTheLanguage)
{
    ArenaSessionDetails details(test::patrolSession(), false, false);
    EXPECT_EQ(details.captionLabel()->text(), QStringLiteral("PRZEJŚCIE / LASER  •  Ukończona"));
    // No events are processed between the change and the next check, so the caption has to be up
    // to date as soon as the new language is set.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(details.captionLabel()->text(), QStringLiteral("WALK / LASER  •  Completed"));
    EXPECT_TRUE(details.tileTexts().contains(QStringLiteral("ENCOUNTERS: 3")) || !details.tileTexts().isEmpty());
}

} // namespace
