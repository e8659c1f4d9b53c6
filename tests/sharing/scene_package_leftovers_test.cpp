// What an export, an install or a picture copy killed part way leaves, and who takes it away: the next export to a
// folder removes the temporaries of packages there; the next start the folder of an install that never completed
// or whose stage never reached the library; the next copy or start what a killed copy left.

#include "scene_package_fixtures.h"

#include "sharing/scene_package_codec.h"
#include "support/killed_writer.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace velkor {
namespace {

QString exportFolder()
{
    return test::testHome() + QStringLiteral("/Pulpit");
}

QString storage()
{
    return test::testHome() + QStringLiteral("/receiver");
}

// The children of the tests below: each is killed at the rename of its first file.
TEST(ScenePackageLeftoversChild, DISABLED_exportUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    test::await(ScenePackageCodec::save(exportFolder() + QStringLiteral("/scena.vkscene"), "paczka"), 60000);
}

TEST(ScenePackageLeftoversChild, DISABLED_installUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    const ScenePackageCatalog sender = test::catalogWithCustomPicture(
        test::writeFile(QStringLiteral("pictures/own.png"), test::tinyPicture("PNG", 1)));
    const QByteArray package =
        test::await(ScenePackageCodec::encode(test::customStage(sender), sender, std::nullopt));
    const Json root = test::await(ScenePackageCodec::read(test::writeFile(QStringLiteral("own.vkscene"), package)));
    test::await(ScenePackageCodec::install(root, test::builtInCatalog(), storage(), QStringLiteral("Przerwana")),
                60000);
}

TEST(ScenePackageLeftoversChild, DISABLED_copyImageUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    const QString picked = test::writeFile(QStringLiteral("picked.png"), test::tinyPicture("PNG", 2));
    test::await(ScenePackageCodec::copyImageToLibrary(picked, storage()), 60000);
}

// Installs its package and is killed before the stage library that would name the folder is written.
TEST(ScenePackageLeftoversChild, DISABLED_installThenKilled)
{
    if (test::childRole() != QLatin1String("installed-then-killed"))
        GTEST_SKIP();
    test::pointStorageVariablesAt(test::childArgument());
    const ScenePackageCatalog sender = test::catalogWithCustomPicture(
        test::writeFile(QStringLiteral("pictures/own.png"), test::tinyPicture("PNG", 1)));
    const QByteArray package =
        test::await(ScenePackageCodec::encode(test::customStage(sender), sender, std::nullopt));
    const Json root = test::await(ScenePackageCodec::read(test::writeFile(QStringLiteral("own.vkscene"), package)));
    test::await(ScenePackageCodec::install(root, test::builtInCatalog(), storage(), QStringLiteral("Przerwana")));
    test::tellParent("installed");
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(ScenePackageLeftovers, theNextExportToAFolderRemovesTheTemporariesOfKilledExportsThere)
{
    // Beside them: a file another program named "<package>.tmp", and a killed temporary of something else.
    const QString othersFixed = exportFolder() + QStringLiteral("/scena.vkscene.tmp");
    const QString notAPackage = exportFolder() + QStringLiteral("/notatki.txt.2000000000-1f-1.tmp");
    test::writeBytes(othersFixed, "cudzy");
    test::writeBytes(notAPackage, "cudzy");
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(test::killWriterAtRename(QStringLiteral("ScenePackageLeftoversChild.DISABLED_exportUntilKilled")));
    const QDir folder(exportFolder());
    ASSERT_EQ(folder.entryList({"scena.vkscene.*-*-*.tmp"}, QDir::Files).size(), 2) << "each kill left one";

    const WriteResult saved = test::await(ScenePackageCodec::save(folder.filePath("inna.vkscene"), "nowa"));
    ASSERT_TRUE(saved) << saved.error.toStdString();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              QStringList({"inna.vkscene", "notatki.txt.2000000000-1f-1.tmp", "scena.vkscene.tmp"}));
    EXPECT_EQ(test::readBytes(folder.filePath("inna.vkscene")), "nowa");
}

TEST(ScenePackageLeftovers, anInstallKilledPartWayLeavesOnlyAFolderTheNextStartRemoves)
{
    ASSERT_TRUE(test::killWriterAtRename(QStringLiteral("ScenePackageLeftoversChild.DISABLED_installUntilKilled")));
    const QStringList left = test::sceneFolders(storage());
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.front().endsWith(QStringLiteral(".tmp"))) << "not a name an installed scene has";

    EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(storage())), 1);
    EXPECT_TRUE(test::sceneFolders(storage()).isEmpty());
    EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(test::testHome() + "/nowhere")), 0);
}

// An install completes its folder before the library that names it is written. A folder no library names once
// the program was killed in between goes at the next start; one that a library file, a copy of it kept aside, or
// this process's own install may still need stays, and so does every folder while the library cannot be read.
TEST(ScenePackageLeftovers, aCompleteInstallWhoseStageNeverReachedTheLibraryGoesAtTheNextStart)
{
    const std::unique_ptr<QProcess> child =
        test::startChild(QStringLiteral("ScenePackageLeftoversChild.DISABLED_installThenKilled"),
                         QStringLiteral("installed-then-killed"), test::testHome());
    ASSERT_TRUE(test::waitForLine(*child, "installed"));
    child->kill();
    child->waitForFinished(20000);
    const QStringList orphans = test::sceneFolders(storage());
    ASSERT_EQ(orphans.size(), 1);
    const QString orphan = orphans.front();
    ASSERT_FALSE(orphan.endsWith(QStringLiteral(".tmp"))) << "the install was complete";

    // A folder the library names, and one of another program's making.
    const QString scenes = storage() + QStringLiteral("/imported-scenes/");
    const QString named = QStringLiteral("scene-00000000000000aa");
    const QString foreign = QStringLiteral("scene-zdjecia");
    for (const QString &folder : {named, foreign})
        test::writeBytes(scenes + folder + QStringLiteral("/image-0.img"), "x");
    const QString library = storage() + QStringLiteral("/stage_configurations.json");
    const QByteArray naming =
        "{\"backgrounds\":[{\"source\":\"" + (scenes + named).toUtf8() + "/image-0.img\"}]}";
    const QByteArray namingBoth = naming + orphan.toUtf8();

    struct Case {
        const char *name;
        std::function<void()> files; // the library file and its kept-aside copies
        bool orphanRemoved;
    };
    const Case cases[] = {
        {"no library file yet", [] {}, false},
        {"a library that cannot be read", [&] { QDir().mkpath(library); }, false},
        {"a library that may name it in escaped letters",
         [&] { test::writeBytes(library, naming + "\"\\u0073cene-\""); }, false},
        {"a copy of the library kept aside names it",
         [&] {
             test::writeBytes(library, naming);
             test::writeBytes(library + QStringLiteral(".bad-20260101T000000"), namingBoth);
         },
         false},
        {"a copy kept aside beside the file a linked library leads to names it",
         [&] {
             const QString synced = test::testHome() + QStringLiteral("/synced/stage_configurations.json");
             test::writeBytes(synced, naming);
             test::writeBytes(synced + QStringLiteral(".bad-20260101T000000"), namingBoth);
             ASSERT_TRUE(QFile::link(synced, library));
         },
         false},
        {"a library that names it", [&] { test::writeBytes(library, namingBoth); }, false},
        {"a library that does not name it", [&] { test::writeBytes(library, naming); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(library).removeRecursively();
        for (const QString &file : QDir(storage()).entryList({"stage_configurations.json*"}, QDir::Files))
            QFile::remove(storage() + u'/' + file);
        c.files();
        EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(storage())), c.orphanRemoved ? 1 : 0);
        EXPECT_EQ(test::sceneFolders(storage()).contains(orphan), !c.orphanRemoved);
        EXPECT_TRUE(QFile::exists(scenes + named + QStringLiteral("/image-0.img")));
        EXPECT_TRUE(QFile::exists(scenes + foreign + QStringLiteral("/image-0.img")));
    }

    // An install of this process is kept although the library does not name it yet: its stage may be on its way.
    const ScenePackageCatalog sender = test::catalogWithCustomPicture(
        test::writeFile(QStringLiteral("pictures/mine.png"), test::tinyPicture("PNG", 3)));
    const Json root = test::await(ScenePackageCodec::read(test::writeFile(
        QStringLiteral("mine.vkscene"),
        test::await(ScenePackageCodec::encode(test::customStage(sender), sender, std::nullopt)))));
    const ImportedScenePackage mine =
        test::await(ScenePackageCodec::install(root, test::builtInCatalog(), storage(), QStringLiteral("Moja")));
    EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(storage())), 0);
    EXPECT_TRUE(QFileInfo(mine.imageFolder).isDir());
}

// An install names its folder in small letters, but a library may spell it otherwise - by hand, or from a disk that
// tells no case apart, where its pictures are found all the same. The sweep keeps a folder its library names in
// any case, and sweeps nothing while the library may name one in letters a disk could take for those of "scene-".
TEST(ScenePackageLeftovers, aFolderTheLibraryNamesInAnotherCaseStays)
{
    const QString scenes = storage() + QStringLiteral("/imported-scenes/");
    const QString folder = QStringLiteral("scene-00000000000000ab");
    const QString library = storage() + QStringLiteral("/stage_configurations.json");
    struct Case {
        const char *name;
        QString spelled; // the folder as the library names it
        bool kept;
    };
    const Case cases[] = {
        {"as the install named it", folder, true},
        {"hex digits in capitals", QStringLiteral("scene-00000000000000AB"), true},
        {"all in capitals", QStringLiteral("SCENE-00000000000000AB"), true},
        {"letters of both cases", QStringLiteral("sCeNe-00000000000000aB"), true},
        {"a long s, which such a disk takes for an s", QStringLiteral("\u017fcene-00000000000000ab"), true},
        {"a long s written as an escape", QStringLiteral("\\u017Fcene-00000000000000ab"), true},
        {"another folder in capitals", QStringLiteral("SCENE-00000000000000AC"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(storage()).removeRecursively();
        test::writeBytes(scenes + folder + QStringLiteral("/image-0.img"), "x");
        test::writeBytes(library,
                         "{\"backgrounds\":[{\"source\":\"" + (scenes + c.spelled).toUtf8() + "/image-0.img\"}]}");

        EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(storage())), c.kept ? 0 : 1);
        EXPECT_EQ(QFileInfo(scenes + folder).isDir(), c.kept);
    }
    QDir(storage()).removeRecursively();
}

TEST(ScenePackageLeftovers, whatAPictureCopyKilledPartWayLeftGoesAtTheNextCopyOrStart)
{
    const QString images = storage() + QStringLiteral("/library-images");
    const auto folders = [&images] { return QDir(images).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); };
    const QString picked = test::writeFile(QStringLiteral("picked.png"), test::tinyPicture("PNG", 4));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the next copy" : "the next start");
        QDir(images).removeRecursively();
        ASSERT_TRUE(
            test::killWriterAtRename(QStringLiteral("ScenePackageLeftoversChild.DISABLED_copyImageUntilKilled")));
        ASSERT_EQ(folders().size(), 1) << "the killed copy left its folder";
        // What earlier versions left when killed: an image folder without its picture, empty or with the
        // temporary of a write that is gone. Beside them a copied picture and a folder holding someone's file.
        const QString empty = QStringLiteral("image-00000000000000e1");
        const QString withTemporary = QStringLiteral("image-00000000000000e2");
        const QString copied = QStringLiteral("image-00000000000000c1");
        const QString someones = QStringLiteral("image-00000000000000f1");
        QDir().mkpath(images + u'/' + empty);
        test::writeBytes(images + u'/' + withTemporary + QStringLiteral("/image.img.2000000000-1f-1.tmp"), "half");
        test::writeBytes(images + u'/' + copied + QStringLiteral("/image.img"), "picture");
        test::writeBytes(images + u'/' + someones + QStringLiteral("/notatki.txt"), "theirs");

        QStringList expected{copied, someones};
        if (round == 0) {
            const QString copy = test::await(ScenePackageCodec::copyImageToLibrary(picked, storage()));
            expected.append(QFileInfo(copy).dir().dirName());
            EXPECT_EQ(test::readBytes(copy), test::readBytes(picked));
        } else {
            EXPECT_EQ(test::await(ScenePackageCodec::removeInstallLeftovers(storage())), 3);
        }
        expected.sort();
        EXPECT_EQ(folders(), expected);
    }
}

} // namespace
} // namespace velkor
