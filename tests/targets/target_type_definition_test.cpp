/*
 * Checks how a target type is read from JSON, written back and classified. Reading is lenient
 * about missing fields, which take the defaults of an imported picture target, but wrong value
 * types in several fields raise an error. Writing is compared with a stored golden text. The later
 * tests build types directly in memory and ask isObstacleOnly(), isNoShootOnly() and isUsable(),
 * whose answers depend on the kind, the custom rules, the name and the picture path.
 */
#include "targets/record_json.h"
#include "targets/target_type_definition.h"

#include "record_fixtures.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::json;

TEST(TargetKind, namesMatchExactlyAndUnknownNamesAreCustomImages)
{
    struct Case {
        const char *json;
        TargetKind kind;
    };
    // Spaces around a name are trimmed but letter case counts, so \" ipsc \" is the paper target
    // and \"IPSC\" is not. A null or missing kind falls back to customImage just as an unknown
    // name does.
    const Case cases[] = {
        {R"({"kind": "ipsc"})", TargetKind::ipsc},
        {R"({"kind": " ipsc "})", TargetKind::ipsc},
        {R"({"kind": "IPSC"})", TargetKind::customImage},
        {R"({"kind": "ts9Francuz"})", TargetKind::ts9Francuz},
        {R"({"kind": "boarWalkSprite"})", TargetKind::boarWalkSprite},
        {R"({"kind": "laser"})", TargetKind::customImage},
        {R"({"kind": null})", TargetKind::customImage},
        {R"({})", TargetKind::customImage},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TargetTypeDefinition::fromJson(json(c.json)).kind, c.kind) << c.json;

    // A kind whose name can't be read back would return as customImage and fail here.
    for (TargetKind kind : allTargetKinds())
        EXPECT_EQ(targetKindFromName(targetKindName(kind)), kind) << targetKindName(kind);
    EXPECT_EQ(targetKindName(TargetKind::noShootSenior), "noShootSenior");
    // Pins the enum's numeric order: a kind inserted before customImage would shift this number.
    EXPECT_EQ(static_cast<int>(TargetKind::customImage), 18);
}

TEST(TargetTypeDefinition, emptyObjectReadsAsAnImportedPictureTarget)
{
    const TargetTypeDefinition type = TargetTypeDefinition::fromJson(json("{}"));
    // Compares against a default-built object, so the reader's fallbacks and the type's own
    // initial values have to stay the same. Changing one without the other fails here.
    EXPECT_EQ(type, TargetTypeDefinition{});
    EXPECT_EQ(type.name, "Cel z pliku");
    EXPECT_EQ(type.description, "cel importowany z pliku");
    EXPECT_EQ(type.dimensions, "PNG/JPG/WebP / skala wg dystansu");
    EXPECT_EQ(type.scoringModel, "trafiony w prostokąt celu / miss poza nim");
    ASSERT_EQ(type.hitboxes.size(), 2);
    EXPECT_EQ(type.hitboxes[0], (TargetHitboxDefinition{"obszar", "widoczny obszar celu", "hit"}));
    EXPECT_EQ(type.hitboxes[1], (TargetHitboxDefinition{"poza", "obszar poza celem", "miss"}));
    EXPECT_FALSE(type.imageSource.has_value());
    EXPECT_FALSE(type.customRules.has_value());

    const std::string written = toCompactJson(type.toJson());
    // The closing brace is part of the searched text: isAsset has to be the last key, directly
    // after imageSource, and an absent picture is written as null instead of being left out.
    EXPECT_NE(written.find(R"("imageSource":null,"isAsset":false})"), std::string::npos) << written;
}

TEST(TargetTypeDefinition, readsImageSourceTrimmedAndHitboxesAsRecords)
{
    const TargetTypeDefinition type = TargetTypeDefinition::fromJson(json(R"({
        "imageSource": "  /tmp/a.png ", "hitboxes": [{"name": " A "}, 7, {}], "isAsset": "true"
    })"));
    EXPECT_EQ(type.imageSource, QStringLiteral("/tmp/a.png"));
    // The text \"true\" is not a JSON boolean; it reads as false and raises no error.
    EXPECT_FALSE(type.isAsset);
    // Three entries give two records: the number 7 is skipped, while the empty object stays as a
    // record with empty fields.
    ASSERT_EQ(type.hitboxes.size(), 2);
    EXPECT_EQ(type.hitboxes[0], (TargetHitboxDefinition{"A", "", ""}));
    EXPECT_EQ(type.hitboxes[1], TargetHitboxDefinition{});
    // An empty list that is present stays empty; the two default hitboxes stand in for a missing
    // list.
    EXPECT_TRUE(TargetTypeDefinition::fromJson(json(R"({"hitboxes": []})")).hitboxes.isEmpty());
}

TEST(TargetTypeDefinition, badFieldsFailTheReading)
{
    // Null is accepted for the kind, but a number is not. Likewise a hitbox entry that isn't an
    // object is skipped, while an object with a wrongly typed field fails the whole reading.
    EXPECT_THROW(TargetTypeDefinition::fromJson(json(R"({"kind": 3})")), RecordTypeError);
    EXPECT_THROW(TargetTypeDefinition::fromJson(json(R"({"imageSource": {}})")), RecordTypeError);
    EXPECT_THROW(TargetTypeDefinition::fromJson(json(R"({"hitboxes": [{"scoreLabel": 5}]})")), RecordTypeError);

    // Rules that are present but empty fail with a readable message, whereas null below simply
    // means that the target has no rules.
    const QString message = velkor::test::formatErrorOf(
        [] { TargetTypeDefinition::fromJson(json(R"({"kind": "customImage", "customRules": {}})")); });
    EXPECT_EQ(message, "Nieprawidłowe zasady własnej tarczy.");
    EXPECT_FALSE(TargetTypeDefinition::fromJson(json(R"({"customRules": null})")).customRules.has_value());
}

TEST(TargetTypeDefinition, fullTypeWithZoneRulesRoundTripsByteForByte)
{
    const std::string golden = velkor::test::goldenText("target_type_full.json");
    const TargetTypeDefinition type = TargetTypeDefinition::fromJson(Json::parse(golden));
    // The comparison is on text, so a change in key order or number formatting fails even when the
    // values are equal.
    EXPECT_EQ(velkor::test::goldenForm(type.toJson()), golden);
    ASSERT_TRUE(type.customRules.has_value());
    EXPECT_EQ(type.customRules->zones.size(), 3);
    EXPECT_EQ(type.customRules->outsidePoints, 1);
    EXPECT_EQ(type.customRules->onHit, CustomHitAction::hide);
}

namespace {

CustomTargetZone zoneWithRole(CustomZoneRole role)
{
    CustomTargetZone zone;
    zone.name = QStringLiteral("strefa");
    zone.role = role;
    // Obstacle zones get 5 points like score zones, so an obstacle-only result in the table below
    // has to come from the role and not from the points.
    zone.points = role == CustomZoneRole::noShoot ? -5 : 5;
    return zone;
}

TargetTypeDefinition pictureTarget(QList<CustomZoneRole> roles, std::optional<int> outsidePoints)
{
    // The kind is left at its default, customImage, which is what makes the rules count in the
    // classification.
    TargetTypeDefinition type;
    CustomTargetRules rules;
    for (CustomZoneRole role : roles)
        rules.zones.append(zoneWithRole(role));
    rules.outsidePoints = outsidePoints;
    type.customRules = rules;
    return type;
}

} // namespace

// A picture target is obstacle-only when it has zones, all of them are obstacles and nothing is
// scored outside. No-shoot-only needs at least one no-shoot zone, allows obstacles beside it and
// admits no score zone. For the built-in kinds in the table the kind decides.
TEST(TargetTypeDefinition, obstacleOnlyAndNoShootOnlyFollowKindAndZoneRoles)
{
    using R = CustomZoneRole;
    struct Case {
        const char *label;
        TargetTypeDefinition type;
        bool obstacleOnly;
        bool noShootOnly;
    };
    TargetTypeDefinition obstacleKind;
    obstacleKind.kind = TargetKind::obstacle;
    TargetTypeDefinition noShootKind;
    noShootKind.kind = TargetKind::noShoot;
    TargetTypeDefinition seniorKind;
    seniorKind.kind = TargetKind::noShootSenior;
    // An obstacle zone alone would make a picture target obstacle-only; changing the kind to paper
    // shows that the rules are then ignored.
    TargetTypeDefinition paperWithRules = pictureTarget({R::obstacle}, std::nullopt);
    paperWithRules.kind = TargetKind::ipsc;
    TargetTypeDefinition noRules;

    // The last two rows pass 0 for the outside points. A present 0 differs from nullopt: it means
    // that the area outside the zones is scored, and this turns both answers to false.
    const Case cases[] = {
        {"obstacle kind", obstacleKind, true, false},
        {"no-shoot kind", noShootKind, false, true},
        {"no-shoot senior kind", seniorKind, false, true},
        {"paper kind ignores rules", paperWithRules, false, false},
        {"picture without rules", noRules, false, false},
        {"no zones", pictureTarget({}, std::nullopt), false, false},
        {"only obstacles", pictureTarget({R::obstacle, R::obstacle}, std::nullopt), true, false},
        {"only no-shoot", pictureTarget({R::noShoot}, std::nullopt), false, true},
        {"no-shoot and obstacle", pictureTarget({R::obstacle, R::noShoot}, std::nullopt), false, true},
        {"a score zone", pictureTarget({R::noShoot, R::score}, std::nullopt), false, false},
        {"obstacles scored outside", pictureTarget({R::obstacle}, 0), false, false},
        {"no-shoot scored outside", pictureTarget({R::noShoot}, 0), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.type.isObstacleOnly(), c.obstacleOnly) << c.label;
        EXPECT_EQ(c.type.isNoShootOnly(), c.noShootOnly) << c.label;
    }
}

TEST(TargetTypeDefinition, pictureTargetIsUsableOnlyWithItsRegularFile)
{
    const QString folder = velkor::test::testHome();
    const QString picture = folder + QStringLiteral("/cel.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte of text is enough, as usability looks at the file's presence and type and doesn't
    // decode the picture.
    file.write("x");
    file.close();

    TargetTypeDefinition type;
    EXPECT_FALSE(type.isUsable()); // no picture
    // The path is trimmed before the file is looked up, so the padded form still finds it.
    type.imageSource = QStringLiteral("  ") + picture + QStringLiteral(" ");
    EXPECT_TRUE(type.isUsable());
    type.imageSource = folder; // a folder is not a picture
    EXPECT_FALSE(type.isUsable());
    type.imageSource = QStringLiteral("/dev/null"); // nor a device
    EXPECT_FALSE(type.isUsable());
    // The valid picture is put back so that the blank name alone makes the target unusable.
    type.imageSource = picture;
    type.name = QStringLiteral(" ");
    EXPECT_FALSE(type.isUsable());

    // A paper target needs no picture file, but an empty name still rules it out.
    TargetTypeDefinition paper;
    paper.kind = TargetKind::ipsc;
    paper.name = QStringLiteral("IPSC");
    EXPECT_TRUE(paper.isUsable());
    paper.name = QString();
    EXPECT_FALSE(paper.isUsable());
}
