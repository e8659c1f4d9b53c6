// The breadcrumb of every scene the centre opens, as its header shows it in each language: a breadcrumb built from
// parts (a route's category, a kind's name) reads in the chosen language as the fixed ones do.

#include "animated_drills/drill_model.h"
#include "animated_drills/drill_screen_page.h"
#include "animated_drills/drill_store.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_screen_page.h"
#include "challenges/challenge_store.h"
#include "city_walk/city_settings_store.h"
#include "city_walk/city_walk_screen_page.h"
#include "clay_range/clay_range_screen_page.h"
#include "clay_range/clay_settings_store.h"
#include "dynamic_sport/dynamic_sport_scene.h"
#include "forest_motion/forest_motion_screen_page.h"
#include "forest_patrol/forest_patrol_screen_page.h"
#include "forest_patrol/patrol_store.h"
#include "journeys/journey_screen_page.h"
#include "journeys/journey_store.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "parking/parking_scene_screen_page.h"
#include "precision_lab/precision_scene.h"
#include "rotor_challenge/rotor_scene.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_screen_page.h"
#include "sport_scenes/sport_settings_store.h"
#include "sport_scenes/sporting_model.h"
#include "steel_arena/steel_arena_definition.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor {
namespace {

// One row of the table: how to get a scene's breadcrumb and what it must read in each language.
// The callable delays building the scene until the loop reaches its row.
struct SceneBreadcrumb {
    // Used only to label failures; no lookup depends on it.
    const char *scene;
    std::function<QString()> breadcrumb; // the scene definition's, as the scene builds it
    const char *polish;
    const char *english;
};

// Builds a whole scene just to read its breadcrumb, so the test sees the string the scene really
// carries. The scene is a temporary and is gone when the function returns; only the string
// survives.
QString ofSport(SportKind kind)
{
    // Sporting has its own model and takes its store from the clay side, so it cannot go through
    // the general sport model below.
    if (kind == SportKind::sporting)
        return sportScene(QImage(), SportSceneScreen::sportingClayStore(),
                          std::make_unique<SportingModel>(ClaySettings{}, 1))
            .breadcrumb;
    return sportScene(QImage(), std::make_unique<SportModel>(kind), SportSettingsStore::local(kind)).breadcrumb;
}

// The kind is passed three times, to the scene, its model and its store, and the three must agree.
QString ofDrill(DrillKind kind)
{
    return drillScene(kind, QImage(), std::make_unique<DrillModel>(kind, DrillSettings{}, nullptr, 1),
                      DrillStore::local(kind))
        .breadcrumb;
}

// Follows the same pattern as the drills, with default settings and an empty picture, since
// neither matters to the breadcrumb expected here.
QString ofChallenge(ChallengeKind kind)
{
    return challengeScene(kind, QImage(), std::make_unique<ChallengeModel>(kind, ChallengeSettings{}, 1),
                          ChallengeStore::local(kind))
        .breadcrumb;
}

// Journeys start from an empty load, so the breadcrumb has to come from the kind alone: the range
// route reads as SPORT where the other routes read as SYTUACYJNE.
QString ofJourney(JourneyKind kind)
{
    return journeyScene(kind, JourneyLoad{}, journeyStore(kind), 1).breadcrumb;
}

TEST(SceneBreadcrumbs, everySceneReadsInTheChosenLanguage)
{
    // A new scene needs a row here to be covered, since nothing in the loop finds scenes by
    // itself. Both parking variants are listed because the flag builds a different scene, though
    // their breadcrumbs are the same.
    const SceneBreadcrumb scenes[] = {
        {"steel arena", [] { return steelArenaDefinition().breadcrumb; }, "SCENA 01 / STEEL", "SCENE 01 / STEEL"},
        {"dynamic sport", [] { return dynamicSportScene().breadcrumb; }, "SCENA 02 / SPORT", "SCENE 02 / SPORT"},
        {"precision lab", [] { return precisionScene().breadcrumb; }, "SCENA 03 / SPORT", "SCENE 03 / SPORT"},
        {"forest motion", [] { return forestScene(ForestAssets{}).breadcrumb; }, "SCENA 04 / NATURA",
         "SCENE 04 / NATURE"},
        {"rotor", [] { return rotorScene(QImage()).breadcrumb; }, "SCENA 05 / STEEL", "SCENE 05 / STEEL"},
        {"clay range", [] { return clayScene(QImage(), ClaySettings{}, ClaySettingsStore::local(), 1).breadcrumb; },
         "RZUTKI / SPORT", "CLAYS / SPORT"},
        {"texas", [] { return ofSport(SportKind::texas); }, "SPORT / TEXAS", "SPORT / TEXAS"},
        {"pendulum", [] { return ofSport(SportKind::pendulum); }, "SPORT / PENDULUM", "SPORT / PENDULUM"},
        {"sporting", [] { return ofSport(SportKind::sporting); }, "SPORT / SPORTING", "SPORT / SPORTING"},
        {"mechanical", [] { return ofSport(SportKind::mechanical); }, "SPORT / MECHANICAL", "SPORT / MECHANICAL"},
        {"duel", [] { return ofSport(SportKind::duel); }, "SPORT / DUEL", "SPORT / DUEL"},
        {"biathlon", [] { return ofDrill(DrillKind::biathlon); }, "SPORT / BIATHLON", "SPORT / BIATHLON"},
        {"tunnel", [] { return ofDrill(DrillKind::tunnel); }, "SPORT / TUNNEL", "SPORT / TUNNEL"},
        {"command", [] { return ofDrill(DrillKind::command); }, "SPORT / COMMAND", "SPORT / COMMAND"},
        {"field", [] { return ofChallenge(ChallengeKind::field); }, "SPORT / FIELD", "SPORT / FIELD"},
        {"cascade", [] { return ofChallenge(ChallengeKind::cascade); }, "SPORT / CASCADE", "SPORT / CASCADE"},
        {"memory", [] { return ofChallenge(ChallengeKind::memory); }, "SPORT / MEMORY", "SPORT / MEMORY"},
        {"city walk", [] { return cityScene(CityAssets{}, CitySessionSettings{}, CitySettingsStore::local(), 1).breadcrumb; },
         "MIASTO / SYTUACYJNE", "CITY / SITUATIONAL"},
        {"forest patrol", [] { return patrolScene(PatrolAssets{}, PatrolSettings{}, PatrolStore::local(), 1).breadcrumb; },
         "LAS / SYTUACYJNE", "FOREST / SITUATIONAL"},
        {"parking", [] { return parkingScene(ParkingAssets{}, false, 1).breadcrumb; }, "PARKING / SYTUACYJNE",
         "PARKING LOT / SITUATIONAL"},
        {"parking escape", [] { return parkingScene(ParkingAssets{}, true, 1).breadcrumb; }, "PARKING / SYTUACYJNE",
         "PARKING LOT / SITUATIONAL"},
        {"factory route", [] { return ofJourney(JourneyKind::factory); }, "TRASA / SYTUACYJNE", "ROUTE / SITUATIONAL"},
        {"port route", [] { return ofJourney(JourneyKind::port); }, "TRASA / SYTUACYJNE", "ROUTE / SITUATIONAL"},
        {"garage route", [] { return ofJourney(JourneyKind::garage); }, "TRASA / SYTUACYJNE", "ROUTE / SITUATIONAL"},
        {"night route", [] { return ofJourney(JourneyKind::night); }, "TRASA / SYTUACYJNE", "ROUTE / SITUATIONAL"},
        {"range route", [] { return ofJourney(JourneyKind::range); }, "TRASA / SPORT", "ROUTE / SPORT"},
        {"storm route", [] { return ofJourney(JourneyKind::storm); }, "TRASA / SYTUACYJNE", "ROUTE / SITUATIONAL"},
    };
    // A reference to the shared notifier: setting its value changes the language for the whole
    // process, not just for this test.
    LanguageNotifier &language = AppLanguage::selected();
    // Kept so that the tests that run after this one find the language they would have had.
    const QLocale before = language.value();
    for (const SceneBreadcrumb &scene : scenes) {
        SCOPED_TRACE(scene.scene);
        // Built once, before the language is switched, and then translated twice. From the second
        // row on, the scene is built while English from the previous row is still selected, and it
        // must still read in Polish. The breadcrumb therefore has to hold the source text, with
        // translation left to the moment of display.
        const QString breadcrumb = scene.breadcrumb();
        language.setValue(QLocale(QLocale::Polish));
        // Compared as standard strings so that a failure prints readable text.
        EXPECT_EQ(localizedLiteral(breadcrumb).toStdString(), scene.polish);
        language.setValue(QLocale(QLocale::English));
        const QString english = localizedLiteral(breadcrumb);
        EXPECT_EQ(english.toStdString(), scene.english);
        // No word of the catalogue's Polish is left in the English line.
        for (const QString &word : english.split(QRegularExpression(QStringLiteral("[ /]+")), Qt::SkipEmptyParts)) {
            // Translates each word of the English line once more: a word that changes is itself a
            // Polish entry of the catalogue and was left untranslated. "SCENE 04 / NATURE" is
            // split into SCENE, 04 and NATURE, and each must come back as it went in.
            const QString translated = localizedLiteral(word);
            EXPECT_EQ(translated, word) << word.toStdString() << " is Polish for " << translated.toStdString();
        }
    }
    // The checks above are EXPECTs, which do not leave the function, so a failed row still lets
    // the loop finish and the language be put back.
    language.setValue(before);
}

} // namespace
} // namespace velkor
