/*
 * Pins how a stage is read from JSON, defaulted, validated, copied, written and shown. Text goes
 * through the json fixture into StageConfiguration::fromJson, which also reads the nested targets
 * and features; the tests then inspect fields, feed the written form back in or catch the error.
 * Missing and null keys fall back to older keys or defaults, int fields are truncated and clamped,
 * and a wrong type in a number, text or list field fails the whole stage. The final test covers
 * displayed names, which depend on the builtIn flag and the chosen language.
 */
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "targets/displayed_stage_text.h"
#include "targets/record_json.h"
#include "targets/stage_configuration.h"

#include "record_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;
using velkor::test::json;

namespace {

// The order matters: the test below compares by position and expects just the last entry, index 8,
// to be switched off by default.
const QString features[] = {
    QStringLiteral("Dźwięk strzału"),       QStringLiteral("Komenda: Strzelec gotów"),
    QStringLiteral("Losowy start beep"),    QStringLiteral("Koniec czasu beep"),
    QStringLiteral("Gong: dźwięk trafienia"), QStringLiteral("Pokazuj przestrzeliny"),
    QStringLiteral("Cele ruchome"),         QStringLiteral("No-shoot / kary"),
    QStringLiteral("Zapis sesji"),
};

} // namespace

TEST(StageConfiguration, stageWithOnlyLegacyNameReadsAsParkingStageWithDefaults)
{
    // The name alone selects the parking engine here. With no "targets" key, one target is built,
    // and its fields show the defaults a target starts with.
    const StageConfiguration stage = StageConfiguration::fromJson(json(R"({"name": "Auto Sytuacyjne"})"));
    EXPECT_EQ(stage.engine, "parking");
    EXPECT_EQ(stage.category, "CUSTOM");
    EXPECT_TRUE(stage.movingTargets);
    EXPECT_FALSE(stage.builtIn);
    // ASSERT and not EXPECT, because the lines below index the list and must not run on an empty
    // one.
    ASSERT_EQ(stage.targets.size(), 1);
    EXPECT_EQ(stage.targets[0].position, QPointF(0.29, 0.55));
    EXPECT_EQ(stage.targets[0].distanceIndex, 10);
    EXPECT_EQ(stage.targets[0].exposureSeconds, 30.0);
    EXPECT_FALSE(stage.targets[0].motion.has_value());

    ASSERT_EQ(stage.stageFeatures.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(stage.stageFeatures[i].name, features[i]);
        EXPECT_EQ(stage.stageFeatures[i].enabled, i != 8) << i;
    }
    // hasFeature answers whether a feature is enabled, not whether it is listed: this one is in
    // the list at index 8 and still gives false. The name must match in case as well.
    EXPECT_FALSE(stage.hasFeature(QStringLiteral("Zapis sesji")));
    EXPECT_TRUE(stage.hasFeature(QStringLiteral("Cele ruchome")));
    EXPECT_FALSE(stage.hasFeature(QStringLiteral("cele ruchome")));
}

TEST(StageConfiguration, emptyObjectReadsAsTheDefaultStage)
{
    // Reading nothing must equal a default-constructed stage, so the member defaults and the
    // reader's fallbacks have to change together. The literals below catch the case where both
    // drift in step, which the comparison alone would let pass.
    EXPECT_EQ(StageConfiguration::fromJson(json("{}")), StageConfiguration{});
    const StageConfiguration stage = StageConfiguration::fromJson(json("{}"));
    EXPECT_EQ(stage.name, "Bez nazwy");
    EXPECT_EQ(stage.engine, "builder");
    EXPECT_EQ(stage.hitSound, "suchy hit");
    EXPECT_EQ(stage.movingObjectName, "Postać treningowa");
    EXPECT_EQ(stage.motionSpeedIndex, 1);
    EXPECT_EQ(stage.motionSpeedName, "Średnio");
    EXPECT_EQ(stage.motionRepeatCount, 4);
    EXPECT_EQ(stage.hitMarkerDiameter, 30.0);
    EXPECT_EQ(stage.parTimeSeconds, 10.0);
    EXPECT_EQ(stage.repeatBreakSeconds, 2);
    EXPECT_EQ(stage.reactionMode, "standard");
    EXPECT_EQ(stage.missReaction, "none");
}

TEST(StageConfiguration, engineIsInferredFromTheUntrimmedNameOnlyWhenMissing)
{
    struct Case {
        const char *json;
        const char *engine;
        const char *name;
    };
    // The engine is inferred from the name as it stands in the JSON, before trimming: " Auto
    // Sytuacyjne " is stored trimmed but still gets "builder". An engine that is present wins over
    // the name, even when it is empty, and keeps its spaces. Null counts as missing.
    const Case cases[] = {
        {R"({"name": "Auto Sytuacyjne"})", "parking", "Auto Sytuacyjne"},
        {R"({"name": "Vehicle Escape"})", "vehicleEscape", "Vehicle Escape"},
        {R"({"name": "Vehicle Escape", "engine": null})", "vehicleEscape", "Vehicle Escape"},
        {R"({"name": " Auto Sytuacyjne "})", "builder", "Auto Sytuacyjne"},
        {R"({"name": "auto sytuacyjne"})", "builder", "auto sytuacyjne"},
        {R"({"name": "Auto Sytuacyjne", "engine": "builder"})", "builder", "Auto Sytuacyjne"},
        {R"({"engine": " parking "})", " parking ", "Bez nazwy"},
        {R"({"engine": ""})", "", "Bez nazwy"},
    };
    for (const Case &c : cases) {
        const StageConfiguration stage = StageConfiguration::fromJson(json(c.json));
        EXPECT_EQ(stage.engine, QString::fromUtf8(c.engine)) << c.json;
        EXPECT_EQ(stage.name, QString::fromUtf8(c.name)) << c.json;
    }
}

TEST(StageConfiguration, readsValuesByTheCommonRules)
{
    // The values are odd but readable. A name of blanks is trimmed to an empty string and does not
    // become "Bez nazwy", the category is trimmed and put in upper case, and fractions are dropped
    // towards zero, so 12.7 gives 12 and -2.9 gives -2.
    const StageConfiguration stage = StageConfiguration::fromJson(json(R"({
        "name": "   ", "category": " ipsc ", "description": "  opis  ",
        "distanceIndex": 12.7, "backgroundIndex": -2.9, "targetScale": 2,
        "movingTargets": "no", "favorite": "true", "autoRepeat": 1, "lowLight": true,
        "targets": [1, {"x": 0.5}, "x", null]
    })"));
    EXPECT_EQ(stage.name, "");
    EXPECT_EQ(stage.category, "IPSC");
    EXPECT_EQ(stage.description, "opis");
    EXPECT_EQ(stage.distanceIndex, 12);
    EXPECT_EQ(stage.backgroundIndex, -2);
    EXPECT_EQ(stage.targetScale, 2.0);
    // A value that is no boolean leaves the field at its own default, whatever the text says: "no"
    // reads as true here because movingTargets defaults to true, and "true" reads as false for
    // favorite.
    EXPECT_TRUE(stage.movingTargets);
    EXPECT_FALSE(stage.favorite);
    EXPECT_FALSE(stage.autoRepeat);
    EXPECT_TRUE(stage.lowLight);
    // List entries that are not objects are skipped without an error, so one of the four remains.
    // Its missing y takes the default 0.55.
    ASSERT_EQ(stage.targets.size(), 1);
    EXPECT_EQ(stage.targets[0].position, QPointF(0.5, 0.55));
    // The empty name and the background index of -2 would each be enough to fail this check.
    EXPECT_FALSE(stage.isValidFor(10, 26));

    EXPECT_FALSE(StageConfiguration::fromJson(json(R"({"movingTargets": false})")).movingTargets);
    EXPECT_TRUE(StageConfiguration::fromJson(json(R"({"movingTargets": null})")).movingTargets);
    // An empty list that is present stays empty. Only a missing or null list brings in the
    // fallback target.
    EXPECT_TRUE(StageConfiguration::fromJson(json(R"({"targets": []})")).targets.isEmpty());
}

TEST(StageConfiguration, missingTargetListIsBuiltFromTheTopLevelIndexes)
{
    // The fallback target takes its three indexes from the top level after truncation, so 3.9
    // arrives as 3. Comparing with an otherwise default target shows that nothing else is carried
    // over.
    const StageConfiguration stage = StageConfiguration::fromJson(
        json(R"({"targetTypeIndex": 4, "gongIndex": 2, "distanceIndex": 3.9, "targets": null})"));
    ASSERT_EQ(stage.targets.size(), 1);
    StageTargetInstance expected;
    expected.targetTypeIndex = 4;
    expected.gongIndex = 2;
    expected.distanceIndex = 3;
    EXPECT_EQ(stage.targets[0], expected);
}

TEST(StageConfiguration, legacyMovingObjectKeysGiveWayToTheNewOnes)
{
    struct Case {
        const char *json;
        int index;
        const char *name;
    };
    // Index and name are each looked up under the new key first, then under the old one, then
    // defaulted. A null under the new key counts as missing, so the third case still reads the old
    // values. Old names are trimmed too.
    const Case cases[] = {
        {R"({"movingTargetTypeIndex": 2, "movingTargetName": " Pojazd "})", 2, "Pojazd"},
        {R"({"movingTargetTypeIndex": 2, "movingObjectIndex": 1,
             "movingTargetName": "Pojazd", "movingObjectName": "Zwierzę"})", 1, "Zwierzę"},
        {R"({"movingTargetTypeIndex": 2, "movingObjectIndex": null, "movingObjectName": null,
             "movingTargetName": "Pojazd"})", 2, "Pojazd"},
        {R"({})", 0, "Postać treningowa"},
    };
    for (const Case &c : cases) {
        const StageConfiguration stage = StageConfiguration::fromJson(json(c.json));
        EXPECT_EQ(stage.movingObjectIndex, c.index) << c.json;
        EXPECT_EQ(stage.movingObjectName, QString::fromUtf8(c.name)) << c.json;
    }
}

TEST(StageConfiguration, wrongJsonTypeFailsTheWholeReading)
{
    // A wrong type inside a target or a feature is as fatal as one at the top level. This differs
    // from a list entry that is no object at all: a bare 1 in "targets" is skipped, but {"x":
    // "0.5"} throws.
    const char *cases[] = {
        R"({"name": 5})",
        R"({"engine": 1})",
        R"({"category": ["IPSC"]})",
        R"({"distanceIndex": "12"})",
        R"({"targetScale": true})",
        R"({"targets": {"x": 0.5}})",
        R"({"targets": [{"x": "0.5"}]})",
        R"({"stageFeatures": [{"name": 3}]})",
        R"({"targetHitboxes": "A"})",
        R"({"movingTargetTypeIndex": "2"})",
        R"({"movingTargetName": 2})",
    };
    for (const char *text : cases)
        EXPECT_THROW(StageConfiguration::fromJson(json(text)), RecordTypeError) << text;
}

// Without the check a list, a number or null would read as the default stage, with none of its keys.
TEST(StageConfiguration, valueThatIsNotAnObjectFailsWithItsMessage)
{
    // Null is on the list as well: for a single key it means "use the default", but as the whole
    // stage it is an error.
    for (const char *text : {"[]", R"([{"name": "Tor A"}])", "5", R"("Tor A")", "null", "true"}) {
        const QString message = velkor::test::formatErrorOf([&] { StageConfiguration::fromJson(json(text)); });
        EXPECT_EQ(message, "Nieprawidłowy zapis scenariusza.") << text;
    }
}

TEST(StageConfiguration, badMotionPathFailsTheStageWithItsMessage)
{
    // An empty waypoint list is not taken as "no motion". The error raised for the motion passes
    // through the target and the stage with its message unchanged.
    const QString message = velkor::test::formatErrorOf([] {
        StageConfiguration::fromJson(json(R"({"targets": [{"motion": {"waypoints": []}}]})"));
    });
    EXPECT_EQ(message, "Nieprawidłowa ścieżka ruchu celu.");
}

// Indexes in a shared scene package may hold any number JSON can carry; none of them may reach an undefined
// conversion.
TEST(StageConfiguration, hostileNumbersReadWithoutOverflow)
{
    // The integers sit at the edges of their storage: 18446744073709551615 fits only an unsigned
    // 64-bit number, -9223372036854775808 is the lowest signed one, and 2147483648 and -2147483649
    // lie one step outside a 32-bit int. The 1e300 and 1e19 values arrive as doubles, so the
    // integer and floating-point routes are both covered.
    Json hostile = json(R"({
        "distanceIndex": 1e300, "backgroundIndex": -1e300,
        "shotLimit": 18446744073709551615, "motionRepeatCount": -9223372036854775808,
        "motionDelaySeconds": 2147483648, "repeatBreakSeconds": -2147483649,
        "targets": [{"targetTypeIndex": 1e19}]
    })");
    // JSON text cannot spell these, but values built in code or by another reader can.
    hostile["gongIndex"] = std::numeric_limits<double>::infinity();
    hostile["targetTypeIndex"] = -std::numeric_limits<double>::infinity();
    hostile["voiceProfileIndex"] = std::numeric_limits<double>::quiet_NaN();
    hostile["targets"][0]["x"] = std::numeric_limits<double>::infinity();
    const StageConfiguration stage = StageConfiguration::fromJson(hostile);
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr int lowest = std::numeric_limits<int>::min();
    EXPECT_EQ(stage.distanceIndex, highest);
    EXPECT_EQ(stage.backgroundIndex, lowest);
    EXPECT_EQ(stage.gongIndex, highest);
    EXPECT_EQ(stage.targetTypeIndex, lowest);
    EXPECT_EQ(stage.shotLimit, highest);
    EXPECT_EQ(stage.motionRepeatCount, lowest);
    EXPECT_EQ(stage.motionDelaySeconds, highest);
    EXPECT_EQ(stage.repeatBreakSeconds, lowest);
    // NaN is neither above nor below the range, so there is no end to clamp it to and it becomes
    // 0.
    EXPECT_EQ(stage.voiceProfileIndex, 0);
    ASSERT_EQ(stage.targets.size(), 1);
    EXPECT_EQ(stage.targets[0].targetTypeIndex, highest);
    // Clamping only makes the numbers representable. An index of 2147483647 is still far beyond 26
    // distances, so callers need isValidFor before they index with these fields.
    EXPECT_FALSE(stage.isValidFor(10, 26));
    // An infinite coordinate cannot be written as JSON; it goes out as null and reads back as the default.
    const StageConfiguration again = StageConfiguration::fromJson(Json::parse(toCompactJson(stage.toJson())));
    EXPECT_EQ(again.targets[0].position.x(), 0.29);
}

TEST(StageConfiguration, truncationSaturatesAndMapsNanToZero)
{
    struct Case {
        double value;
        int expected;
    };
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr int lowest = std::numeric_limits<int>::min();
    // In C++ converting a double to int is undefined when the truncated value does not fit, so the
    // range check has to come before the cast. 2147483646.9 is still in range and drops to
    // 2147483646, while 1e300 and the infinities must be caught first. NaN needs a case of its
    // own, because comparisons with it are false.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483646.9, 2147483646},
        {2147483647.5, highest},
        {-2147483648.7, lowest},
        {1e300, highest},
        {-1e300, lowest},
        {std::numeric_limits<double>::infinity(), highest},
        {-std::numeric_limits<double>::infinity(), lowest},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(truncateToInt(c.value), c.expected) << c.value;
}

TEST(StageConfiguration, fullStageRoundTripsByteForByte)
{
    // The text is compared, not just the values, so a change in key order or in the way numbers
    // are written shows up as well.
    const std::string golden = velkor::test::goldenText("stage_full.json");
    const StageConfiguration stage = StageConfiguration::fromJson(Json::parse(golden));
    EXPECT_EQ(velkor::test::goldenForm(stage.toJson()), golden);

    ASSERT_EQ(stage.targets.size(), 2);
    ASSERT_TRUE(stage.targets[1].motion.has_value());
    EXPECT_EQ(stage.targets[1].motion->waypoints.size(), 2);
    EXPECT_FALSE(stage.movingTargets);
    // Both answers are the opposite of the default feature list in the first test, which proves
    // that the features came from the file and were not filled in.
    EXPECT_FALSE(stage.hasFeature(QStringLiteral("Cele ruchome")));
    EXPECT_TRUE(stage.hasFeature(QStringLiteral("Zapis sesji")));
}

TEST(StageConfiguration, writesThe36KeysInOrderWithTypedNumbers)
{
    const Json written = StageConfiguration{}.toJson();
    // The loop compares by position, so the Json type has to keep insertion order. builtIn is not
    // among the keys: the flag is not saved with a stage, and code that needs it after a reading
    // must set it again.
    const char *keys[] = {
        "engine", "name", "description", "instructions", "category", "favorite", "backgroundIndex",
        "distanceIndex", "targetTypeIndex", "gongIndex", "targetScale", "targetHitboxes", "stageFeatures",
        "hitSound", "targets", "movingObjectIndex", "movingObjectName", "motionPathIndex", "motionPathName",
        "motionSpeedIndex", "motionSpeedName", "motionDelaySeconds", "motionRepeatCount", "voiceProfileIndex",
        "shotSoundIndex", "hitMarkerDiameter", "parTimeSeconds", "shotLimit", "autoRepeat", "repeatBreakSeconds",
        "timedTargets", "movingTargets", "randomizeTargets", "reactionMode", "missReaction", "lowLight",
    };
    // Stops the test on a size mismatch, since the loop below would otherwise run past the end of
    // keys.
    ASSERT_EQ(written.size(), 36u);
    std::size_t i = 0;
    for (auto it = written.begin(); it != written.end(); ++it, ++i)
        EXPECT_EQ(it.key(), keys[i]);
    // The number type decides the text: an int is written bare, a double gets ".0" even when it is
    // whole.
    EXPECT_TRUE(written["distanceIndex"].is_number_integer());
    EXPECT_TRUE(written["hitMarkerDiameter"].is_number_float());
    const std::string text = toCompactJson(written);
    EXPECT_NE(text.find(R"("targetScale":1.0)"), std::string::npos);
    EXPECT_NE(text.find(R"("parTimeSeconds":10.0)"), std::string::npos);
    // The comma belongs to the search, because without it "10.0" would match too.
    EXPECT_NE(text.find(R"("distanceIndex":10,)"), std::string::npos);
}

TEST(StageConfiguration, emptyObjectRoundTripsWithTheFallbackTargetWrittenOut)
{
    // The two readings take different routes. The first builds the target from the top-level
    // indexes, the second finds it written in the list, and both must give the same stage.
    const StageConfiguration first = StageConfiguration::fromJson(json("{}"));
    const Json written = first.toJson();
    ASSERT_TRUE(written["targets"].is_array());
    EXPECT_EQ(written["targets"].size(), 1u);
    EXPECT_EQ(StageConfiguration::fromJson(written), first);
}

TEST(StageConfiguration, copyWithKeepsTheBuiltInFlagOnlyUnderTheSameName)
{
    StageConfiguration builtInStage;
    builtInStage.name = QStringLiteral("Bez nazwy");
    builtInStage.builtIn = true;

    EXPECT_TRUE(builtInStage.copyWith({}).builtIn);
    // The flag depends on whether the name differs, not on whether one was passed, so handing over
    // the current name keeps it.
    EXPECT_TRUE(builtInStage.copyWith({.name = QStringLiteral("Bez nazwy")}).builtIn);
    EXPECT_TRUE(builtInStage.copyWith({.favorite = true}).builtIn);

    // Designated initialisers must follow the declaration order of the members, so new changes
    // have to be slotted in accordingly. Fields that are not mentioned carry over from the source
    // stage, as the last two checks show.
    const StageConfiguration renamed =
        builtInStage.copyWith({.name = QStringLiteral("Moja"), .timedTargets = true, .parTimeSeconds = 4.5});
    EXPECT_FALSE(renamed.builtIn);
    EXPECT_EQ(renamed.name, "Moja");
    EXPECT_TRUE(renamed.timedTargets);
    EXPECT_EQ(renamed.parTimeSeconds, 4.5);
    EXPECT_EQ(renamed.hitSound, builtInStage.hitSound);
    EXPECT_EQ(renamed.targets, builtInStage.targets);
}

TEST(StageConfiguration, isValidForChecksNameAndBothIndexes)
{
    struct Case {
        const char *json;
        bool valid;
    };
    // The arguments used below, 3 and 26, are counts, so the last valid indexes are 2 and 25.
    // Background 3 and distance 26 fail by one, negative indexes fail, and so does an empty name.
    const Case cases[] = {
        {R"({"backgroundIndex": 0, "distanceIndex": 25})", true},
        {R"({"backgroundIndex": 2, "distanceIndex": 0})", true},
        {R"({"backgroundIndex": 3, "distanceIndex": 0})", false},
        {R"({"backgroundIndex": -1, "distanceIndex": 0})", false},
        {R"({"backgroundIndex": 0, "distanceIndex": 26})", false},
        {R"({"backgroundIndex": 0, "distanceIndex": -1})", false},
        {R"({"name": ""})", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StageConfiguration::fromJson(json(c.json)).isValidFor(3, 26), c.valid) << c.json;
}

TEST(DisplayedStageText, onlyBuiltInStagesAreTranslated)
{
    const AppLocalizations *english = &AppLocalizations::english();
    // Both texts are catalogue keys whose English wording differs from the Polish, so a
    // translation can be told from the raw text.
    StageConfiguration builtInStage;
    builtInStage.name = QStringLiteral("STAL");
    builtInStage.description = QStringLiteral("ANULUJ");
    builtInStage.builtIn = true;

    EXPECT_EQ(displayedStageName(english, builtInStage), "STEEL");
    EXPECT_EQ(displayedStageDescription(english, builtInStage), "CANCEL");
    EXPECT_EQ(displayedStageName(&AppLocalizations::polish(), builtInStage), "STAL");
    // Copying under the same name keeps builtIn, and with it the translation.
    EXPECT_EQ(displayedStageName(english, builtInStage.copyWith({.name = QStringLiteral("STAL")})), "STEEL");

    // Renamed, it is the user's stage: shown as written even where the text is a catalogue key.
    const StageConfiguration own = builtInStage.copyWith({.name = QStringLiteral("ANULUJ")});
    EXPECT_EQ(displayedStageName(english, own), "ANULUJ");
    EXPECT_EQ(displayedStageDescription(english, own), "ANULUJ");

    // The overload without a localizations argument follows the language chosen here, so the same
    // stage gives STEEL and, after the switch, STAL.
    AppLanguage::choose(QLocale(QLocale::English));
    EXPECT_EQ(displayedStageName(builtInStage), "STEEL");
    EXPECT_EQ(displayedStageName(own), "ANULUJ");
    AppLanguage::choose(QLocale(QLocale::Polish));
    EXPECT_EQ(displayedStageName(builtInStage), "STAL");
}
