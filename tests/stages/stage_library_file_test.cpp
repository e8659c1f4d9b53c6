// The stage library file: how a stored library is merged onto the built-in one, how the stored indexes follow
// entries dropped at load, and the version-2 form a write produces.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "stages/review_marks_file.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {

using test::builtInBase;
using test::libraryObject;
using test::pictureFile;
using test::stageNames;
using test::storedBackground;
using test::storedStage;
using test::storedTargetType;

const QString builtInFavourite = QStringLiteral("IPSC Short"); // the built-in list marks it a favourite

StageLibraryLoad readText(const QByteArray &text, const StageLibraryBase &base = builtInBase())
{
    const QString path = StageLibraryFile::localPath();
    test::writeBytes(path, text);
    return StageLibraryFile::read(path, base);
}

StageLibraryLoad readJson(const Json &root, const StageLibraryBase &base = builtInBase())
{
    return readText(toCompactJsonBytes(root), base);
}

QStringList favourites(const QList<StageConfiguration> &stages)
{
    QStringList names;
    for (const StageConfiguration &stage : stages) {
        if (stage.favorite)
            names.append(stage.name);
    }
    return names;
}

QStringList filesInTheFolder()
{
    return QDir(StoragePaths::homeDocumentsFolder()).entryList(QDir::Files);
}

QStringList storedNames(const StageLibraryLoad &load)
{
    return load.stages ? stageNames(*load.stages).mid(builtInStages().size()) : QStringList{QStringLiteral("<none>")};
}

TEST(StageLibraryMerge, noFileChangesNothing)
{
    const StageLibraryLoad load = StageLibraryFile::read(StageLibraryFile::localPath(), builtInBase());
    EXPECT_FALSE(load.stages);
    EXPECT_FALSE(load.backgrounds);
    EXPECT_FALSE(load.customTargetTypes);
    EXPECT_FALSE(load.damaged);
}

TEST(StageLibraryMerge, storedStagesFollowTheBuiltInOnesByTheirRules)
{
    struct Case {
        const char *name;
        Json stages;
        QStringList stored; // the stored stages kept after the 19 built-in ones
        int skipped = 0;    // entries the read could not use: the file is kept aside before the next write
    };
    const Case cases[] = {
        {"three new stages in the older bare form",
         Json::array({storedStage("Alfa"), storedStage("Beta"), storedStage("Gamma")}),
         {"Alfa", "Beta", "Gamma"}},
        {"NATURA in any letter case is never loaded",
         Json::array({storedStage("natura"), storedStage("Natura"), storedStage("NATURA"), storedStage("Naturalna")}),
         {"Naturalna"}},
        {"a built-in name in other letter case is dropped", Json::array({storedStage("ipsc short")}), {}},
        {"of two case twins the first in file order stays",
         Json::array({storedStage("Alfa"), storedStage("ALFA"), storedStage("alfa")}), {"Alfa"}},
        {"blank names, unknown backgrounds and distances are dropped",
         Json::array({storedStage("  "), storedStage("Tło 99", 99), storedStage("Tło -1", -1),
                      [] {
                          Json stage = storedStage("Za daleko");
                          stage["distanceIndex"] = 26;
                          return stage;
                      }(),
                      Json(5), storedStage("Dobra")}),
         {"Dobra"}, 5},
        // Something else stored in a stage's place would read as a stage of defaults; an empty object holds
        // nothing to lose and is one.
        {"objects holding no stage are no stages",
         Json::array({Json::object({{"lista", Json::array({Json::array({storedStage("Ukryta")})})}}),
                      Json::object({{"version", 2}, {"stages", Json::array({storedStage("Zagnieżdżona")})}}),
                      Json::object(), storedStage("Dobra")}),
         {"Bez nazwy", "Dobra"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StageLibraryLoad bare = readJson(c.stages);
        EXPECT_EQ(storedNames(bare), c.stored);
        EXPECT_EQ(bare.backgrounds, builtInBackgrounds());
        EXPECT_FALSE(bare.customTargetTypes);
        EXPECT_EQ(bare.skippedEntries, c.skipped);
        EXPECT_EQ(bare.damaged, c.skipped > 0) << "merged names are the rules, not damage";
        // The version-2 object gives the same stages.
        const StageLibraryLoad object = readJson(libraryObject(Json::array(), Json::array(), c.stages));
        EXPECT_EQ(storedNames(object), c.stored);
        EXPECT_EQ(object.skippedEntries, c.skipped);
    }
}

// A stage is taken in although the next write would leave out a part of it: the file is kept aside then, and the
// user is not told of entries lost, since none is.
TEST(StageLibraryMerge, aStageReadInPartIsTakenInAndTheFileMarkedDamaged)
{
    const auto changed = [](const QString &name, auto change) {
        Json stage = storedStage(name);
        change(stage);
        return stage;
    };
    struct Case {
        const char *name;
        Json stage;
        bool damaged;
    };
    const Case cases[] = {
        {"every member a stage's", storedStage("Cała"), false},
        {"the older names of the moving object", changed("Starsza", [](Json &stage) {
             stage.erase("movingObjectIndex");
             stage.erase("movingObjectName");
             stage["movingTargetTypeIndex"] = 2;
             stage["movingTargetName"] = "Pojazd";
         }),
         false},
        {"a member no stage has", changed("Nowsza", [](Json &stage) { stage["notatki"] = "z nowszej wersji"; }), true},
        {"a target that is no object", changed("Cele", [](Json &stage) { stage["targets"].push_back(Json::array()); }),
         true},
        {"a feature that is no object",
         changed("Funkcje", [](Json &stage) { stage["stageFeatures"].push_back("Zapis sesji"); }), true},
        {"a zone label that is no object",
         changed("Strefy", [](Json &stage) { stage["targetHitboxes"] = Json::array({1}); }), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StageLibraryLoad load = readJson(libraryObject(Json::array(), Json::array(), Json::array({c.stage})));
        EXPECT_EQ(storedNames(load), QStringList{fromUtf8(c.stage["name"].get<std::string>())});
        EXPECT_EQ(load.damaged, c.damaged) << load.error.toStdString();
        EXPECT_EQ(load.skippedEntries, 0);
    }
}

// The file a later version wrote may hold more than the three lists this one keeps, which its next write would
// drop: the lists are taken in all the same, and the file is marked damaged so that it is kept aside first.
TEST(StageLibraryMerge, aRootMemberThisVersionDoesNotKeepMarksTheFileDamaged)
{
    const auto withRoot = [](auto change) {
        Json root = libraryObject(Json::array(), Json::array(), Json::array({storedStage("Moja")}));
        change(root);
        return toCompactJsonBytes(root);
    };
    struct Case {
        const char *name;
        QByteArray text;
        bool damaged;
        // A root already parsed is judged alike; a parse keeps only the last value of a repeated key.
        bool parsedAlike = true;
    };
    const Case cases[] = {
        {"the three lists of version 2", withRoot([](Json &) {}), false},
        {"no version", withRoot([](Json &root) { root.erase("version"); }), false},
        {"no lists but the stages", withRoot([](Json &root) {
             root.erase("backgrounds");
             root.erase("targets");
         }),
         false},
        {"a list this version does not know",
         withRoot([](Json &root) { root["folders"] = Json::array({Json::object({{"name", "Moje"}})}); }), true},
        {"a note this version does not know", withRoot([](Json &root) { root["notatki"] = "z nowszej wersji"; }),
         true},
        {"a null member this version does not know", withRoot([](Json &root) { root["folders"] = nullptr; }), true},
        {"a later version", withRoot([](Json &root) { root["version"] = 3; }), true},
        {"a version that is no number", withRoot([](Json &root) { root["version"] = "2"; }), true},
        // Of a repeated list the last is read: the write would drop the first.
        {"a list given twice",
         "{\"version\": 2, \"stages\": [" + toCompactJsonBytes(storedStage("Pierwsza")) + "], \"stages\": ["
             + toCompactJsonBytes(storedStage("Moja")) + "]}",
         true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StageLibraryLoad load = readText(c.text);
        EXPECT_EQ(storedNames(load), QStringList{"Moja"});
        EXPECT_EQ(load.damaged, c.damaged) << load.error.toStdString();
        EXPECT_EQ(load.skippedEntries, 0);
        if (c.parsedAlike) {
            const StageLibraryLoad merged = StageLibraryFile::merge(*tryParseJson(c.text), builtInBase());
            EXPECT_EQ(merged.damaged, c.damaged) << merged.error.toStdString();
        }
    }
}

TEST(StageLibraryMerge, builtInStagesKeepTheirContentWhateverTheFileHolds)
{
    Json changed = builtInStages()[0].toJson();
    changed["name"] = "IPSC SHORT";
    changed["parTimeSeconds"] = 99.0;
    const StageLibraryLoad load = readJson(Json::array({changed}));
    ASSERT_TRUE(load.stages);
    ASSERT_EQ(load.stages->size(), 19);
    StageConfiguration expected = builtInStages()[0];
    expected.favorite = false;
    EXPECT_EQ(load.stages->at(0), expected);
    EXPECT_TRUE(load.stages->at(0).builtIn);
}

TEST(StageLibraryMerge, favouritesComeFromTheMarksAlone)
{
    Json stored = storedStage("Alfa");
    stored["favorite"] = true;
    Json twin = storedStage("IPSC short"); // its spelling decides the built-in stage's favourite

    // Without marks no stage is a favourite, the built-in one included.
    const StageLibraryLoad unmarked = readJson(Json::array({stored}));
    ASSERT_TRUE(unmarked.stages);
    EXPECT_TRUE(favourites(*unmarked.stages).isEmpty());

    const QSet<QString> marks{ReviewMarksFile::favouriteKey("Alfa"), ReviewMarksFile::favouriteKey("IPSC short"),
                              ReviewMarksFile::favouriteKey("Steel Drill")};
    const StageLibraryLoad marked = readJson(Json::array({stored, twin}), builtInBase(marks));
    ASSERT_TRUE(marked.stages);
    EXPECT_EQ(favourites(*marked.stages), QStringList({builtInFavourite, "Steel Drill", "Alfa"}));
}

TEST(StageLibraryMerge, customPicturesAreKeptOnlyWhileTheirFilesAreThere)
{
    const QString kept = pictureFile("kept.png");
    const Json backgrounds = Json::array({storedBackground("Moje tło", kept),
                                          storedBackground("Zgubione", QStringLiteral("/nie/ma/tego.png")),
                                          storedBackground("  ", kept)});
    const Json types = Json::array({storedTargetType("Mój cel", kept), storedTargetType("Zgubiony", "/nie/ma.png")});
    const StageLibraryLoad load = readJson(libraryObject(backgrounds, types, Json::array()));
    ASSERT_TRUE(load.backgrounds);
    ASSERT_EQ(load.backgrounds->size(), builtInBackgrounds().size() + 1);
    EXPECT_EQ(load.backgrounds->last().name, "Moje tło");
    ASSERT_TRUE(load.customTargetTypes);
    ASSERT_EQ(load.customTargetTypes->size(), 1);
    EXPECT_EQ(load.customTargetTypes->at(0).name, "Mój cel");
    // What the dropped entries held is kept in the copy set aside before the next write.
    EXPECT_EQ(load.skippedEntries, 3);
    EXPECT_TRUE(load.damaged);

    // Types whose pictures are all gone leave the list as it was.
    const StageLibraryLoad lost =
        readJson(libraryObject(Json::array(), Json::array({storedTargetType("Zgubiony", "/nie/ma.png")}),
                               Json::array()));
    EXPECT_FALSE(lost.customTargetTypes);
    EXPECT_TRUE(lost.stages);
}

TEST(StageLibraryMerge, indexesFollowTheEntriesDroppedBeforeThem)
{
    const qsizetype backgroundBase = builtInBackgrounds().size(); // 13
    const qsizetype typeBase = builtInTargetTypes().size();       // 17
    const QString first = pictureFile("first.png");
    const QString third = pictureFile("third.png");
    // The second background and the first type lost their pictures.
    const Json backgrounds = Json::array({storedBackground("Pierwsze", first),
                                          storedBackground("Drugie", "/zgubione.png"),
                                          storedBackground("Trzecie", third)});
    const Json types = Json::array({storedTargetType("Zgubiony", "/zgubiony.png"), storedTargetType("Drugi", third)});
    const int firstBackground = int(backgroundBase), secondBackground = firstBackground + 1,
              thirdBackground = firstBackground + 2;
    const int lostType = int(typeBase), secondType = lostType + 1;
    const Json stages = Json::array({
        storedStage("Na pierwszym", firstBackground, secondType),
        storedStage("Na trzecim", thirdBackground, secondType),
        storedStage("Na zgubionym", secondBackground, lostType),
        storedStage("Poza plikiem", thirdBackground + 1, 3),
        storedStage("Wbudowane", 4, 5),
    });
    const StageLibraryLoad load = readJson(libraryObject(backgrounds, types, stages));
    ASSERT_TRUE(load.stages);
    ASSERT_TRUE(load.backgrounds);
    ASSERT_EQ(load.backgrounds->size(), backgroundBase + 2);
    EXPECT_EQ(storedNames(load), QStringList({"Na pierwszym", "Na trzecim", "Na zgubionym", "Wbudowane"}));

    struct Expected {
        QString background;
        QString type;
    };
    const Expected expected[] = {{"Pierwsze", "Drugi"},
                                 {"Trzecie", "Drugi"},
                                 // A stage whose own picture is gone keeps to the first built-in entries.
                                 {builtInBackgrounds()[0].name, builtInTargetTypes()[0].name},
                                 {builtInBackgrounds()[4].name, builtInTargetTypes()[5].name}};
    QList<TargetTypeDefinition> typeList = builtInTargetTypes();
    typeList.append(*load.customTargetTypes);
    for (qsizetype i = 0; i < 4; ++i) {
        const StageConfiguration &stage = load.stages->at(builtInStages().size() + i);
        SCOPED_TRACE(stage.name.toStdString());
        EXPECT_EQ(load.backgrounds->at(stage.backgroundIndex).name, expected[i].background);
        EXPECT_EQ(typeList.at(stage.targetTypeIndex).name, expected[i].type);
        EXPECT_EQ(typeList.at(stage.targets[0].targetTypeIndex).name, expected[i].type);
    }
}

TEST(StageLibraryMerge, aFileNotReadWholeIsMarkedDamagedAndKeepsWhatCameBeforeTheStop)
{
    const QString picture = pictureFile("type.png");
    const Json usableTypes = Json::array({storedTargetType("Mój cel", picture)});
    Json mistyped = storedStage("Zły");
    mistyped["parTimeSeconds"] = "dziesięć";

    struct Case {
        const char *name;
        QByteArray text;
        bool typesTakenIn;
    };
    Json noStages = libraryObject(Json::array(), usableTypes, Json::array());
    noStages.erase("stages");
    const Case cases[] = {
        {"not JSON", "{\"version\": 2, \"stages\": [", false},
        {"neither object nor list", "\"biblioteka\"", false},
        {"backgrounds that are no list", toCompactJsonBytes(libraryObject(Json::object(), usableTypes, Json::array())),
         false},
        {"no stages while the types are usable", toCompactJsonBytes(noStages), true},
        {"a stage field of the wrong type",
         toCompactJsonBytes(libraryObject(Json::array(), usableTypes, Json::array({storedStage("Dobry"), mistyped}))),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StageLibraryLoad load = readText(c.text);
        EXPECT_TRUE(load.damaged);
        EXPECT_FALSE(load.stages);
        EXPECT_FALSE(load.backgrounds);
        EXPECT_EQ(load.customTargetTypes.has_value(), c.typesTakenIn);
    }
}

// A list holds at most as many entries as the file's size limit leaves room for, each as short as the writer
// writes one; a longer one is refused as the read passes that count, before its entries are all taken in, and
// the file is left out whole like one that is not JSON. A list of exactly that many is read.
TEST(StageLibraryMerge, aListLongerThanTheFileCouldHoldIsRefusedAsItIsRead)
{
    const auto listOf = [](const char *list, qint64 count) {
        QByteArray text = QByteArray("{\"version\":2,\"") + list + "\":[";
        text += QByteArray("0,").repeated(int(count));
        text.chop(1);
        text += std::string_view(list) == "stages" ? "]}" : "],\"stages\":[]}";
        return text;
    };
    for (const char *list : {"backgrounds", "targets", "stages"}) {
        SCOPED_TRACE(list);
        const qint64 most = StageLibraryFile::maxEntries(list);
        // Fewer than a stage's own members fit in a line of the writer's indented form.
        ASSERT_GT(most, 1000);
        ASSERT_LT(most, StageLibraryFile::maxBytes / 40);

        const StageLibraryLoad held = readText(listOf(list, most));
        EXPECT_TRUE(held.stages);
        EXPECT_EQ(held.skippedEntries, most);

        const StageLibraryLoad refused = readText(listOf(list, most + 1));
        EXPECT_TRUE(refused.damaged);
        EXPECT_FALSE(refused.stages);
        EXPECT_FALSE(refused.backgrounds);
        EXPECT_EQ(refused.skippedEntries, 0);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("more than %1 elements").arg(most)))
            << refused.error.toStdString();
    }

    // One entry is parsed whole, within a value limit of its own, not that of the file: a stage whose target
    // list fills the file is refused before it becomes a tree some ten times its size.
    QByteArray oneStage = R"({"version":2,"stages":[{"name":"Duży","targets":[)";
    oneStage += QByteArray("{},").repeated(int(minJsonNodes));
    oneStage += "{}]}]}";
    const StageLibraryLoad refused = readText(oneStage);
    EXPECT_TRUE(refused.damaged);
    EXPECT_FALSE(refused.stages);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("more than %1 values").arg(minJsonNodes)))
        << refused.error.toStdString();
}

// A stage's nesting counts from the file, as a parse of the whole file counts it: a stage that reaches the limit
// only inside the root object is refused, the same stage in a bare list is taken.
TEST(StageLibraryMerge, aStageNestedPastTheLimitOfTheWholeFileIsRefused)
{
    const auto nestedStage = [](int depth) {
        // The stage object holds arrays inside arrays: the stage itself is one level, each array one more.
        return QByteArray(R"({"name":"Głęboki","notes":)") + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']')
            + "}";
    };
    const int limit = maxJsonDepth;
    const StageLibraryLoad inAList = readText("[" + nestedStage(limit - 1) + "]");
    EXPECT_TRUE(inAList.stages) << inAList.error.toStdString();

    const StageLibraryLoad inTheRoot = readText(R"({"version":2,"stages":[)" + nestedStage(limit - 1) + "]}");
    EXPECT_TRUE(inTheRoot.damaged);
    EXPECT_FALSE(inTheRoot.stages);

    const StageLibraryLoad withinTheRoot = readText(R"({"version":2,"stages":[)" + nestedStage(limit - 2) + "]}");
    EXPECT_TRUE(withinTheRoot.stages) << withinTheRoot.error.toStdString();
}

TEST(StageLibraryWrite, writesVersionTwoWithTwoSpaceIndentAndReadsItBack)
{
    const QString picture = pictureFile("own.png");
    StageLibraryLists lists{builtInBackgrounds(), builtInTargetTypes(), builtInStages()};
    lists.backgrounds.append(StageBackground{"Moje tło", "moje", picture, false});
    TargetTypeDefinition own;
    own.name = QStringLiteral("Mój cel");
    own.imageSource = picture;
    lists.targetTypes.append(own);
    StageConfiguration custom = StageConfiguration::fromJson(storedStage("Własna", 13, 17));
    lists.stages.append(custom);

    const QByteArray bytes = StageLibraryFile::encode(lists);
    EXPECT_TRUE(bytes.startsWith("{\n  \"version\": 2,\n  \"backgrounds\": [\n    {\n      \"name\": \"Moje tło\""))
        << bytes.left(120).toStdString();
    const Json root = *parseJson(bytes).value;
    QStringList keys;
    for (const auto &[key, value] : root.items())
        keys.append(fromUtf8(key));
    EXPECT_EQ(keys, QStringList({"version", "backgrounds", "targets", "stages"}));
    EXPECT_EQ(root["backgrounds"].size(), 1u); // built-in entries are not stored
    EXPECT_EQ(root["targets"].size(), 1u);
    ASSERT_EQ(root["stages"].size(), 20u); // every stage, built-in ones included
    EXPECT_EQ(root["stages"][19], custom.toJson());

    const QString path = StageLibraryFile::localPath();
    ASSERT_TRUE(StageLibraryFile::write(path, bytes));
    EXPECT_EQ(test::readBytes(path), bytes);
    EXPECT_EQ(filesInTheFolder(), QStringList{"stage_configurations.json"});

    const StageLibraryLoad load = StageLibraryFile::read(path, builtInBase());
    ASSERT_TRUE(load.stages);
    EXPECT_EQ(load.backgrounds, lists.backgrounds);
    EXPECT_EQ(load.customTargetTypes, QList<TargetTypeDefinition>{own});
    QList<StageConfiguration> expected = builtInStages();
    ReviewMarksFile::markFavourites(expected, {});
    expected.append(custom);
    EXPECT_EQ(load.stages, expected);
}

TEST(StageLibraryWrite, aFailedWriteLeavesThePreviousFileAndNoTemporary)
{
    const QString path = StageLibraryFile::localPath();
    test::writeBytes(path, "poprzednia");
    for (const AtomicWriteStep step : {AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        ScopedAtomicWriteFault fault(step);
        EXPECT_FALSE(StageLibraryFile::write(path, "nowa"));
    }
    // More than the reader takes is not written at all: the next start would refuse the file.
    EXPECT_FALSE(StageLibraryFile::write(path, QByteArray(StageLibraryFile::maxBytes + 1, ' ')));
    EXPECT_EQ(test::readBytes(path), "poprzednia");
    EXPECT_EQ(filesInTheFolder(), QStringList{"stage_configurations.json"});
    EXPECT_TRUE(StageLibraryFile::write(path, QByteArray(StageLibraryFile::maxBytes, ' ')));
}

TEST(StageLibraryWrite, theTemporaryIsStampedAndOnlyStaleOnesAreSwept)
{
    const QString path = StageLibraryFile::localPath();
    EXPECT_EQ(StageLibraryFile::temporaryPath(path, 1765000000123456), path + ".1765000000123456.tmp");

    const std::int64_t now = 1'765'000'000'000'000;
    const QString stale = StageLibraryFile::temporaryPath(path, now - 61'000'000);
    const QString live = StageLibraryFile::temporaryPath(path, now - 1'000'000);
    const QString other = StoragePaths::join(StoragePaths::homeDocumentsFolder(), "session_history.json.12.tmp");
    for (const QString &file : {stale, live, other})
        test::writeBytes(file, "x");
    EXPECT_EQ(StageLibraryFile::removeLeftoverTemporaries(path, now), 1);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(other));
}

} // namespace
} // namespace velkor
