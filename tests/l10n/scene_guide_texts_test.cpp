/*
 * Checks that the storage keys listed here lead to a hint text in English and in Polish. The
 * lookup returns a pointer into the given catalogue's texts, or null for a key it doesn't know.
 * The hints come straight from the catalogues, so none of the Polish ones may double as a key of
 * the literal table.
 */
#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "l10n/scene_guide_texts.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

const AppLocalizations &enTexts = AppLocalizations::english();
const AppLocalizations &plTexts = AppLocalizations::polish();

TEST(SceneGuideTexts, everyListedStorageKeyHasAHintInBothLanguages)
{
    const char *keys[] = {"dynamic_sport_sessions", "precision_lab_sessions", "forest_motion_sessions",
                          "rotor_challenge_sessions", "clay_range_sessions", "forest_patrol_sessions",
                          "city_walk_sessions", "auto_sytuacyjne_sessions", "vehicle_escape_sessions",
                          "drill_biathlon_sessions", "drill_tunnel_sessions", "drill_command_sessions",
                          "challenge_field_sessions", "challenge_cascade_sessions", "challenge_memory_sessions",
                          "sport_texas_sessions", "sport_pendulum_sessions", "sport_mechanical_sessions",
                          "sport_duel_sessions", "sport_sporting_sessions", "journey_factory_sessions",
                          "journey_port_sessions", "journey_garage_sessions", "journey_night_sessions",
                          "journey_range_sessions", "journey_storm_sessions"};
    for (const char *key : keys) {
        const QString *english = reactiveHintForStorageKey(enTexts, QString::fromLatin1(key));
        const QString *polish = reactiveHintForStorageKey(plTexts, QString::fromLatin1(key));
        // Stops the test before the lines below would read through a null pointer.
        ASSERT_TRUE(english && polish) << key;
        EXPECT_NE(*english, *polish) << key;
        // No guide text is a key of the literal table.
        EXPECT_EQ(LiteralTable::indexOfKey(*polish), -1) << key;
    }
    // The loop would miss two hints swapped between scenes, so these two keys are tied to their
    // own texts.
    EXPECT_EQ(*reactiveHintForStorageKey(enTexts, QStringLiteral("journey_storm_sessions")),
              enTexts.reactiveHintJourneyStorm());
    EXPECT_EQ(*reactiveHintForStorageKey(plTexts, QStringLiteral("city_walk_sessions")),
              plTexts.reactiveHintCityWalk());
    // Keys are compared with case: the upper-case form of a listed key finds nothing.
    EXPECT_EQ(reactiveHintForStorageKey(enTexts, QStringLiteral("CLAY_RANGE_SESSIONS")), nullptr);
}

} // namespace
