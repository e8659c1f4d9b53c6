// What an export or an install killed part way leaves, and who takes it away: the next export to a folder removes
// the temporaries of packages there, and the next start the folder of an install that never completed.

#include "scene_package_fixtures.h"

#include "sharing/scene_package_codec.h"
#include "support/killed_writer.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QDir>

#include <gtest/gtest.h>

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

} // namespace
} // namespace velkor
