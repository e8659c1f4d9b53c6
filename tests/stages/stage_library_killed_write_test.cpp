// The stage library's temporary after a write killed before its rename: it names a process that is gone, so the
// next load removes it at once.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "stages/stage_library_store.h"
#include "support/killed_writer.h"
#include "support/task_runner.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velkor {
namespace {

QStringList filesBesideTheKilledLibrary()
{
    return QDir(StoragePaths::homeDocumentsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The child of aWriteKilledBeforeItsRenameLeavesNothingAfterTheNextLoad.
TEST(StageLibraryStoreChild, DISABLED_writeUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    StageLibraryStore store(StageLibraryFile::localPath(), [] { return test::builtInBase(); });
    test::await(store.load());
    const StageLibraryLists lists{builtInBackgrounds(), builtInTargetTypes(), builtInStages()};
    test::await(store.save(lists), 60000);
}

TEST(StageLibraryStore, aWriteKilledBeforeItsRenameLeavesNothingAfterTheNextLoad)
{
    const QString path = StageLibraryFile::localPath();
    const QByteArray stored = toCompactJsonBytes(Json::array({test::storedStage("Zapisana")}));
    test::writeBytes(path, stored);
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(test::killWriterAtRename(QStringLiteral("StageLibraryStoreChild.DISABLED_writeUntilKilled")));
    ASSERT_FALSE(filesBesideTheKilledLibrary().filter(QStringLiteral(".tmp")).isEmpty());

    // At once, not a minute later.
    StageLibraryStore store(path, [] { return test::builtInBase(); });
    test::await(store.load());
    EXPECT_EQ(filesBesideTheKilledLibrary(), QStringList{StageLibraryFile::fileName});
    EXPECT_EQ(test::readBytes(path), stored);
}

} // namespace
} // namespace velkor
