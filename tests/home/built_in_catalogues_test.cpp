// The catalogues the home screen starts with. Stages and the library file store positions in them, so order and
// content are checked entry by entry; the built-in stages must also survive their JSON form and only point at
// entries that exist.
#include "home/built_in_catalogues.h"
#include "parking/parking_model.h"

#include "targets/gong_definition.h"
#include "targets/motion_path_definition.h"
#include "targets/motion_speed_definition.h"
#include "targets/moving_object_definition.h"
#include "targets/stage_picture_source.h"
#include "targets/target_kind.h"

#include "targets/record_fixtures.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace velkor {
namespace {

// The expected texts hold Polish letters and signs such as × and •, so they are decoded explicitly
// as UTF-8 before being compared with a QString.
QString utf8(const char *bytes)
{
    return QString::fromUtf8(bytes);
}

// The three probes fit one metre per step, metres = 5 + index: index 10 gives 15 and index 25
// gives 30, the last of 26 entries. The sorted check ties the entries between the probes to the
// same rising order.
TEST(BuiltInCatalogues, distancesRunFromFiveToThirtyMetres)
{
    ASSERT_EQ(shootingDistances().size(), 26);
    for (auto [index, metres] : {std::pair{0, 5.0}, {10, 15.0}, {25, 30.0}})
        EXPECT_EQ(shootingDistances().at(index), metres) << "index " << index;
    EXPECT_TRUE(std::is_sorted(shootingDistances().begin(), shootingDistances().end()));
}

TEST(BuiltInCatalogues, gongsSpeedsPathsAndMovingObjectsInTheirStoredOrder)
{
    // The centimetres are the inches times 2.54, rounded to one decimal: 8 gives 20.32 and so
    // 20.3, 12 gives 30.48 and so 30.5. They are compared exactly, so the catalogue has to hold
    // the rounded figures and not the products.
    struct Gong {
        const char *name;
        double inches, cm;
        const char *sound;
    };
    const Gong gongs[] = {{"Gong 8\"", 8.0, 20.3, "metaliczny ping"},
                          {"Gong 10\"", 10.0, 25.4, "głęboki gong"},
                          {"Gong 12\"", 12.0, 30.5, "mocny steel hit"}};
    // A wrong size must end the test here, because the loop reads both the catalogue and the local
    // array by index up to 2.
    ASSERT_EQ(GongDefinition::catalogue().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const GongDefinition &gong = GongDefinition::catalogue().at(i);
        EXPECT_EQ(gong.name, utf8(gongs[i].name));
        EXPECT_EQ(gong.diameterInches, gongs[i].inches);
        EXPECT_EQ(gong.diameterCm, gongs[i].cm);
        EXPECT_EQ(gong.sound, utf8(gongs[i].sound));
    }

    // Comparing whole lists covers the count, the order and each field at once, so an added or
    // moved entry fails as well as a changed one.
    const QList<MotionSpeedDefinition> speeds{{utf8("Wolno"), 0.1}, {utf8("Średnio"), 0.18}, {utf8("Szybko"), 0.28}};
    EXPECT_EQ(MotionSpeedDefinition::catalogue(), speeds);

    const QList<MotionPathDefinition> paths{{utf8("Lewo-prawo"), utf8("poziomy przejazd")},
                                            {utf8("Góra-dół"), utf8("pionowy przejazd")},
                                            {utf8("Ósemka"), utf8("ruch po pętli")}};
    EXPECT_EQ(MotionPathDefinition::catalogue(), paths);

    // The stage record's defaults name the entries at its default indexes.
    const StageConfiguration fresh;
    // A stage record keeps both the index and the name of its choice, so moving a catalogue entry
    // without changing the defaults would leave the two naming different things.
    EXPECT_EQ(MotionSpeedDefinition::catalogue().at(fresh.motionSpeedIndex).name, fresh.motionSpeedName);
    EXPECT_EQ(MotionPathDefinition::catalogue().at(fresh.motionPathIndex).name, fresh.motionPathName);
    EXPECT_EQ(MovingObjectDefinition::catalogue().at(fresh.movingObjectIndex).name, fresh.movingObjectName);
}

// A row's place in the table is the index that stages use for the type. A type inserted at
// position 3, for example, would make each stage target that says 3 show the new type instead of
// the 8-inch gong.
TEST(BuiltInCatalogues, targetTypesHaveTheirNamesAndKindsInOrder)
{
    struct Row {
        const char *name;
        TargetKind kind;
    };
    const Row rows[] = {
        {"Tarcza IPSC", TargetKind::ipsc},
        {"Tarcza IDPA", TargetKind::idpa},
        {"Tarcza punktowa 10-ring", TargetKind::precisionRings},
        {"Gong 8\"", TargetKind::steel},
        {"Steel plate", TargetKind::steelPlate},
        {"No-shoot", TargetKind::noShoot},
        {"Sylwetka treningowa", TargetKind::silhouette},
        {"Przeszkoda / zasłona", TargetKind::obstacle},
        {"Obszar ze zdjęcia", TargetKind::photoZone},
        {"TS-2", TargetKind::ts2},
        {"TS-9 Francuz", TargetKind::ts9Francuz},
        {"Dzik 2D cutout", TargetKind::boarCutout},
        {"Dzik 2.5D", TargetKind::boarPseudo3d},
        {"Auto bok 2D", TargetKind::vehicleSide},
        {"Auto przód 2.5D", TargetKind::vehicleFront},
        {"Bandzior z nożem", TargetKind::humanKnifeKneeling},
        {"No-shoot: starsza kobieta", TargetKind::noShootSenior},
    };
    const QList<TargetTypeDefinition> &types = builtInTargetTypes();
    // Guards the lookups below: with fewer than 17 types, at(i) would run past the end of the
    // list.
    ASSERT_EQ(types.size(), 17);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        const TargetTypeDefinition &type = types.at(i);
        EXPECT_EQ(type.name, utf8(rows[i].name));
        EXPECT_EQ(type.kind, rows[i].kind);
        // The library load keeps the flagged types and appends custom ones after them.
        EXPECT_TRUE(type.isAsset);
        // Rules and a picture of its own are optional parts of a type, and a built-in type has
        // neither; the texts checked next must all be filled in.
        EXPECT_FALSE(type.customRules.has_value());
        EXPECT_FALSE(type.imageSource.has_value());
        EXPECT_FALSE(type.description.isEmpty());
        EXPECT_FALSE(type.dimensions.isEmpty());
        EXPECT_FALSE(type.scoringModel.isEmpty());
        EXPECT_FALSE(type.hitboxes.isEmpty());
        EXPECT_TRUE(type.isUsable());
        // The JSON form is how the library file and scene packages carry a type.
        EXPECT_EQ(TargetTypeDefinition::fromJson(type.toJson()), type);
    }
}

// These texts are compared letter by letter, including the decimal comma and the bullet signs.
// Only positions 0 to 3 are covered, and they rely on the order that the previous test fixes.
TEST(BuiltInCatalogues, theFirstTargetTypesCarryTheirScoringTexts)
{
    const QList<TargetTypeDefinition> &types = builtInTargetTypes();
    // Each row gives the zone's name, the place it covers and the points or penalty shown for it;
    // the rows themselves must also keep this order.
    const QList<TargetHitboxDefinition> ipscRows{{utf8("A-zone"), utf8("centrum korpusu"), utf8("5 pkt")},
                                                 {utf8("C-zone"), utf8("obszar wokół A"), utf8("3 pkt")},
                                                 {utf8("D-zone"), utf8("zewnętrzne pole tarczy"), utf8("1 pkt")}};
    EXPECT_EQ(types.at(0).dimensions, utf8("45 × 57 cm"));
    EXPECT_EQ(types.at(0).scoringModel, utf8("Minor: A 5 / C 3 / D 1 • linia: wyższa strefa"));
    EXPECT_EQ(types.at(0).hitboxes, ipscRows);

    const QList<TargetHitboxDefinition> idpaRows{{utf8("-0 head"), utf8("koło 4 cale w głowie"), utf8("brak kary")},
                                                 {utf8("-0 body"), utf8("centrum korpusu"), utf8("brak kary")},
                                                 {utf8("-1 / -3"), utf8("zewnętrzne pola"), utf8("kara czasu")}};
    EXPECT_EQ(types.at(1).dimensions, utf8("46 × 78,1 cm • strefy 4 i 8 cali"));
    EXPECT_EQ(types.at(1).scoringModel, utf8("Punkty stracone: 0 / 1 / 3 • MISS: 5"));
    EXPECT_EQ(types.at(1).hitboxes, idpaRows);

    const QList<TargetHitboxDefinition> ringRows{{utf8("10"), utf8("centrum tarczy"), utf8("10 pkt")},
                                                 {utf8("9-7"), utf8("wewnętrzne pierścienie"), utf8("9-7 pkt")},
                                                 {utf8("6-1"), utf8("zewnętrzne pierścienie"), utf8("6-1 pkt")}};
    EXPECT_EQ(types.at(2).dimensions, utf8("tarcza ringowa / skala wg dystansu"));
    EXPECT_EQ(types.at(2).scoringModel, utf8("10 do 1 pkt / poza tarczą 0"));
    EXPECT_EQ(types.at(2).hitboxes, ringRows);

    // The steel target type and the first gong are separate catalogue entries for the same 8-inch
    // plate. Their names must match, and the 20,3 cm in the text below is the gong's diameterCm of
    // 20.3 written with a decimal comma.
    EXPECT_EQ(types.at(3).name, GongDefinition::catalogue().at(0).name);
    EXPECT_EQ(types.at(3).description, utf8("stalowy gong treningowy"));
    EXPECT_EQ(types.at(3).dimensions, utf8("średnica 20,3 cm"));
    EXPECT_EQ(types.at(3).scoringModel, utf8("trafiony / nietrafiony"));
    EXPECT_EQ(types.at(3).hitboxes.at(0).name, utf8("okrąg"));
}

TEST(BuiltInCatalogues, backgroundsAreBundledPicturesInOrder)
{
    // The columns are the name, the description and the picture's source. Some descriptions are
    // spelled without Polish diacritics; the comparison is exact, so correcting one in the
    // catalogue means changing it here too.
    const char *rows[][3] = {
        {"Indoor tactical range", "ciemna hala treningowa", "assets/images/range-arena-bg.png"},
        {"Concrete hall", "jasna betonowa strzelnica", "assets/images/concrete-hall-bg.png"},
        {"Outdoor range", "zewnetrzna strzelnica sportowa", "assets/images/outdoor-range-bg.png"},
        {"Forest training", "teren lesny do scen ruchomych", "assets/images/forest-training-bg.png"},
        {"Urban training", "miejski tor treningowy", "assets/images/city-training-bg.png"},
        {"Parking lot", "parking do scen sytuacyjnych", "assets/images/parking-training-bg.png"},
        {"Sport range bay", "sportowy tor zewnętrzny", "assets/images/sport-range-bg.png"},
        {"Indoor lanes", "jasna strzelnica wielostanowiskowa", "assets/images/indoor-lanes-bg.png"},
        {"Covered outdoor range", "zewnetrzna strzelnica pod wiata", "assets/images/outdoor-covered-range-bg.png"},
        {"Dynamic bay", "tor dynamiczny z przeszkodami", "assets/images/dynamic-bay-bg.png"},
        {"Sport 25 m", "sportowa strzelnica 25 m", "assets/images/sport-25m-bg.png"},
        {"Shoot house", "treningowy shoot house", "assets/images/shoot-house-bg.png"},
        {"Forest clearing", "lesna polana z glebia sceny", "assets/images/forest-clearing-bg.png"},
    };
    const QList<StageBackground> &backgrounds = builtInBackgrounds();
    ASSERT_EQ(backgrounds.size(), 13);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(rows[i][2]);
        const StageBackground &background = backgrounds.at(i);
        // The whole record is compared, with true as the asset flag, so the source is looked up in
        // the bundle and not among the user's own files.
        EXPECT_EQ(background, (StageBackground{utf8(rows[i][0]), utf8(rows[i][1]), utf8(rows[i][2]), true}));
        EXPECT_TRUE(background.isUsable());
        // Present in the bundle, not merely a well-formed key.
        EXPECT_FALSE(decodeStagePicture(background.source, background.isAsset).isNull());
    }
}

TEST(BuiltInCatalogues, defaultPlacedTargetIsTheBuildersFirstTarget)
{
    const StageTargetInstance target = defaultPlacedTarget();
    EXPECT_EQ(target.targetTypeIndex, 0);
    EXPECT_EQ(target.gongIndex, 0);
    // The distance is checked through the catalogue and not as a bare index: 15 metres is entry
    // 10, and a shift in the distance list would show up here too.
    EXPECT_EQ(shootingDistances().at(target.distanceIndex), 15.0);
    // The position is a fraction of the scene, 0 to 1 on both axes, so this point lies left of the
    // middle and slightly below it.
    EXPECT_EQ(target.position, QPointF(0.29, 0.55));
    EXPECT_EQ(target.widthScale, 1.0);
    EXPECT_EQ(target.heightScale, 1.0);
    EXPECT_EQ(target.appearAtSeconds, 0.0);
    EXPECT_EQ(target.exposureSeconds, 30.0);
    EXPECT_FALSE(target.motion.has_value());
}

// Index 13 is \"Auto Sytuacyjne\" and index 18 is \"Vehicle Escape\", the only stages with an
// engine other than the builder. Moving a stage in the list means changing these two numbers
// together with the names.
TEST(BuiltInStages, namesAndEnginesInOrder)
{
    const char *names[] = {"IPSC Short",        "Steel Drill",     "SPORT",           "NATURA",
                           "Bill Drill",        "El Presidente",   "Low Ready First Shot",
                           "Transition Drill",  "Timed Peek",      "Plate Rack 6",    "Losowe Gongi",
                           "IDPA Control",      "NATURA Losowa",   "Auto Sytuacyjne", "No-shoot Decision",
                           "Reactive Pop-up",   "No-shoot Stop",   "Low-light Decision", "Vehicle Escape"};
    const QList<StageConfiguration> &stages = builtInStages();
    ASSERT_EQ(stages.size(), 19);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(stages.at(i).name, utf8(names[i]));
        EXPECT_TRUE(stages.at(i).builtIn);
        EXPECT_FALSE(stages.at(i).description.isEmpty());
        const char *engine = i == 13 ? "parking" : i == 18 ? "vehicleEscape" : "builder";
        EXPECT_EQ(stages.at(i).engine, utf8(engine));
    }
    EXPECT_EQ(stages.at(3).description, utf8("las / dziki 2D i 2.5D / hit-miss"));
    EXPECT_EQ(stages.at(18).description, utf8("pojazd ucieka po pudle / trafiony znika"));
}

TEST(BuiltInStages, firstStageIsTheShortIpscRunInFull)
{
    const StageConfiguration &stage = builtInStages().at(0);
    // The flag needs its own check because the JSON form leaves it out, so the comparison with the
    // stored text below cannot notice a change in it.
    EXPECT_TRUE(stage.builtIn);
    EXPECT_FALSE(stage.lowLight);
    EXPECT_EQ(test::goldenForm(stage.toJson()), test::goldenText("ipsc_short_stage.json"));
}

// Every built-in stage is stored as it stands when the user copies it into the library or a scene package.
TEST(BuiltInStages, everyStageRoundTripsThroughItsJson)
{
    for (const StageConfiguration &stage : builtInStages()) {
        SCOPED_TRACE(stage.name.toStdString());
        // The stages in the catalogue are const, so the expected value is a copy that differs from
        // the original in the one flag.
        StageConfiguration expected = stage;
        expected.builtIn = false; // the flag stays out of the JSON form
        EXPECT_EQ(StageConfiguration::fromJson(stage.toJson()), expected);
    }
}

// A type counts as scoring unless it is purely a no-shoot or purely an obstacle. The tests below
// use this to count what can be scored and to leave civilians and covers out of the check on
// target kinds.
bool isScoring(const TargetTypeDefinition &type)
{
    return !type.isNoShootOnly() && !type.isObstacleOnly();
}

TEST(BuiltInStages, everyStagePointsOnlyAtCatalogueEntriesThatExist)
{
    // The range is half open: with 17 target types, indexes 0 to 16 pass, while 17 and -1 fail.
    const auto inside = [](int index, qsizetype size) { return index >= 0 && index < size; };
    for (const StageConfiguration &stage : builtInStages()) {
        SCOPED_TRACE(stage.name.toStdString());
        // The stage's own background and distance indexes are not passed to inside here; this call
        // receives the sizes of those two catalogues instead.
        EXPECT_TRUE(stage.isValidFor(builtInBackgrounds().size(), shootingDistances().size()));
        EXPECT_TRUE(inside(stage.targetTypeIndex, builtInTargetTypes().size()));
        EXPECT_TRUE(inside(stage.gongIndex, GongDefinition::catalogue().size()));
        // These three are ASSERTs because the name checks below look up the same indexes with
        // at(), which must not be reached with an index outside the list.
        ASSERT_TRUE(inside(stage.movingObjectIndex, MovingObjectDefinition::catalogue().size()));
        ASSERT_TRUE(inside(stage.motionPathIndex, MotionPathDefinition::catalogue().size()));
        ASSERT_TRUE(inside(stage.motionSpeedIndex, MotionSpeedDefinition::catalogue().size()));
        EXPECT_EQ(stage.movingObjectName, MovingObjectDefinition::catalogue().at(stage.movingObjectIndex).name);
        EXPECT_EQ(stage.motionPathName, MotionPathDefinition::catalogue().at(stage.motionPathIndex).name);
        EXPECT_EQ(stage.motionSpeedName, MotionSpeedDefinition::catalogue().at(stage.motionSpeedIndex).name);
        EXPECT_EQ(stage.stageFeatures, defaultStageFeatures());
        // A stage without targets would pass the loop below without a single check, and the next
        // test takes the first target of each stage.
        ASSERT_FALSE(stage.targets.isEmpty());
        for (const StageTargetInstance &target : stage.targets) {
            EXPECT_TRUE(inside(target.targetTypeIndex, builtInTargetTypes().size()));
            EXPECT_TRUE(inside(target.gongIndex, GongDefinition::catalogue().size()));
            EXPECT_TRUE(inside(target.distanceIndex, shootingDistances().size()));
            // The edges count as inside, so a target at exactly 0 or 1 on either axis is accepted.
            EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(target.position));
        }
    }
}

// The stage-wide fields are what the builder saves for the first target: its type's label rows, and the sound
// of its gong on steel.
TEST(BuiltInStages, stageWideFieldsFollowTheFirstTarget)
{
    for (const StageConfiguration &stage : builtInStages()) {
        SCOPED_TRACE(stage.name.toStdString());
        // constFirst needs a list that is not empty, a rule that the previous test checks for each
        // stage.
        const StageTargetInstance &first = stage.targets.constFirst();
        EXPECT_EQ(stage.targetTypeIndex, first.targetTypeIndex);
        EXPECT_EQ(stage.distanceIndex, first.distanceIndex);
        EXPECT_EQ(stage.gongIndex, first.gongIndex);
        const TargetTypeDefinition &type = builtInTargetTypes().at(stage.targetTypeIndex);
        EXPECT_EQ(stage.targetHitboxes, type.hitboxes);
        // Only the kind steel takes its sound from the gong: with gong index 1 the stage must say
        // \"głęboki gong\". Other kinds, steelPlate included, must say \"suchy hit\", whatever
        // their gong index is.
        const QString sound = type.kind == TargetKind::steel ? GongDefinition::catalogue().at(stage.gongIndex).sound
                                                             : utf8("suchy hit");
        EXPECT_EQ(stage.hitSound, sound);
    }
}

// Faults that would make a stage unplayable: nothing to score, a target a sequence never shows, a timed target
// that comes up after the par time has ended the run.
TEST(BuiltInStages, everyBuilderStageCanBeShotThrough)
{
    for (const StageConfiguration &stage : builtInStages()) {
        SCOPED_TRACE(stage.name.toStdString());
        // Both modes are held to the rule against obstacles; in other modes a stage may contain
        // them, and they merely add nothing to the scoring count.
        const bool sequence = stage.reactionMode == "sequence" || stage.reactionMode == "stopOnNoShoot";
        int scoring = 0;
        for (const StageTargetInstance &target : stage.targets) {
            const TargetTypeDefinition &type = builtInTargetTypes().at(target.targetTypeIndex);
            scoring += isScoring(type) ? 1 : 0;
            if (sequence)
                EXPECT_FALSE(type.isObstacleOnly()) << "a sequence skips obstacles, so this one never shows";
            // The check applies only to timed stages with a par time above zero. The comparison is
            // strict: with a par time of 10 seconds, a target that appears at 10 fails, since no
            // time would be left to shoot it.
            if (stage.timedTargets && stage.parTimeSeconds > 0)
                EXPECT_LT(target.appearAtSeconds, stage.parTimeSeconds);
        }
        EXPECT_GT(scoring, 0);
    }
}

// One row of expectations for a stage, found by its name. The values that switch a check off
// differ by field: a negative count or shot limit, but zero metres. A shot limit of 0 is therefore
// a real expectation, as in the row of \"IPSC Short\".
struct Binding {
    const char *name;
    const char *category;
    int targetCount;     // -1: any
    TargetKind kind;     // of every scoring target
    double metres;       // of every target; 0: any
    int shotLimit;       // -1: any
    const char *reactionMode;
};

// What the names and descriptions promise.
TEST(BuiltInStages, stagesKeepWhatTheirNamesAndDescriptionsPromise)
{
    const Binding bindings[] = {
        {"IPSC Short", "IPSC", 1, TargetKind::ipsc, 15, 0, "standard"},
        {"Steel Drill", "STEEL", 1, TargetKind::steel, 0, -1, "standard"},
        {"SPORT", "SPORT", 1, TargetKind::ts2, 25, 10, "standard"},
        {"Bill Drill", "IPSC", 1, TargetKind::ipsc, 7, 6, "standard"},
        {"El Presidente", "IPSC", 3, TargetKind::ipsc, 0, 12, "standard"},
        {"Low Ready First Shot", "IPSC", 1, TargetKind::ipsc, 7, -1, "standard"},
        {"Transition Drill", "IPSC", 3, TargetKind::ipsc, 10, -1, "sequence"},
        {"Plate Rack 6", "STEEL", 6, TargetKind::steel, 10, -1, "hideOnHit"},
        {"Losowe Gongi", "STEEL", -1, TargetKind::steel, 0, -1, "sequence"},
        {"IDPA Control", "IDPA", -1, TargetKind::idpa, 0, 10, "standard"},
        {"Reactive Pop-up", "IPSC", -1, TargetKind::ipsc, 0, -1, "sequence"},
        {"No-shoot Stop", "SYTUACYJNE", -1, TargetKind::silhouette, 0, -1, "stopOnNoShoot"},
    };
    for (const Binding &binding : bindings) {
        SCOPED_TRACE(binding.name);
        const auto found = std::find_if(builtInStages().begin(), builtInStages().end(),
                                        [&](const StageConfiguration &s) { return s.name == utf8(binding.name); });
        // The search gives end() for a name that is not in the list, so the test has to stop here
        // before found is used.
        ASSERT_NE(found, builtInStages().end());
        EXPECT_EQ(found->category, utf8(binding.category));
        if (binding.targetCount >= 0)
            EXPECT_EQ(found->targets.size(), binding.targetCount);
        if (binding.shotLimit >= 0)
            EXPECT_EQ(found->shotLimit, binding.shotLimit);
        EXPECT_EQ(found->reactionMode, utf8(binding.reactionMode));
        // The kind is checked for scoring targets only, while the distance is checked for each
        // target, no-shoots and obstacles included. A row with the kind silhouette skips the kind
        // check altogether.
        for (const StageTargetInstance &target : found->targets) {
            const TargetTypeDefinition &type = builtInTargetTypes().at(target.targetTypeIndex);
            // Threat figures of a decision stage may be of either armed kind.
            if (isScoring(type) && binding.kind != TargetKind::silhouette)
                EXPECT_EQ(type.kind, binding.kind);
            if (binding.metres > 0)
                EXPECT_EQ(shootingDistances().at(target.distanceIndex), binding.metres);
        }
    }
}

// Returns a reference into the built-in list, so callers can loop over its targets directly; this
// needs builtInStages() to return a list that outlives the call. An unknown name throws, which
// GoogleTest reports as a failure of the running test with the name as its message.
const StageConfiguration &named(const char *name)
{
    for (const StageConfiguration &stage : builtInStages())
        if (stage.name == utf8(name))
            return stage;
    throw std::runtime_error(name);
}

// Gives one kind per target, in the stage's order and with repeats kept, so the length of the
// result is also the number of targets.
QList<TargetKind> kindsOf(const StageConfiguration &stage)
{
    QList<TargetKind> kinds;
    for (const StageTargetInstance &target : stage.targets)
        kinds.append(builtInTargetTypes().at(target.targetTypeIndex).kind);
    return kinds;
}

// The two parking stages open their scenes, and their cards show those scenes' figures: one opponent (the
// pedestrians are no targets), the scene's eight shots and its time limit.
TEST(BuiltInStages, theParkingStagesCarryTheFiguresOfTheirScenes)
{
    const struct {
        const char *name;
        const char *engine;
        double limit;
    } rows[] = {{"Auto Sytuacyjne", "parking", 35}, {"Vehicle Escape", "vehicleEscape", 24}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const StageConfiguration &stage = named(row.name);
        EXPECT_EQ(stage.engine, utf8(row.engine));
        // Comparing with a list of one entry also fixes the number of targets: a second silhouette
        // or an added pedestrian would fail.
        EXPECT_EQ(kindsOf(stage), QList<TargetKind>{TargetKind::silhouette});
        // The expected shot count comes from the parking model itself, so the card has to follow
        // if the scene's number changes; the time limits are written out in the rows above.
        EXPECT_EQ(stage.shotLimit, ParkingModel::shotsPerRun);
        EXPECT_EQ(stage.parTimeSeconds, row.limit);
    }
}

TEST(BuiltInStages, plateRackStandsLeftToRightAndTheDecisionStagesHoldCivilians)
{
    const StageConfiguration &rack = named("Plate Rack 6");
    // Starts at 1 because each plate is compared with the one before it. The comparison is strict,
    // so two plates at the same x fail; the six plates give five comparisons.
    for (qsizetype i = 1; i < rack.targets.size(); ++i)
        EXPECT_LT(rack.targets.at(i - 1).position.x(), rack.targets.at(i).position.x());

    // Either of the two civilian kinds is enough, so a stage may hold only the older figure, only
    // the ordinary no-shoot, or both.
    for (const char *name : {"No-shoot Decision", "No-shoot Stop", "Low-light Decision"}) {
        SCOPED_TRACE(name);
        const QList<TargetKind> kinds = kindsOf(named(name));
        EXPECT_TRUE(kinds.contains(TargetKind::noShoot) || kinds.contains(TargetKind::noShootSenior));
    }
    EXPECT_TRUE(named("Low-light Decision").lowLight);
    // Together with the check just above, a count of exactly 1 means that no stage other than
    // \"Low-light Decision\" is dark.
    EXPECT_EQ(std::count_if(builtInStages().begin(), builtInStages().end(),
                            [](const StageConfiguration &s) { return s.lowLight; }),
              1);

    // Both stages may hold nothing but boars, in either form. \"NATURA\" must also show both
    // forms, which its description promises as 2D and 2.5D; the random one is free in this.
    for (const char *name : {"NATURA", "NATURA Losowa"}) {
        SCOPED_TRACE(name);
        for (TargetKind kind : kindsOf(named(name)))
            EXPECT_TRUE(kind == TargetKind::boarCutout || kind == TargetKind::boarPseudo3d);
    }
    const QList<TargetKind> natura = kindsOf(named("NATURA"));
    EXPECT_TRUE(natura.contains(TargetKind::boarCutout) && natura.contains(TargetKind::boarPseudo3d));
    // A set drops repeats, so equal sizes mean that no two targets share a distance: indexes 5, 5
    // and 9 would leave two entries for three targets and fail.
    QSet<int> distances;
    for (const StageTargetInstance &target : named("NATURA Losowa").targets)
        distances.insert(target.distanceIndex);
    EXPECT_EQ(distances.size(), named("NATURA Losowa").targets.size());
    // These names and descriptions rest on a switch in the record, so a stage that lost its flag
    // would still load and look right in the list but play differently.
    EXPECT_TRUE(named("NATURA Losowa").randomizeTargets);
    EXPECT_TRUE(named("Losowe Gongi").randomizeTargets);
    EXPECT_TRUE(named("Timed Peek").timedTargets);
    EXPECT_EQ(named("Vehicle Escape").missReaction, utf8("escape"));
}

} // namespace
} // namespace velkor
