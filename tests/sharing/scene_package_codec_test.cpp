// Packing a stage, installing a package, and every check install makes on what a package holds.

#include "sharing/scene_package_codec.h"

#include "home/built_in_catalogues.h"
#include "platform/atomic_file.h"
#include "sharing/scene_package_fixtures.h"
#include "sharing/strict_base64.h"
#include "targets/stage_picture_source.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

using test::await;

// Passes the package through a real file, because read takes a path. The file name is fixed, so a
// later call in the same test overwrites the earlier package.
Json readBack(const QByteArray &package)
{
    return await(ScenePackageCodec::read(test::writeFile(QStringLiteral("written.vkscene"), package)));
}

// Encodes and reads back, so tests look at what a receiver would get rather than at the encoder's
// own data. Without visual settings the package has no such member.
Json encodedRoot(const StageConfiguration &stage, const ScenePackageCatalog &catalog,
                 std::optional<SceneVisualSettings> visual = std::nullopt)
{
    return readBack(await(ScenePackageCodec::encode(stage, catalog, visual)));
}

// The picture at the index must be valid strict base64, as the decoded value is taken without a
// check.
QByteArray imageOf(const Json &root, std::size_t index)
{
    return *decodeStrictBase64(root["images"][index].get_ref<const std::string &>());
}

// The sender has a background and a target type that both use one picture file. The receiver has
// only the built-in lists, so both must arrive as new entries.
class ScenePackageRoundTrip : public ::testing::Test {
protected:
    // The order matters: the catalogue needs the picture's path, and the stage refers to the
    // catalogue by index.
    void SetUp() override
    {
        picture = test::tinyPicture("PNG", 3);
        picturePath = test::writeFile(QStringLiteral("pictures/shared.png"), picture);
        sender = test::catalogWithCustomPicture(picturePath);
        stage = customStage(sender);
        visual.filterStrength = 0.25;
        visual.brightness = 0.9;
        visual.paletteEnabled = false;
    }

    static StageConfiguration customStage(const ScenePackageCatalog &catalog) { return test::customStage(catalog); }

    QByteArray picture;
    QString picturePath;
    ScenePackageCatalog sender;
    ScenePackageCatalog receiver = test::builtInCatalog();
    StageConfiguration stage;
    SceneVisualSettings visual;
    QString storage = test::testHome() + QStringLiteral("/receiver");
};

// Follows one package from the sender's indexes to the portable form: pictures by position in the
// package, distances in metres, options by name.
TEST_F(ScenePackageRoundTrip, aSharedPictureIsPackedOnceAndIndexesTravelPortably)
{
    const Json root = encodedRoot(stage, sender, visual);

    // Compared as a sequence, so a member in the wrong place fails as well as a missing or extra
    // one.
    const std::vector<std::string> keys = {"format", "formatVersion", "minimumAppVersion", "createdWith", "scene",
                                           "visualSettings", "background", "targetTypes", "images"};
    std::vector<std::string> written;
    for (const auto &member : root.items())
        written.push_back(member.key());
    EXPECT_EQ(written, keys);

    // The background and the custom type use the same file, so a single image is stored and both
    // refer to it as image 0.
    ASSERT_EQ(root["images"].size(), 1u);
    EXPECT_EQ(imageOf(root, 0), picture);
    // Comparing the whole object also shows that the sender's file path is not among its members.
    EXPECT_EQ(root["background"], Json::parse(R"({"name":"Strzelnica za domem","description":"zdjęcie","image":0})"));

    // The stage's own type first, then the placed targets' types in order of first use.
    const Json &types = root["targetTypes"];
    // Three types cover the stage and its three targets, since the first target shares the stage's
    // own type.
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0]["name"], "Tarcza z pliku");
    EXPECT_EQ(types[0]["builtin"], false);
    EXPECT_EQ(types[0]["image"], 0);
    EXPECT_TRUE(types[0].contains("customRules"));
    // The path on the sender's computer stays behind; the picture is named by its index instead.
    EXPECT_FALSE(types[0].contains("imageSource"));
    EXPECT_EQ(types[1]["name"], jsonString(builtInTargetTypes()[0].name));
    EXPECT_EQ(types[1]["builtin"], true);
    // A built-in type travels by name alone, because the receiver draws it from its own catalogue.
    EXPECT_FALSE(types[1].contains("image"));
    EXPECT_EQ(types[2]["name"], jsonString(builtInTargetTypes()[5].name));

    const Json &scene = root["scene"];
    EXPECT_FALSE(scene.contains("backgroundIndex"));
    EXPECT_FALSE(scene.contains("distanceIndex"));
    // Stepping back from the end gives the last member: the distance in metres is written after
    // the other fields, and the index it replaces is absent.
    EXPECT_EQ((--scene.end()).key(), "distanceMeters");
    EXPECT_EQ(scene["distanceMeters"], 8.0);
    // Unlike the options below, this stays a number, but it now counts within the package's own
    // targetTypes.
    EXPECT_EQ(scene["targetTypeIndex"], 0);
    // Option fields keep their index names but hold the option's text, so the receiver's lists may
    // be ordered differently.
    EXPECT_EQ(scene["gongIndex"], "Gong 12\"");
    EXPECT_EQ(scene["movingObjectIndex"], "Samochód");
    EXPECT_EQ(scene["motionPathIndex"], "Góra-dół");
    EXPECT_EQ(scene["motionSpeedIndex"], "Szybko");
    EXPECT_EQ(scene["voiceProfileIndex"], "Systemowy");
    EXPECT_EQ(scene["shotSoundIndex"], "Tłumiony");
    const Json &target = scene["targets"][0];
    EXPECT_EQ((--target.end()).key(), "distanceMeters");
    EXPECT_EQ(target["distanceMeters"], 15.0);
    EXPECT_EQ(target["gongIndex"], "Gong 10\"");
    // Catalogue types 0 and 5 have become places 1 and 2 in the package.
    EXPECT_EQ(scene["targets"][1]["targetTypeIndex"], 1);
    EXPECT_EQ(scene["targets"][2]["targetTypeIndex"], 2);
    EXPECT_EQ(scene["targets"][2]["distanceMeters"], 30.0);
}

// The expected values are the sender's own, changed only where installing must change them, so
// every other compared field has to survive the trip.
TEST_F(ScenePackageRoundTrip, installGivesTheSameStageOnTheReceiversCatalogue)
{
    const Json root = encodedRoot(stage, sender, visual);
    const ImportedScenePackage imported =
        await(ScenePackageCodec::install(root, receiver, storage, QStringLiteral("Od kolegi")));

    // Exactly one folder exists, and it is the one the result names.
    ASSERT_EQ(test::sceneFolders(storage), QStringList{QFileInfo(imported.imageFolder).fileName()});
    const QString image = imported.imageFolder + QStringLiteral("/image-0.img");
    EXPECT_EQ(test::readBytes(image), picture);
    // The background and the type share one installed file, as they shared one image in the
    // package.
    EXPECT_EQ(QDir(imported.imageFolder).entryList(QDir::Files), QStringList{QStringLiteral("image-0.img")});

    // Only the path differs from the sender's background; name and description must be the same.
    StageBackground background = sender.backgrounds.last();
    background.source = image;
    EXPECT_EQ(imported.background, background);

    // The same comparison for the custom type, including its scoring rules.
    TargetTypeDefinition custom = sender.targetTypes.last();
    custom.imageSource = image;
    ASSERT_EQ(imported.customTargetTypes.size(), 1);
    EXPECT_EQ(imported.customTargetTypes[0], custom);

    // The new background and type follow the receiver's lists; built-in types keep their own indexes.
    StageConfiguration expected = stage;
    // The name given to install wins over the one in the package, and the favourite mark of the
    // sender is not taken over.
    expected.name = QStringLiteral("Od kolegi");
    expected.favorite = false;
    // The index is one past the receiver's present list. It becomes valid when the imported
    // background is appended there, and the same holds for the custom type.
    expected.backgroundIndex = static_cast<int>(receiver.backgrounds.size());
    expected.targetTypeIndex = static_cast<int>(receiver.targetTypes.size());
    // Only the first target uses the custom type. The other two name built-in types, whose indexes
    // are the same on both sides.
    expected.targets[0].targetTypeIndex = expected.targetTypeIndex;
    EXPECT_EQ(imported.stage, expected);
    EXPECT_EQ(imported.visualSettings, visual);
}

// Each install owns its pictures, so two stages from one package do not share files.
TEST_F(ScenePackageRoundTrip, installingTwiceGivesTwoFoldersAndTwoCopies)
{
    const Json root = encodedRoot(stage, sender);
    const ImportedScenePackage first = await(ScenePackageCodec::install(root, receiver, storage, QStringLiteral("A")));
    const ImportedScenePackage second = await(ScenePackageCodec::install(root, receiver, storage, QStringLiteral("B")));

    EXPECT_EQ(test::sceneFolders(storage).size(), 2);
    EXPECT_NE(first.imageFolder, second.imageFolder);
    EXPECT_NE(first.background.source, second.background.source);
    EXPECT_NE(first.customTargetTypes[0].imageSource, second.customTargetTypes[0].imageSource);
    EXPECT_EQ(test::readBytes(second.background.source), picture);
    // The package was written without visual settings, and none are made up for it.
    EXPECT_FALSE(first.visualSettings.has_value());
}

// Pictures travel as base64 texts, nearly all of a package's JSON. Packages of pictures gzip cannot shrink, from
// two that pass 12 MB together to the largest the format allows (three of 20 MiB, 60 MiB together), are written,
// read and installed back unchanged.
TEST_F(ScenePackageRoundTrip, largePicturesComeBackUnchanged)
{
    constexpr qsizetype mebibyte = 1048576;
    // The first row holds 13,000,000 bytes of pictures. The second meets both limits exactly,
    // three times 20 MiB making 60 MiB; as base64 each of its pictures takes 27,962,028
    // characters, together about 84 million.
    const struct {
        const char *name;
        std::vector<qsizetype> pictureBytes; // the background's, then one custom target type's each
    } rows[] = {
        {"twoPast12MB", {6'500'000, 6'500'000}},
        {"atTheLimits", {20 * mebibyte, 20 * mebibyte, 20 * mebibyte}},
    };
    // Packing and reading tens of megabytes takes long under the sanitizers.
    constexpr int patienceMs = 120000;
    // Each row builds its own catalogue and stage, so indexes count from the built-in lists again.
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        ScenePackageCatalog catalog = test::builtInCatalog();
        StageConfiguration large = test::builtInStage();
        // Only the targets added below are placed. The stage's own type stays a built-in one and
        // adds no picture.
        large.targets.clear();
        QList<QByteArray> pictures;
        for (std::size_t i = 0; i < row.pictureBytes.size(); ++i) {
            // The loop index makes the noise differ, so no two pictures could be packed as one.
            pictures.append(test::noisePng(row.pictureBytes[i], static_cast<int>(i)));
            const QString path = test::writeFile(QStringLiteral("%1-%2.png").arg(name).arg(i), pictures.last());
            // The first picture becomes the background and each later one the type of a target of
            // its own.
            if (i == 0) {
                StageBackground background;
                background.name = QStringLiteral("Zdjęcie");
                background.source = path;
                catalog.backgrounds.append(background);
                // The index of the background just appended.
                large.backgroundIndex = static_cast<int>(catalog.backgrounds.size() - 1);
                continue;
            }
            TargetTypeDefinition type;
            type.name = QStringLiteral("Tarcza %1").arg(i);
            type.imageSource = path;
            catalog.targetTypes.append(type);
            StageTargetInstance target;
            target.targetTypeIndex = static_cast<int>(catalog.targetTypes.size() - 1);
            large.targets.append(target);
        }

        // Written to a file and read again before installing, with the long wait applied to each
        // of the three steps.
        const QString file = test::writeFile(name + QStringLiteral(".vkscene"),
                                             await(ScenePackageCodec::encode(large, catalog, std::nullopt), patienceMs));
        const Json root = await(ScenePackageCodec::read(file), patienceMs);
        const ImportedScenePackage imported =
            await(ScenePackageCodec::install(root, receiver, storage, name), patienceMs);

        // Images are stored with the background's first and the types' after it, so image i is
        // picture i in the check below.
        ASSERT_EQ(root["images"].size(), pictures.size()) << row.name;
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            // Compared as a plain condition, because EXPECT_EQ would print both pictures,
            // megabytes each, on a mismatch.
            EXPECT_TRUE(test::readBytes(imported.imageFolder + QStringLiteral("/image-%1.img").arg(i)) == pictures[i])
                << row.name << " picture " << i;
        }
        StageConfiguration expected = large;
        expected.name = name;
        expected.backgroundIndex = static_cast<int>(receiver.backgrounds.size());
        // The custom types follow the receiver's list in order: the first target gets the list's
        // size, the next one more, and so on.
        for (qsizetype i = 0; i < expected.targets.size(); ++i)
            expected.targets[i].targetTypeIndex = static_cast<int>(receiver.targetTypes.size() + i);
        EXPECT_EQ(imported.stage, expected) << row.name;
        EXPECT_EQ(imported.background.source, imported.imageFolder + QStringLiteral("/image-0.img")) << row.name;
        EXPECT_EQ(imported.customTargetTypes.size(), expected.targets.size()) << row.name;
        // Frees the disk before the next row; the second one installs 60 MiB.
        QDir(imported.imageFolder).removeRecursively();
    }
}

// Built-in types need no picture in the package, while a bundled background is packed as an
// ordinary image.
TEST(ScenePackageEncode, builtInTargetsOnABuiltInBackgroundCarryOneImage)
{
    const ScenePackageCatalog catalog = test::builtInCatalog();
    const Json root = encodedRoot(test::builtInStage(), catalog);

    ASSERT_EQ(root["images"].size(), 1u);
    // The stage uses the built-in background at index 2; its bundled file must be packed
    // unchanged.
    QFile asset(*bundledAssetPath(builtInBackgrounds()[2].source));
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    EXPECT_EQ(imageOf(root, 0), asset.readAll());
    EXPECT_FALSE(root.contains("visualSettings"));

    const Json &types = root["targetTypes"];
    // The stage's own type comes first here too, ahead of the other type its targets use.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]["name"], jsonString(builtInTargetTypes()[3].name));
    EXPECT_EQ(types[1]["name"], jsonString(builtInTargetTypes()[1].name));
    for (const Json &type : types) {
        EXPECT_EQ(type["builtin"], true);
        EXPECT_FALSE(type.contains("image"));
    }

    // The same catalogue serves as sender and receiver, so the indexes must come back as they
    // were.
    const ImportedScenePackage imported = await(
        ScenePackageCodec::install(root, catalog, test::testHome(), QStringLiteral("Kopia")));
    EXPECT_TRUE(imported.customTargetTypes.isEmpty());
    // Places 0 and 1 of the package turn back into catalogue indexes 3 and 1, found by name.
    EXPECT_EQ(imported.stage.targetTypeIndex, 3);
    EXPECT_EQ(imported.stage.targets[1].targetTypeIndex, 1);
    // The bundled picture is now a file in the storage folder, so the background no longer counts
    // as an asset.
    EXPECT_FALSE(imported.background.isAsset);
}

// Each row spoils one thing in a stage that otherwise packs and names the text the encoder must
// fail with.
TEST(ScenePackageEncode, refusesStagesItCannotPack)
{
    const QString picturePath = test::writeFile(QStringLiteral("p.png"), test::tinyPicture());
    const ScenePackageCatalog catalog = test::catalogWithCustomPicture(picturePath);
    const StageConfiguration stage = test::customStage(catalog);
    const QString damaged = QStringLiteral("Plik sceny jest uszkodzony lub niekompletny.");

    // The file starts with a valid header and is one byte above 20 MiB, so its size alone decides.
    const QString bigPath = test::testHome() + QStringLiteral("/big.png");
    {
        QFile big(bigPath);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(test::pngHeader(10, 10));
        ASSERT_TRUE(big.resize(20 * 1048576 + 1)); // sparse: never read
    }
    // The ending does not matter here: the content is not a raster picture and is refused as
    // unreadable.
    const QString svgPath = test::writeFile(QStringLiteral("p.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");

    // The change gets both the catalogue and the stage, as a fault can lie in an index or in what
    // the index points to.
    struct Row {
        const char *name;
        std::function<void(ScenePackageCatalog &, StageConfiguration &)> change;
        QString expected;
    };
    // An index outside its list, whether too large or negative, is reported as a damaged scene.
    // Picture problems have their own texts, so the user learns which step to take.
    const std::vector<Row> rows = {
        {"backgroundOutsideTheCatalogue", [](auto &, auto &s) { s.backgroundIndex = 99; }, damaged},
        {"distanceOutsideTheCatalogue", [](auto &, auto &s) { s.targets[1].distanceIndex = 26; }, damaged},
        {"gongOutsideTheCatalogue", [](auto &, auto &s) { s.targets[2].gongIndex = 3; }, damaged},
        {"negativeOption", [](auto &, auto &s) { s.shotSoundIndex = -1; }, damaged},
        {"typeOutsideTheCatalogue", [](auto &, auto &s) { s.targets[1].targetTypeIndex = 40; }, damaged},
        {"missingPicture",
         [](auto &c, auto &) { c.backgrounds.last().source = QStringLiteral("/nowhere/x.png"); },
         QStringLiteral("Brak obrazu użytego w scenie. Dodaj go ponownie przed eksportem.")},
        {"pictureAbove20MiB", [&](auto &c, auto &) { c.targetTypes.last().imageSource = bigPath; },
         QStringLiteral("Obraz przekracza 20 MB.")},
        {"vectorPicture", [&](auto &c, auto &) { c.backgrounds.last().source = svgPath; },
         QStringLiteral("Nie można odczytać obrazu w paczce sceny.")},
    };
    for (const Row &row : rows) {
        // Fresh copies, so one row's change does not carry over into the next.
        ScenePackageCatalog changedCatalog = catalog;
        StageConfiguration changedStage = stage;
        row.change(changedCatalog, changedStage);
        EXPECT_EQ(test::formatErrorOf([&] {
                      await(ScenePackageCodec::encode(changedStage, changedCatalog, std::nullopt));
                  }),
                  row.expected)
            << row.name;
    }
}

TEST(ScenePackageEncode, picturesAbove60MiBTogetherAreRefused)
{
    ScenePackageCatalog catalog = test::builtInCatalog();
    StageConfiguration stage = test::builtInStage();
    // The placed targets go, so that only the four large types below count, besides the
    // background.
    stage.targets.clear();
    // Four different 16 MiB pictures as four custom types: the fourth passes the total.
    for (int i = 0; i < 4; ++i) {
        TargetTypeDefinition type;
        type.name = QStringLiteral("Duża %1").arg(i);
        // Every width is different, so the four files differ in content. Each has 16 MiB of
        // padding: four make 64 MiB, three make 48 MiB.
        type.imageSource =
            test::writeFile(QStringLiteral("big%1.png").arg(i), test::pngHeader(100 + i, 100, 16 * 1048576));
        catalog.targetTypes.append(type);
        StageTargetInstance target;
        target.targetTypeIndex = static_cast<int>(catalog.targetTypes.size() - 1);
        stage.targets.append(target);
    }
    // Packing tens of megabytes takes long under the sanitizers.
    constexpr int patienceMs = 120000;
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::encode(stage, catalog, std::nullopt), patienceMs); }),
              QStringLiteral("Obrazy sceny przekraczają łącznie 60 MB."));
    // The type stays in the catalogue, but with no target using it its picture is no longer
    // packed, and the stage fits.
    stage.targets.removeLast();
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::encode(stage, catalog, std::nullopt), patienceMs); }),
              QString());
}

// The reader refuses a package text holding more values than its length allows. A stage with more structure than
// any stored one (a zone of 600,000 corners, where stored rules hold at most 32) is refused before it is written,
// not written to be refused on import.
TEST(ScenePackageEncode, aPackageTheReaderWouldRefuseForItsValuesIsNotWritten)
{
    // Takes the stage with a custom type, because only custom types carry zone rules into the
    // package.
    const QString picturePath = test::writeFile(QStringLiteral("p.png"), test::tinyPicture());
    ScenePackageCatalog catalog = test::catalogWithCustomPicture(picturePath);
    const StageConfiguration stage = test::customStage(catalog);
    // Refers into the catalogue, so growing the zone further down changes what the encoder is
    // given.
    CustomTargetZone &zone = catalog.targetTypes.last().customRules->zones.first();
    zone.shape = CustomZoneShape::polygon;
    zone.vertices = {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}};

    // Three corners pack; the reader takes the same package with the corners the encoder refuses.
    Json crowded = encodedRoot(stage, catalog);
    // The custom type is the stage's own and therefore the first in the package. This reference
    // edits the parsed package directly, past the encoder.
    Json &corners = crowded["targetTypes"][0]["customRules"]["zones"][0]["vertices"];
    ASSERT_EQ(corners.size(), 3u);
    constexpr int manyCorners = 600'000;
    // Each corner is an array with two numbers, three values in all, so the finished zone adds
    // about 1.8 million values in a short text.
    while (corners.size() < manyCorners)
        corners.push_back(Json::array({0.25, 0.75}));
    // Proves that the reader really refuses this zone, which is the ground for the encoder's
    // refusal below.
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::read(test::writePackageFile(crowded))); }),
              QStringLiteral("Rozpakowana scena jest zbyt duża."));

    // Now the same number of corners through the encoder, which must fail with its own text before
    // there is a package.
    while (zone.vertices.size() < manyCorners)
        zone.vertices.append({0.25, 0.75});
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::encode(stage, catalog, std::nullopt)); }),
              QStringLiteral("Paczka sceny jest zbyt duża."));
}

// Picture headers of a few dozen bytes each claiming 24 million pixels: five of them would be almost half a
// gigabyte once the stage decodes them, and the receiving side refuses such a package, so it is not written.
TEST(ScenePackageEncode, picturesAbove100MillionPixelsTogetherAreRefused)
{
    ScenePackageCatalog catalog = test::builtInCatalog();
    StageConfiguration stage = test::builtInStage();
    stage.targets.clear();
    // Five pictures of 24 million pixels make 120 million, above the limit of 100 million,
    // although the files are tiny. They have the same bytes but are separate files, and each one
    // counts.
    for (int i = 0; i < 5; ++i) {
        TargetTypeDefinition type;
        type.name = QStringLiteral("Wielka %1").arg(i);
        type.imageSource = test::writeFile(QStringLiteral("huge%1.png").arg(i), test::pngHeader(4000, 6000));
        catalog.targetTypes.append(type);
        StageTargetInstance target;
        target.targetTypeIndex = static_cast<int>(catalog.targetTypes.size() - 1);
        stage.targets.append(target);
    }
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::encode(stage, catalog, std::nullopt)); }),
              QStringLiteral("Obrazy sceny przekraczają łącznie 100 milionów pikseli."));
    // With two targets gone three types remain, 72 million pixels, and the stage packs with its
    // background's picture included.
    stage.targets.removeLast();
    stage.targets.removeLast();
    EXPECT_EQ(test::formatErrorOf([&] { await(ScenePackageCodec::encode(stage, catalog, std::nullopt)); }),
              QString());
}

// ---- install checks ---------------------------------------------------------------------------------------------

class ScenePackageInstall : public ::testing::Test {
protected:
    // Makes one valid package that the rows then change in a single place. Visual settings are
    // passed, though with default values, so that the rows have a member to spoil.
    void SetUp() override
    {
        const QString picturePath = test::writeFile(QStringLiteral("shared.png"), test::tinyPicture());
        const ScenePackageCatalog sender = test::catalogWithCustomPicture(picturePath);
        SceneVisualSettings visual;
        root = encodedRoot(test::customStage(sender), sender, visual);
    }

    // The text install fails with (empty when it installs); a refused package leaves no folder behind and an
    // installed one leaves exactly one.
    QString installText(const Json &changed, const char *row)
    {
        // Each row has its own storage folder, named after it. Two calls with the same name in one
        // test would find the earlier folder and spoil the count.
        const QString storage = test::testHome() + QStringLiteral("/storage-") + QString::fromLatin1(row);
        const QString text = test::formatErrorOf([&] {
            // Assigned only when install succeeds. After a refusal, installed still holds the
            // result of an earlier row.
            installed = await(ScenePackageCodec::install(changed, receiver, storage, QStringLiteral("Nowa")), 120000);
        });
        EXPECT_EQ(test::sceneFolders(storage).size(), text.isEmpty() ? 1 : 0) << row;
        return text;
    }

    // The valid package; rows change copies of it, so it stays as SetUp made it.
    Json root;
    ScenePackageCatalog receiver = test::builtInCatalog();
    // The result of the last successful install, for checks that go beyond the error text.
    ImportedScenePackage installed;
};

using test::damaged;
// The expected texts are shared by several tables. They tell apart what a newer version of the
// application could fix from a package that is damaged.
const QString distanceText = QStringLiteral("Dystans sceny nie jest obsługiwany w tej wersji.");
const QString optionText = QStringLiteral("Ustawienia sceny wymagają nowszej aplikacji.");
const QString wayText = QStringLiteral("Nieobsługiwany sposób działania sceny.");
// Stands for a row that installs, since installText gives an empty text when nothing fails.
const QString installs;

// One case: a change to an otherwise valid package and the text install must then fail with.
struct InstallRow {
    const char *name;
    std::function<void(Json &root)> change;
    QString expected;
};

// Returns a reference into the package, so a row can assign or erase members in place.
Json &scene(Json &root)
{
    return root["scene"];
}

// The index must be that of an existing target: on a list that may be changed, the operator would
// fill the gap with nulls instead of failing.
Json &target(Json &root, int i)
{
    return root["scene"]["targets"][i];
}

// A free function that gets the install step as a parameter, because installText is a member of
// the fixture and each test wraps it in a lambda.
void runRows(const Json &root, const std::vector<InstallRow> &rows,
             const std::function<QString(const Json &, const char *)> &install)
{
    for (const InstallRow &row : rows) {
        // Every row starts from the valid package again, so a failure has just the one cause.
        Json changed = root;
        row.change(changed);
        EXPECT_EQ(install(changed, row.name), row.expected) << row.name;
    }
}

TEST_F(ScenePackageInstall, distancesAndOptionsTurnBackIntoThisInstallationsIndexes)
{
    // A distance must be a number equal to one in the list: 15 matches, 15.5 does not. Option
    // names must match exactly, letter case included. An option may be left out, a distance may
    // not. A type index must be a whole number in the JSON, so even 1.0 is refused. The largest
    // 64-bit value is among the rows because it would become -1 if narrowed to a signed number.
    // Three is the first index past the package's three types.
    const std::vector<InstallRow> rows = {
        {"15m", [](Json &r) { target(r, 1)["distanceMeters"] = 15; }, installs},
        {"15.5m", [](Json &r) { target(r, 1)["distanceMeters"] = 15.5; }, distanceText},
        {"distanceAsText", [](Json &r) { scene(r)["distanceMeters"] = "15"; }, distanceText},
        {"noDistance", [](Json &r) { target(r, 0).erase("distanceMeters"); }, distanceText},
        {"gongAsNumber", [](Json &r) { target(r, 0)["gongIndex"] = 1; }, damaged},
        {"unknownGong", [](Json &r) { target(r, 0)["gongIndex"] = "Gong 14\""; }, optionText},
        {"blankOption", [](Json &r) { scene(r)["motionPathIndex"] = "  "; }, damaged},
        {"unknownSpeed", [](Json &r) { scene(r)["motionSpeedIndex"] = "Bardzo szybko"; }, optionText},
        {"optionNotExact", [](Json &r) { scene(r)["shotSoundIndex"] = "tłumiony"; }, optionText},
        {"optionOmitted", [](Json &r) { scene(r).erase("voiceProfileIndex"); }, installs},
        {"typeIndexReal", [](Json &r) { scene(r)["targetTypeIndex"] = 1.0; }, damaged},
        {"typeIndex1e300", [](Json &r) { target(r, 2)["targetTypeIndex"] = 1e300; }, damaged},
        {"typeIndexHuge", [](Json &r) { target(r, 2)["targetTypeIndex"] = 18446744073709551615ull; }, damaged},
        {"typeIndexPastTheList", [](Json &r) { target(r, 2)["targetTypeIndex"] = 3; }, damaged},
        {"typeIndexNegative", [](Json &r) { target(r, 2)["targetTypeIndex"] = -1; }, damaged},
    };
    runRows(root, rows, [this](const Json &changed, const char *row) { return installText(changed, row); });

    // The table checks only the texts, so this case is installed once more to look at the indexes
    // it gives.
    Json at15 = root;
    target(at15, 1)["distanceMeters"] = 15;
    // The row name differs from the one in the table, which keeps its storage folder apart.
    ASSERT_EQ(installText(at15, "15mAgain"), installs);
    // In the receiver's list 15 m has index 10; the gong and the speed below were likewise found
    // by name.
    EXPECT_EQ(installed.stage.targets[1].distanceIndex, 10);
    EXPECT_EQ(installed.stage.targets[0].gongIndex, 1);
    EXPECT_EQ(installed.stage.motionSpeedIndex, 2);
}

TEST_F(ScenePackageInstall, limitsOfListsTextsAndNumbers)
{
    // Most limits are tried on both sides. 101 images are allowed, enough for a background and 100
    // types, and repeating a tiny picture keeps the byte and pixel totals low. Text limits count
    // characters, not bytes: 4000 letters of two UTF-8 bytes each pass, though they take 8000
    // bytes. Null instructions count as none, a number does not. The product 1e300 * 1e300
    // overflows to infinity, which is refused like any value out of range.
    const std::vector<InstallRow> rows = {
        {"102images", [](Json &r) { r["images"] = Json(std::vector<Json>(102, r["images"][0])); }, damaged},
        {"101images", [](Json &r) { r["images"] = Json(std::vector<Json>(101, r["images"][0])); }, installs},
        {"noImages", [](Json &r) { r["images"] = Json::array(); }, damaged},
        {"101types", [](Json &r) { r["targetTypes"] = Json(std::vector<Json>(101, r["targetTypes"][1])); }, damaged},
        {"100types", [](Json &r) { r["targetTypes"] = Json(std::vector<Json>(100, r["targetTypes"][0])); }, installs},
        {"noTargets", [](Json &r) { scene(r)["targets"] = Json::array(); }, damaged},
        {"101targets", [](Json &r) { scene(r)["targets"] = Json(std::vector<Json>(101, target(r, 1))); }, damaged},
        {"100targets", [](Json &r) { scene(r)["targets"] = Json(std::vector<Json>(100, target(r, 1))); }, installs},
        {"targetsNotAList", [](Json &r) { scene(r)["targets"] = Json::object(); }, damaged},
        {"targetNotAnObject", [](Json &r) { target(r, 1) = 7; }, damaged},
        {"sceneNotAnObject", [](Json &r) { r["scene"] = "scena"; }, damaged},
        {"blankSceneName", [](Json &r) { scene(r)["name"] = " \t"; }, damaged},
        {"sceneName160", [](Json &r) { scene(r)["name"] = std::string(160, 'n'); }, installs},
        {"sceneName161", [](Json &r) { scene(r)["name"] = std::string(161, 'n'); }, damaged},
        {"instructions4000", [](Json &r) { scene(r)["instructions"] = toUtf8(QString(4000, QChar(0x0105))); },
         installs},
        {"instructions4001", [](Json &r) { scene(r)["instructions"] = std::string(4001, 'i'); }, damaged},
        {"instructionsNull", [](Json &r) { scene(r)["instructions"] = nullptr; }, installs},
        {"instructionsNumber", [](Json &r) { scene(r)["instructions"] = 3; }, damaged},
        {"backgroundName161", [](Json &r) { r["background"]["name"] = std::string(161, 'b'); }, damaged},
        {"backgroundImagePast", [](Json &r) { r["background"]["image"] = 1; }, damaged},
        {"backgroundImageReal", [](Json &r) { r["background"]["image"] = 0.0; }, damaged},
        {"typeNotAnObject", [](Json &r) { r["targetTypes"][2] = "ipsc"; }, damaged},
        {"typeKindBlank", [](Json &r) { r["targetTypes"][0]["kind"] = ""; }, damaged},
        {"typeName161", [](Json &r) { r["targetTypes"][0]["name"] = std::string(161, 't'); }, damaged},
        {"customTypeOfABuiltInKind", [](Json &r) { r["targetTypes"][0]["kind"] = "ipsc"; }, damaged},
        {"customTypeWithoutImage", [](Json &r) { r["targetTypes"][0].erase("image"); }, damaged},
        {"customTypeImageReal", [](Json &r) { r["targetTypes"][0]["image"] = 0.0; }, damaged},
        {"x1.5", [](Json &r) { target(r, 0)["x"] = 1.5; }, damaged},
        {"yMissing", [](Json &r) { target(r, 0).erase("y"); }, damaged},
        {"widthScale0", [](Json &r) { target(r, 0)["widthScale"] = 0; }, damaged},
        {"heightScale20", [](Json &r) { target(r, 0)["heightScale"] = 20; }, installs},
        {"exposureAboveADay", [](Json &r) { target(r, 0)["exposureSeconds"] = 86401; }, damaged},
        {"appearAsText", [](Json &r) { target(r, 0)["appearAtSeconds"] = "0"; }, damaged},
        {"parTimeNegative", [](Json &r) { scene(r)["parTimeSeconds"] = -1; }, damaged},
        {"shotLimit200", [](Json &r) { scene(r)["shotLimit"] = 200; }, installs},
        {"shotLimit201", [](Json &r) { scene(r)["shotLimit"] = 201; }, damaged},
        {"hitMarker17", [](Json &r) { scene(r)["hitMarkerDiameter"] = 17.9; }, damaged},
        {"repeatCount0", [](Json &r) { scene(r)["motionRepeatCount"] = 0; }, damaged},
        {"targetScaleMissing", [](Json &r) { scene(r).erase("targetScale"); }, damaged},
        {"repeatBreakInfinite", [](Json &r) { scene(r)["repeatBreakSeconds"] = 1e300 * 1e300; }, damaged},
    };
    // The lambda carries the fixture along, so every row also gets the check on leftover folders.
    runRows(root, rows, [this](const Json &changed, const char *row) { return installText(changed, row); });
}

TEST_F(ScenePackageInstall, wayOfWorkingVisualSettingsAndTargetTypes)
{
    // Read from the package itself, because the error text quotes the type's name and the
    // catalogue's wording may change.
    const QString builtInName = fromUtf8(root["targetTypes"][1]["name"].get<std::string>());
    // Null is not treated alike everywhere: null visual settings or a null motion mean that there
    // are none, while a null miss reaction is refused. A built-in type has to match by name and
    // kind together, so a known name with another kind is reported as unsupported.
    const std::vector<InstallRow> rows = {
        {"noReactionMode", [](Json &r) { scene(r).erase("reactionMode"); }, wayText},
        {"unknownReactionMode", [](Json &r) { scene(r)["reactionMode"] = "explode"; }, wayText},
        {"missReactionNull", [](Json &r) { scene(r)["missReaction"] = nullptr; }, wayText},
        {"unknownEngine", [](Json &r) { scene(r)["engine"] = "rally"; }, wayText},
        {"engineAsNumber", [](Json &r) { scene(r)["engine"] = 1; }, wayText},
        {"parkingEngine", [](Json &r) { scene(r)["engine"] = "parking"; }, installs},
        {"visualOutOfRange", [](Json &r) { r["visualSettings"]["brightness"] = 0.1; },
         QStringLiteral("Nieprawidłowe ustawienia jasności lub filtra sceny.")},
        {"visualNotAnObject", [](Json &r) { r["visualSettings"] = true; },
         QStringLiteral("Nieprawidłowe ustawienia jasności lub filtra sceny.")},
        {"visualNull", [](Json &r) { r["visualSettings"] = nullptr; }, installs},
        {"unknownBuiltIn", [](Json &r) { r["targetTypes"][1]["name"] = "Tarcza 3D"; },
         QStringLiteral("Brak obsługi celu „Tarcza 3D”. Zaktualizuj aplikację.")},
        {"builtInOfAnotherKind", [](Json &r) { r["targetTypes"][1]["kind"] = "steel"; },
         QStringLiteral("Brak obsługi celu „") + builtInName + QStringLiteral("”. Zaktualizuj aplikację.")},
        {"badZoneRules", [](Json &r) { r["targetTypes"][0]["customRules"]["zones"][0]["shape"] = "star"; },
         QStringLiteral("Nieprawidłowa strefa tarczy.")},
        {"badMotion", [](Json &r) { target(r, 0)["motion"]["seconds"] = -1; }, SceneTargetMotion::formatErrorText()},
        {"motionNull", [](Json &r) { target(r, 0)["motion"] = nullptr; }, installs},
        {"imageNotBase64", [](Json &r) { r["images"][0] = "not base64!"; }, damaged},
        {"imageUnpadded", [](Json &r) {
             // Works on a copy of the text and writes it back at the end.
             std::string text = r["images"][0];
             while (text.back() == '=')
                 text.pop_back();
             // If the text had no padding its length still divides by four and it would remain
             // valid. Dropping one more letter makes it incomplete, as "TWFu" becomes "TWF".
             if (text.size() % 4 == 0)
                 text.pop_back();
             r["images"][0] = text;
         }, damaged},
        {"imageNotText", [](Json &r) { r["images"][0] = 5; }, damaged},
        {"svgImage", [](Json &r) {
             // The base64 is correct here, so it is the picture check that refuses the content.
             r["images"][0] = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>")
                                  .toBase64()
                                  .toStdString();
         }, QStringLiteral("Nie można odczytać obrazu w paczce sceny.")},
        {"5000x5000", [](Json &r) { r["images"][0] = test::pngHeader(5000, 5000).toBase64().toStdString(); },
         QStringLiteral("Obraz w scenie przekracza 24 miliony pikseli.")},
        {"4000x6000", [](Json &r) { r["images"][0] = test::pngHeader(4000, 6000).toBase64().toStdString(); },
         installs},
        {"emptyImage", [](Json &r) { r["images"][0] = ""; },
         QStringLiteral("Obraz w scenie jest pusty lub przekracza 20 MB.")},
    };
    runRows(root, rows, [this](const Json &changed, const char *row) { return installText(changed, row); });

    // An engine left out is accepted and becomes "builder", while an unknown one in the table
    // above is refused.
    Json withoutEngine = root;
    scene(withoutEngine).erase("engine");
    ASSERT_EQ(installText(withoutEngine, "noEngine"), installs);
    EXPECT_EQ(installed.stage.engine, QStringLiteral("builder"));

    // A stage without an engine would otherwise take one from its name.
    Json parkingName = root;
    // Null is treated like a missing engine.
    scene(parkingName)["engine"] = nullptr;
    const QString storage = test::testHome() + QStringLiteral("/named");
    // Installed directly rather than through installText, which always gives the name "Nowa"; here
    // the name is what matters.
    installed = await(ScenePackageCodec::install(parkingName, receiver, storage, QStringLiteral("Auto Sytuacyjne")));
    EXPECT_EQ(installed.stage.engine, QStringLiteral("builder"));
}

// Members an honest package does not have are ignored rather than refused, so the install succeeds
// and the checks look at the resulting paths.
TEST_F(ScenePackageInstall, pathsInThePackageAreAlwaysReplacedWithTheInstalledFiles)
{
    Json hostile = root;
    // An absolute path and, below, a relative one leading out of the folder, each with the asset
    // mark that would change how the path is read.
    hostile["background"]["source"] = "/etc/passwd";
    hostile["background"]["isAsset"] = true;
    hostile["targetTypes"][0]["imageSource"] = "../../../outside.png";
    hostile["targetTypes"][0]["isAsset"] = true;
    ASSERT_EQ(installText(hostile, "hostile"), installs);

    const QString image = installed.imageFolder + QStringLiteral("/image-0.img");
    // Both sources name the file install wrote itself. They are the same file, since the
    // background and the type share image 0.
    EXPECT_EQ(installed.background.source, image);
    EXPECT_FALSE(installed.background.isAsset);
    EXPECT_EQ(installed.customTargetTypes[0].imageSource, image);
    EXPECT_FALSE(installed.customTargetTypes[0].isAsset);
}

TEST_F(ScenePackageInstall, picturesAbove60MiBTogetherAreRefused)
{
    Json big = root;
    big["images"] = Json::array();
    // Different heights make four distinct pictures of more than 16 MiB each. Together they pass
    // 64 MiB, while each alone is below the limit of 20 MiB. The background and the type still
    // refer to image 0, so the total is the only thing wrong.
    for (int i = 0; i < 4; ++i)
        big["images"].push_back(test::pngHeader(10, 10 + i, 16 * 1048576).toBase64().toStdString());
    EXPECT_EQ(installText(big, "big"), QStringLiteral("Obrazy sceny przekraczają łącznie 60 MB."));
}

// The pixels of all pictures together are bounded from their headers, before any of them is decoded: 101
// headers of 24 million pixels each fit in a package of a few kilobytes and would be almost 10 GB decoded.
TEST_F(ScenePackageInstall, picturesAbove100MillionPixelsTogetherAreRefused)
{
    const std::string full = test::pngHeader(4000, 6000).toBase64().toStdString(); // 24 million
    // Builds the change for one row: a first picture of the given size, then a number of full
    // ones. The inner lambda copies its values, because it runs after this call has returned.
    const auto picturesOf = [&](int width, int height, int fullOnes) {
        return [=](Json &r) {
            r["images"] = Json::array({test::pngHeader(width, height).toBase64().toStdString()});
            for (int i = 0; i < fullOnes; ++i)
                r["images"].push_back(full);
        };
    };
    const QString tooManyPixels = QStringLiteral("Obrazy sceny przekraczają łącznie 100 milionów pikseli.");
    // The first row adds up to 4 + 4 x 24 = 100 million pixels, and the limit itself is allowed.
    // One more row of 2000 pixels makes 100,002,000 and is refused. The last has 101 x 24 million.
    const std::vector<InstallRow> rows = {
        {"exactly100Million", picturesOf(2000, 2000, 4), installs},
        {"oneRowMore", picturesOf(2000, 2001, 4), tooManyPixels},
        {"101Headers", picturesOf(4000, 6000, 100), tooManyPixels},
    };
    runRows(root, rows, [this](const Json &changed, const char *row) { return installText(changed, row); });
}

TEST_F(ScenePackageInstall, aFailedImageWriteLeavesNoFolder)
{
    // Set only now, after SetUp has written its own files, and in force until the test ends. The
    // write fails at the rename step, and installText checks that no folder is left.
    const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    EXPECT_TRUE(installText(root, "writeFails").startsWith(QStringLiteral("other: ")));
}

TEST_F(ScenePackageInstall, aWronglyTypedFieldFailsWithTheStageReadersError)
{
    Json mistyped = root;
    // The package checks do not look at the description's type, so the error comes from the reader
    // of the stage and is marked "other: ". Even then installText expects no folder in the
    // storage.
    scene(mistyped)["description"] = Json::array();
    EXPECT_TRUE(installText(mistyped, "mistyped").startsWith(QStringLiteral("other: ")));
}

} // namespace
} // namespace velkor
