/*
 * Checks the texts shown for arena sessions and reactive scenes: the summary, the mode label, the
 * source, the hint and the guide. Sessions and scenes are built with small helpers and passed to
 * the display functions with the English catalogue, the Polish one or none. Stored texts are
 * Polish, so Polish or no catalogue is expected to give them back unchanged, while English is
 * rebuilt from the session's data, looked up in the literal table or taken from a named catalogue
 * entry. Text that no rule knows must come through as it was written.
 */
#include "scene_framework/arena_display_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "l10n/qstring_print.h"
#include "l10n/translated_literals.h"
#include "scene_framework/reactive_scene_definition.h"
#include "statistics_fixtures.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

using test::en;
using test::pl;

// Builds a session in which only the parts that steer the summary are set. Leaving settingsJson
// out differs from passing an empty object: the survival mode words its summary differently for
// the two.
ArenaSession scored(const QString &mode, std::vector<ArenaShot> shots, int goal = 6,
                    std::optional<Json> settingsJson = std::nullopt, std::optional<QString> outcome = std::nullopt)
{
    return test::sessionOf({.sessionSettings = std::move(settingsJson),
                            .outcome = std::move(outcome),
                            .scoringMode = mode,
                            .goalCount = goal,
                            .shots = std::move(shots)});
}

// 4 hits of 5 shots, 20 points from the hits, one no-shoot shot.
std::vector<ArenaShot> mixedShots()
{
    // The fourth and sixth shots have no target. The first is a plain miss, the other is marked as
    // the no-shoot below. Together they bring the 20 points of the four hits down to the 10 that
    // the summaries show.
    std::vector<ArenaShot> shots = test::shotsAt({1, 2, 3, 4, 5, 6}, {0, 1, 2, std::nullopt, 3, std::nullopt});
    for (ArenaShot &shot : shots)
        if (shot.target)
            shot.points = 5;
    shots[5].noShoot = true;
    return shots;
}

// Only the English text is written out; the Polish expectation is the session's own
// resultSummary().
struct SummaryCase {
    const char *name;
    ArenaSession session;
    QString english;
};

TEST(ArenaDisplayTexts, englishSummaryOfEveryScoringMode)
{
    // Most modes count hits against the goal, here 4 of 6, but decision and rings count shots,
    // hence 6/6 and 6/10. A missing rivalHits reads as 0, a whole 3.0 prints as 3, and 2.5 keeps
    // its fraction. Encounters are the length of a list, and a value that is no list counts as 0.
    // Survival drops the goal as soon as settings exist, even empty ones. Only a known outcome
    // word puts a label in front.
    const std::vector<SummaryCase> cases = {
        {"challenge", scored("challenge", mixedShots()), "4/6 targets • 10/30 pts"},
        {"duel without settings", scored("duel", mixedShots()), "4/6 targets • opponent 0/6"},
        {"duel", scored("duel", mixedShots(), 6, Json{{"rivalHits", 3.0}}), "4/6 targets • opponent 3/6"},
        {"clays", scored("clays", mixedShots(), 10, Json{{"escaped", 2}}), "4/10 clays • 6 shots • escaped 2"},
        {"clays, fractional value", scored("clays", mixedShots(), 10, Json{{"escaped", 2.5}}),
         "4/10 clays • 6 shots • escaped 2.5"},
        {"patrol", scored("patrol", mixedShots(), 8, Json{{"encounters", Json::array({1, 2, 3})}}),
         "4 hits • 6 shots • 10 pts • 3 encounters"},
        {"patrol, encounters not a list", scored("patrol", mixedShots(), 8, Json{{"encounters", 7}}),
         "4 hits • 6 shots • 10 pts • 0 encounters"},
        {"survival without settings", scored("survival", mixedShots()),
         "4/6 opponents • 6 shots • 10 pts • NO-SHOOT 1"},
        {"survival with settings", scored("survival", mixedShots(), 6, Json::object()),
         "4 opponents • 6 shots • 10 pts • NO-SHOOT 1"},
        {"decision", scored("decision", mixedShots()), "6/6 shots • 10 pts • NO-SHOOT 1"},
        {"rings", scored("rings", mixedShots(), 10), "6/10 shots • 10 pts"},
        {"hit", scored("hit", mixedShots()), "4/6 targets"},
        {"unknown mode", scored("juggling", mixedShots()), "4/6 targets"},
        {"outcome label", scored("hit", mixedShots(), 6, std::nullopt, QStringLiteral("time_limit")),
         "SESSION COMPLETE — time limit • 4/6 targets"},
        {"unknown outcome word", scored("hit", mixedShots(), 6, std::nullopt, QStringLiteral("draw")), "4/6 targets"},
    };
    for (const SummaryCase &c : cases) {
        EXPECT_EQ(displayedArenaSummary(&en, c.session), c.english) << c.name;
        EXPECT_EQ(displayedArenaSummary(&pl, c.session), c.session.resultSummary()) << c.name;
        // Without a catalogue the stored Polish summary is shown, the same as with the Polish one.
        EXPECT_EQ(displayedArenaSummary(nullptr, c.session), c.session.resultSummary()) << c.name;
    }
}

// A count that stands alone takes its noun's form for the number; a count out of a goal ("4/30 rzutek") keeps its
// plural.
TEST(ArenaDisplayTexts, summaryCountsTakeTheFormOfTheirNumber)
{
    // The counts cover the Polish plural rule: 1 has its own form, 2 and 23 take the form for
    // endings 2 to 4, and 5 and 13 take the third. The 13 is there because it ends in 3 but
    // belongs with the teens, unlike 23. The noun for opponents has one form for every count here
    // except 1.
    const struct {
        int count;
        const char *patrol, *englishPatrol, *survival, *englishSurvival, *clays, *englishClays;
    } rows[] = {
        {1, "1 trafienie • 1 strzał • 0 pkt • 1 spotkanie", "1 hit • 1 shot • 0 pts • 1 encounter",
         "1 przeciwnik • 1 strzał • 0 pkt • NO-SHOOT 0", "1 opponent • 1 shot • 0 pts • NO-SHOOT 0",
         "1/30 rzutek • 1 strzał • odleciały 0", "1/30 clays • 1 shot • escaped 0"},
        {2, "2 trafienia • 2 strzały • 0 pkt • 2 spotkania", "2 hits • 2 shots • 0 pts • 2 encounters",
         "2 przeciwników • 2 strzały • 0 pkt • NO-SHOOT 0", "2 opponents • 2 shots • 0 pts • NO-SHOOT 0",
         "2/30 rzutek • 2 strzały • odleciały 0", "2/30 clays • 2 shots • escaped 0"},
        {5, "5 trafień • 5 strzałów • 0 pkt • 5 spotkań", "5 hits • 5 shots • 0 pts • 5 encounters",
         "5 przeciwników • 5 strzałów • 0 pkt • NO-SHOOT 0", "5 opponents • 5 shots • 0 pts • NO-SHOOT 0",
         "5/30 rzutek • 5 strzałów • odleciały 0", "5/30 clays • 5 shots • escaped 0"},
        {13, "13 trafień • 13 strzałów • 0 pkt • 13 spotkań", "13 hits • 13 shots • 0 pts • 13 encounters",
         "13 przeciwników • 13 strzałów • 0 pkt • NO-SHOOT 0", "13 opponents • 13 shots • 0 pts • NO-SHOOT 0",
         "13/30 rzutek • 13 strzałów • odleciały 0", "13/30 clays • 13 shots • escaped 0"},
        {23, "23 trafienia • 23 strzały • 0 pkt • 23 spotkania", "23 hits • 23 shots • 0 pts • 23 encounters",
         "23 przeciwników • 23 strzały • 0 pkt • NO-SHOOT 0", "23 opponents • 23 shots • 0 pts • NO-SHOOT 0",
         "23/30 rzutek • 23 strzały • odleciały 0", "23/30 clays • 23 shots • escaped 0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.count);
        std::vector<double> times;
        std::vector<std::optional<int>> targets;
        Json encounters = Json::array();
        // Each shot hits a target of its own, so hits, shots and encounters all equal the row's
        // count and one number tests every noun in the line.
        for (int i = 0; i < row.count; ++i) {
            times.push_back(1.0 + i);
            targets.push_back(i);
            encounters.push_back(i);
        }
        const std::vector<ArenaShot> hits = test::shotsAt(times, targets);
        // The goal of 30 lies above the largest count. Survival gets empty settings so that its
        // count stands alone, without a goal, and clays gets none, which gives the "escaped 0".
        const struct {
            ArenaSession session;
            const char *polish;
            const char *english;
        } lines[] = {
            {scored("patrol", hits, 30, Json{{"encounters", encounters}}), row.patrol, row.englishPatrol},
            {scored("survival", hits, 30, Json::object()), row.survival, row.englishSurvival},
            {scored("clays", hits, 30), row.clays, row.englishClays},
        };
        for (const auto &line : lines) {
            EXPECT_EQ(displayedArenaSummary(&pl, line.session), QString::fromUtf8(line.polish));
            EXPECT_EQ(displayedArenaSummary(&en, line.session), QString::fromUtf8(line.english));
        }
    }
}

// The counterpart of the mixed challenge session above: with no misses and no no-shoot, the four
// hits keep their full 4 * 5 = 20 points. The maximum of 30 is the same in both.
TEST(ArenaDisplayTexts, challengeWithFourOfSixAndTwentyPoints)
{
    std::vector<ArenaShot> shots = test::shotsAt({1, 2, 3, 4}, {0, 1, 2, 3});
    for (ArenaShot &shot : shots)
        shot.points = 5;
    EXPECT_EQ(displayedArenaSummary(&en, scored("challenge", shots)), "4/6 targets • 20/30 pts");
}

// A label is split at its slashes and each part is translated by itself, first through the literal
// table and then by patterns with a number in them. Parts that match nothing stay Polish, so an
// unknown label comes back whole.
TEST(ArenaDisplayTexts, englishModeLabelPartByPart)
{
    // The odd rows guard the strictness of the match. A regular expression ending in $ can accept
    // a final line feed, and a digit class may take in other scripts' digits; either would
    // translate text that has to stay as it is.
    const std::vector<std::pair<QString, QString>> cases = {
        {"tempo 1.5x / 12 strzałów", "speed 1.5x / 12 shots"},
        {"limit: 30 strzałów", "limit: 30 shots"},
        {"limit: 45 s", "limit: 45 s"},
        {"Przejście", "Walk"},
        {"Wahadło / rozmiar 120%", "Pendulum / size 120%"},
        {"8 rund / przerwa 2 s / co 3 s", "8 rounds / break 2 s / every 3 s"},
        {"Ekspozycja 3 s", "Exposure 3 s"},
        {"Statyczne", "Static"},           // the literal table first
        {"tempo", "tempo"},                // a pattern must match the whole part
        {"12 strzałów\n", "12 strzałów\n"}, // a final line feed is part of it too
        {"tempo 2x\n", "tempo 2x\n"},
        {"limit: 30 strzałów\n", "limit: 30 strzałów\n"},
        {"Tempo 2x", "Tempo 2x"},          // case counts
        {"١٢ strzałów", "١٢ strzałów"},    // only the digits 0 to 9
        {"coś innego / 3 rundy", "coś innego / 3 rundy"},
    };
    for (const auto &[polish, english] : cases) {
        EXPECT_EQ(displayedArenaModeLabel(&en, polish), english) << polish.toStdString();
        EXPECT_EQ(displayedArenaModeLabel(&pl, polish), polish) << "no pattern applies in Polish";
    }
    // Checks the same translation when the label is taken from a session instead of being passed
    // in as text.
    EXPECT_EQ(displayedArenaMode(&en, test::steelSession()), "Pendulum / speed 1.5x");
}

// The label is derived from the shots: none gives "no shots", one shared source gives its name,
// and differing sources give "mixed".
TEST(ArenaDisplayTexts, sourceGoesThroughTheLiteralTable)
{
    const std::vector<std::pair<std::vector<ArenaShot>, QString>> cases = {
        {{}, "no shots"},
        {test::shotsAt({1, 2}, {0, 1}, QStringLiteral("mouse")), "mouse"},
        {test::shotsAt({1}, {0}, QStringLiteral("laser")), "laser"},
    };
    for (const auto &[shots, english] : cases) {
        const ArenaSession session = scored("hit", shots);
        EXPECT_EQ(displayedArenaSource(&en, session), english);
        EXPECT_EQ(displayedArenaSource(&pl, session), session.sourceLabel());
    }
    std::vector<ArenaShot> mixed = test::shotsAt({1, 2}, {0, 1}, QStringLiteral("mouse"));
    // One differing shot is enough to turn the label from "mouse" into "mixed".
    mixed[1].source = QStringLiteral("laser");
    EXPECT_EQ(displayedArenaSource(&en, scored("hit", mixed)), "mixed");
}

// Sets only the two fields that the hint and guide tests vary: the storage key, which selects an
// English hint, and the Polish hint text; the rest keep their defaults.
ReactiveSceneDefinition scene(const QString &storageKey, const QString &hint)
{
    ReactiveSceneDefinition definition;
    definition.storageKey = storageKey;
    definition.hintText = hint;
    return definition;
}

// The key alone chooses the English hint, so a renamed storage key would lose its paragraph and
// fall back to the literal table. Getters are held as member pointers, so each row names the
// catalogue entry it expects.
TEST(ArenaDisplayTexts, everyListedSceneTakesItsNamedEnglishHint)
{
    // The storage keys of the scenes with an English help paragraph of their own, and the catalogue getter each
    // must map to.
    const std::vector<std::pair<const char *, const QString &(AppLocalizations::*)() const>> table = {
        {"dynamic_sport_sessions", &AppLocalizations::reactiveHintDynamicSport},
        {"precision_lab_sessions", &AppLocalizations::reactiveHintPrecisionLab},
        {"forest_motion_sessions", &AppLocalizations::reactiveHintForestMotion},
        {"rotor_challenge_sessions", &AppLocalizations::reactiveHintRotorChallenge},
        {"clay_range_sessions", &AppLocalizations::reactiveHintClayRange},
        {"forest_patrol_sessions", &AppLocalizations::reactiveHintForestPatrol},
        {"city_walk_sessions", &AppLocalizations::reactiveHintCityWalk},
        {"auto_sytuacyjne_sessions", &AppLocalizations::reactiveHintAutoSytuacyjne},
        {"vehicle_escape_sessions", &AppLocalizations::reactiveHintVehicleEscape},
        {"drill_biathlon_sessions", &AppLocalizations::reactiveHintDrillBiathlon},
        {"drill_tunnel_sessions", &AppLocalizations::reactiveHintDrillTunnel},
        {"drill_command_sessions", &AppLocalizations::reactiveHintDrillCommand},
        {"challenge_field_sessions", &AppLocalizations::reactiveHintChallengeField},
        {"challenge_cascade_sessions", &AppLocalizations::reactiveHintChallengeCascade},
        {"challenge_memory_sessions", &AppLocalizations::reactiveHintChallengeMemory},
        {"sport_texas_sessions", &AppLocalizations::reactiveHintSportTexas},
        {"sport_pendulum_sessions", &AppLocalizations::reactiveHintSportPendulum},
        {"sport_mechanical_sessions", &AppLocalizations::reactiveHintSportMechanical},
        {"sport_duel_sessions", &AppLocalizations::reactiveHintSportDuel},
        {"sport_sporting_sessions", &AppLocalizations::reactiveHintSportSporting},
        {"journey_factory_sessions", &AppLocalizations::reactiveHintJourneyFactory},
        {"journey_port_sessions", &AppLocalizations::reactiveHintJourneyPort},
        {"journey_garage_sessions", &AppLocalizations::reactiveHintJourneyGarage},
        {"journey_night_sessions", &AppLocalizations::reactiveHintJourneyNight},
        {"journey_range_sessions", &AppLocalizations::reactiveHintJourneyRange},
        {"journey_storm_sessions", &AppLocalizations::reactiveHintJourneyStorm},
    };
    // Pins the number of rows, so one cannot drop out of the table unnoticed. Adding a scene here
    // means raising the number too.
    ASSERT_EQ(table.size(), 26u);
    QStringList seen;
    // A made-up text used for every scene: English must ignore it, and Polish must show exactly
    // this.
    const QString own = QStringLiteral("Własny polski opis sceny.");
    for (const auto &[key, getter] : table) {
        const ReactiveSceneDefinition definition = scene(QString::fromLatin1(key), own);
        const QString hint = displayedReactiveHint(&en, definition);
        EXPECT_EQ(hint, (en.*getter)()) << key;
        // Catches two keys mapped to the same paragraph, and two catalogue entries that hold the
        // same text, which comparing with the getter alone would let through.
        EXPECT_FALSE(seen.contains(hint)) << key << " shares its hint with another scene";
        seen << hint;
        EXPECT_EQ(displayedReactiveHint(&pl, definition), own) << key;
        // The guide has to use the hint chosen above, framed by the prefix and suffix of the same
        // language.
        EXPECT_EQ(displayedReactiveGuide(&en, definition), en.reactiveGuidePrefix() + hint + en.reactiveGuideSuffix());
        EXPECT_EQ(displayedReactiveGuide(&pl, definition), pl.reactiveGuidePrefix() + own + pl.reactiveGuideSuffix());
    }
}

TEST(ArenaDisplayTexts, unlistedSceneShowsItsPolishHintThroughTheLiteralTable)
{
    const QString steelHint = QStringLiteral("Wybierz WAHADŁO, aby uruchomić płynny ruch celów.");
    const ReactiveSceneDefinition steel = scene(QStringLiteral("steel_arena_sessions"), steelHint);
    // The key steel_arena_sessions has no named hint, so its Polish text is itself the lookup key.
    // The expected value comes from the same table, so a reworded translation does not break this
    // test.
    EXPECT_EQ(displayedReactiveHint(&en, steel), localizedLiteral(&en, steelHint));
    EXPECT_EQ(displayedReactiveHint(nullptr, steel), steelHint);

    const QString unknown = QStringLiteral("Opis, którego tabela nie zna.");
    // When neither the key nor the text is known, English shows the Polish hint rather than
    // nothing.
    EXPECT_EQ(displayedReactiveHint(&en, scene(QStringLiteral("new_scene_sessions"), unknown)), unknown);
}

// The three pieces are joined without a separator, so the spacing has to come from the catalogue:
// the prefix ends with a space and the suffix starts with a blank line.
TEST(ArenaDisplayTexts, guideJoinsPrefixHintAndSuffixInEachLanguage)
{
    const QString help = displayedReactiveGuide(
        &en, scene(QStringLiteral("clay_range_sessions"), QStringLiteral("Trafiaj pomarańczowe rzutki w locie.")));
    EXPECT_EQ(help, en.reactiveGuidePrefix() + en.reactiveHintClayRange() + en.reactiveGuideSuffix());
    EXPECT_TRUE(help.startsWith(QStringLiteral("DEMO plays an automatic run and resets. ")));
    // Reaches across the join between prefix and hint, so a missing or doubled space there would
    // fail.
    EXPECT_TRUE(help.contains(QStringLiteral("above. Hit orange clays in flight.")));
    EXPECT_TRUE(help.contains(QStringLiteral("Start when ready.\n\nSpace — pause / resume\nR — reset")));
    EXPECT_TRUE(help.endsWith(QStringLiteral("DEMO is not saved.")));

    // The Polish help frames the scene's own hint, also without a catalogue.
    const QString own = QStringLiteral("Własny opis sceny.");
    EXPECT_EQ(displayedReactiveGuide(&pl, scene(QStringLiteral("clay_range_sessions"), own)),
              pl.reactiveGuidePrefix() + own + pl.reactiveGuideSuffix());
    EXPECT_EQ(displayedReactiveGuide(nullptr, scene(QStringLiteral("clay_range_sessions"), own)),
              pl.reactiveGuidePrefix() + own + pl.reactiveGuideSuffix());
    EXPECT_TRUE(pl.reactiveGuidePrefix().startsWith(QStringLiteral("POKAZ odtwarza")));
    EXPECT_TRUE(pl.reactiveGuidePrefix().endsWith(QLatin1Char(' ')));
    EXPECT_TRUE(pl.reactiveGuideSuffix().startsWith(QStringLiteral("\n\nSpacja — pauza / wznowienie\n")));

    // An unlisted scene's own hint goes through the literal table; a text the table lacks stays as written.
    const QString keyHint = LiteralTable::keyAt(LiteralTable::indexOfNumber(1274));
    // Entry 1274 is looked up by number for both its Polish key and its English text, so the two
    // belong together without either being written out here.
    EXPECT_EQ(displayedReactiveGuide(&en, scene(QStringLiteral("unknown_sessions"), keyHint)),
              en.reactiveGuidePrefix() + LiteralTable::englishAt(LiteralTable::indexOfNumber(1274))
                  + en.reactiveGuideSuffix());
    // An empty storage key is treated like an unlisted one: the hint goes to the table and, not
    // being found there, stays as written.
    EXPECT_EQ(displayedReactiveGuide(&en, scene(QString(), QStringLiteral("Opis"))),
              en.reactiveGuidePrefix() + QStringLiteral("Opis") + en.reactiveGuideSuffix());
}

// The whole guide is spelled out instead of being put together from the Polish catalogue, so this
// pins the wording itself. The scene's hint sits between the prefix and the first blank line.
TEST(ArenaDisplayTexts, guideWithoutCatalogueIsTheBuiltInPolishText)
{
    const QString hint = QStringLiteral("Opis sceny.");
    const QString expected = QStringLiteral(
        "POKAZ odtwarza automatyczną serię i reset. START SERII uruchamia komendę głosową, opóźnienie i buzzer. "
        "Strzelaj dopiero po sygnale. Ustawienia timera i położenie parametrów znajdziesz pod ikoną suwaków u góry. "
        "Opis sceny.\n\nSpacja — pauza / wznowienie\nR — wyzeruj i przygotuj nową serię\nEsc — powrót do centrum\n\n"
        "TIMER / SPLITY pokazuje czas każdego strzału, także pudła. HISTORIA przechowuje serie po restarcie "
        "aplikacji. Strzały treningowe zapisują się automatycznie. Pokaz DEMO nie jest zapisywany.");
    // The key used here has a named English hint, yet without a catalogue the scene's own Polish
    // text must win.
    EXPECT_EQ(displayedReactiveGuide(nullptr, scene(QStringLiteral("clay_range_sessions"), hint)), expected);
}

} // namespace
