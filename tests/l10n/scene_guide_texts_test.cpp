#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "l10n/scene_guide_texts.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

const AppLocalizations &en = AppLocalizations::english();
const AppLocalizations &pl = AppLocalizations::polish();

TEST(SceneGuideTexts, englishHelpJoinsPrefixNamedHintAndSuffix)
{
    const QString help = reactiveSceneHelpText(&en, QStringLiteral("clay_range_sessions"),
                                               QStringLiteral("Trafiaj pomarańczowe rzutki w locie."));
    EXPECT_EQ(help, en.reactiveGuidePrefix() + en.reactiveHintClayRange() + en.reactiveGuideSuffix());
    EXPECT_TRUE(help.startsWith(QStringLiteral("DEMO plays an automatic run and resets. ")));
    EXPECT_TRUE(help.contains(QStringLiteral("above. Hit orange clays in flight.")));
    EXPECT_TRUE(help.contains(QStringLiteral("Start when ready.\n\nSpace — pause / resume\nR — reset")));
    EXPECT_TRUE(help.endsWith(QStringLiteral("DEMO is not saved.")));
}

TEST(SceneGuideTexts, polishHelpUsesTheScenesOwnHint)
{
    const QString own = QStringLiteral("Własny opis sceny.");
    EXPECT_EQ(reactiveSceneHelpText(&pl, QStringLiteral("clay_range_sessions"), own),
              pl.reactiveGuidePrefix() + own + pl.reactiveGuideSuffix());
    // Outside any catalogue the built-in texts are the Polish ones.
    EXPECT_EQ(reactiveSceneHelpText(nullptr, QStringLiteral("clay_range_sessions"), own),
              pl.reactiveGuidePrefix() + own + pl.reactiveGuideSuffix());
    EXPECT_TRUE(pl.reactiveGuidePrefix().startsWith(QStringLiteral("POKAZ odtwarza")));
    EXPECT_TRUE(pl.reactiveGuidePrefix().endsWith(QLatin1Char(' ')));
    EXPECT_TRUE(pl.reactiveGuideSuffix().startsWith(QStringLiteral("\n\nSpacja — pauza / wznowienie\n")));
}

TEST(SceneGuideTexts, unlistedSceneTranslatesItsOwnHintThroughTheTable)
{
    const QString keyHint = LiteralTable::keyAt(LiteralTable::indexOfNumber(1274));
    EXPECT_EQ(reactiveSceneHelpText(&en, QStringLiteral("unknown_sessions"), keyHint),
              en.reactiveGuidePrefix() + LiteralTable::englishAt(LiteralTable::indexOfNumber(1274))
                  + en.reactiveGuideSuffix());
    EXPECT_EQ(reactiveSceneHelpText(&en, QString(), QStringLiteral("Opis")),
              en.reactiveGuidePrefix() + QStringLiteral("Opis") + en.reactiveGuideSuffix());
}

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
        const QString *english = reactiveHintForStorageKey(en, QString::fromLatin1(key));
        const QString *polish = reactiveHintForStorageKey(pl, QString::fromLatin1(key));
        ASSERT_TRUE(english && polish) << key;
        EXPECT_NE(*english, *polish) << key;
        // No guide text is a key of the literal table.
        EXPECT_EQ(LiteralTable::indexOfKey(*polish), -1) << key;
    }
    EXPECT_EQ(*reactiveHintForStorageKey(en, QStringLiteral("journey_storm_sessions")), en.reactiveHintJourneyStorm());
    EXPECT_EQ(*reactiveHintForStorageKey(pl, QStringLiteral("city_walk_sessions")), pl.reactiveHintCityWalk());
    EXPECT_EQ(reactiveHintForStorageKey(en, QStringLiteral("CLAY_RANGE_SESSIONS")), nullptr);
}

} // namespace
