// Gathering the stored sessions of every animated scene: which entries of the documents folder are scanned,
// sessions of two folders with one id kept apart, the notices for unreadable files and for a failed scan, and
// that nothing is written or moved.

#include "qstring_print.h"
#include "platform/storage_paths.h"
#include "records/scene_sessions_loader.h"
#include "support/record_builders.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

ArenaSession storedSession(const QString &id, const QString &scene, std::int64_t startedAtSeconds)
{
    return test::oneShotSession(id, scene, Timestamp{startedAtSeconds * 1'000'000, false}, QStringLiteral("complete"),
                                QStringLiteral("laser"));
}

void store(const QString &folder, const ArenaSession &stored)
{
    ASSERT_TRUE(ArenaHistory::writeSession(folder, stored).ok);
}

QStringList describe(const SceneSessionsScan &scan)
{
    QStringList found;
    for (const ArenaSession &made : scan.sessions)
        found.append(made.sceneName() + QLatin1Char('/') + made.id());
    found.sort(); // folders come in the file system's order
    return found;
}

// Every file below `folder` with its bytes, to show that a scan changed nothing.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, test::readBytes(path));
    }
    return files;
}

class SceneSessionsLoaderTest : public ::testing::Test {
protected:
    QString documents = sceneSessionsParentFolder();
    QString folder(const QString &name) const { return documents + QLatin1Char('/') + name; }
};

TEST_F(SceneSessionsLoaderTest, theDocumentsFolderIsTheParentOfTheSceneStores)
{
    EXPECT_EQ(documents, StoragePaths::sceneDocumentsFolder());
    EXPECT_EQ(ArenaHistory::localFolder(), folder(QStringLiteral("steel_arena_sessions")));
}

TEST_F(SceneSessionsLoaderTest, scansEverySessionFolderAndCountsUnreadableFiles)
{
    store(folder("steel_arena_sessions"), storedSession("s1", "Steel", 300));
    store(folder("steel_arena_sessions"), storedSession("s2", "Steel", 100));
    store(folder("clay_range_sessions"), storedSession("s1", "Clay", 200)); // the same id in another scene
    test::writeBytes(folder("clay_range_sessions/broken.json"), "{\"id\":");
    test::writeBytes(folder("clay_range_sessions/wrong.json"), "[1,2,3]");
    store(folder("old_runs"), storedSession("o1", "NotAScene", 50));            // not a "_sessions" folder
    test::writeBytes(folder("stray_sessions"), "a file, not a folder");  // a "_sessions" file
    ASSERT_TRUE(QFile::link(folder("steel_arena_sessions"), folder("linked_sessions"))); // links are not followed
    const QMap<QString, QByteArray> before = snapshot(documents);

    const SceneSessionsScan scan = test::await(loadSceneSessions());
    EXPECT_EQ(describe(scan), (QStringList{"Clay/s1", "Steel/s1", "Steel/s2"}));
    EXPECT_EQ(scan.notice, QStringLiteral("Nie odczytano 2 plików historii. Oryginały pozostają zachowane."));
    EXPECT_EQ(snapshot(documents), before) << "the scan only reads";

    // Within one folder, newest start first.
    std::vector<QString> steel;
    for (const ArenaSession &made : scan.sessions) {
        if (made.sceneName() == QLatin1String("Steel"))
            steel.push_back(made.id());
    }
    EXPECT_EQ(steel, (std::vector<QString>{"s1", "s2"}));
}

TEST_F(SceneSessionsLoaderTest, aFolderWhoseLoadReportsAnErrorCountsOneMore)
{
    test::writeBytes(folder("clay_range_sessions/a.json"), "not json");
    test::writeBytes(folder("clay_range_sessions/b.json"), "{}");
    store(folder("steel_arena_sessions"), storedSession("s1", "Steel", 300));
    QDir().mkpath(folder("rotor_challenge_sessions"));
    // The rotor folder's store is pointed at a path no folder can have (a name past the file system's limit), so
    // its load fails the way an unlistable folder does.
    const SceneHistoryFactory failingRotor = [](const QString &path) {
        const QString where = path.endsWith(QLatin1String("rotor_challenge_sessions"))
                                  ? path + QLatin1Char('/') + QString(300, u'x')
                                  : path;
        return std::make_unique<ArenaHistory>(where);
    };
    const SceneSessionsScan scan = test::await(loadSceneSessions(documents, failingRotor));
    EXPECT_EQ(scan.notice, QStringLiteral("Nie odczytano 3 plików historii. Oryginały pozostają zachowane."));
    EXPECT_EQ(describe(scan), QStringList{"Steel/s1"}) << "the other folders' sessions are shown";
}

TEST_F(SceneSessionsLoaderTest, aMissingFolderIsNoFailureButAnUnlistableOneIs)
{
    SceneSessionsScan scan = test::await(loadSceneSessions());
    EXPECT_TRUE(scan.sessions.empty());
    EXPECT_EQ(scan.notice, std::nullopt);

    // A file where the folder should be cannot be listed.
    test::writeBytes(folder("not_a_folder"), "x");
    scan = test::await(loadSceneSessions(folder("not_a_folder")));
    EXPECT_TRUE(scan.sessions.empty());
    EXPECT_EQ(scan.notice, QStringLiteral("Nie udało się odczytać całej historii scen."));
}

TEST_F(SceneSessionsLoaderTest, aStoreWhoseLoadThrowsEndsTheScanWithWhatWasGathered)
{
    store(folder("a_sessions"), storedSession("a1", "A", 100));
    store(folder("b_sessions"), storedSession("b1", "B", 100));
    store(folder("c_sessions"), storedSession("c1", "C", 100));
    // The second folder the file system lists breaks; the first one's sessions are kept.
    auto visited = std::make_shared<int>(0);
    const SceneHistoryFactory secondThrows = [visited](const QString &path) -> std::unique_ptr<ArenaHistory> {
        if (++*visited == 2)
            throw std::runtime_error("store could not be made");
        return std::make_unique<ArenaHistory>(path);
    };
    const SceneSessionsScan scan = test::await(loadSceneSessions(documents, secondThrows));
    EXPECT_EQ(scan.notice, QStringLiteral("Nie udało się odczytać całej historii scen."));
    EXPECT_EQ(scan.sessions.size(), 1u);
}

} // namespace
} // namespace velkor
