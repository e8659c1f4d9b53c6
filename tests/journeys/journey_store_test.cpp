/*
 * Checks that each journey kind loads and saves its patrol settings through a JSON file of its
 * own, and that the file's path stays sensible when HOME is empty.
 */
#include "journeys/journey_store.h"

#include "platform/storage_paths.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(JourneyStore, eachRouteKeepsItsOwnFileInTheScenesFolderAndStartsFromThePatrolDefaults)
{
    const QString folder = StoragePaths::sceneDocumentsFolder();
    // Has to run before the save below, since it expects no route to have a file yet.
    for (const JourneyKind kind : allJourneyKinds) {
        const PatrolStore store = journeyStore(kind);
        EXPECT_EQ(store.file(), folder + "/journey_" + journeyKindName(kind) + "_settings.json");
        EXPECT_EQ(test::await(store.load()), PatrolSettings{}) << "no file: the defaults";
    }

    PatrolSettings changed;
    changed.shots = 12;
    ASSERT_TRUE(test::await(journeyStore(JourneyKind::port).save(changed)).ok);
    // The store is requested afresh, so the saved value must be found by the kind alone.
    EXPECT_EQ(test::await(journeyStore(JourneyKind::port).load()), changed);
    EXPECT_EQ(test::await(journeyStore(JourneyKind::garage).load()), PatrolSettings{}) << "other routes unchanged";
}

TEST(JourneyStore, anEmptyHomeNeverPutsTheFileAtTheRoot)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "");
    const QString file = journeyStore(JourneyKind::factory).file();
    // Restored ahead of the checks because the variable belongs to the whole process.
    qputenv("HOME", home);
    // An empty prefix would give /Documents/Velkor/journey_factory_settings.json, which the
    // endsWith check alone would accept.
    EXPECT_FALSE(file.startsWith(QLatin1String("/Documents"))) << file.toStdString();
    EXPECT_FALSE(file.contains(QLatin1Char('\\'))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QLatin1String("/Documents/Velkor/journey_factory_settings.json")));
}

} // namespace
} // namespace velkor
