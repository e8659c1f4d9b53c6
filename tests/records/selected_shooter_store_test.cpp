// The chosen shooter's file: the profile's id under "profileId", read as nothing wherever it holds no text id.

#include "records/selected_shooter_store.h"

#include "platform/atomic_file.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

// Goes through the whole life of a choice: no file yet, an id saved and read back, then the choice
// cleared.
TEST(SelectedShooterStore, theFileLivesBesideTheProfilesAndTheIdGoesAndComesBack)
{
    const SelectedShooterStore store = SelectedShooterStore::local();
    EXPECT_EQ(store.file(), test::testHome() + QStringLiteral("/Documents/Velkor/selected_shooter.json"));
    EXPECT_EQ(await(store.load()), std::nullopt) << "nothing chosen yet";

    ASSERT_TRUE(await(store.save(QStringLiteral("1765710123456789"))).ok);
    // The id is written as JSON text although it is all digits; a bare number would read back as
    // no choice.
    EXPECT_EQ(readBytes(store.file()), R"({"profileId":"1765710123456789"})");
    EXPECT_EQ(await(store.load()), QStringLiteral("1765710123456789"));

    // Saving nothing is a proper write that reports success, and it must replace the earlier id.
    ASSERT_TRUE(await(store.save(std::nullopt)).ok);
    EXPECT_EQ(await(store.load()), std::nullopt);
}

TEST(SelectedShooterStore, aFileWithoutATextIdReadsAsNothingAndIsKeptAsideBeforeItIsWrittenOver)
{
    const SelectedShooterStore store = SelectedShooterStore::local();
    // In turn: broken JSON, an array at the root, an id that is a number, and an object without
    // the key. Each must load as no choice and not as an error.
    for (const QByteArray bytes : {QByteArray("{broken"), QByteArray(R"(["1"])"), QByteArray(R"({"profileId":7})"),
                                   QByteArray(R"({"other":"1"})")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_EQ(await(store.load()), std::nullopt);
    }
    writeBytes(store.file(), "{broken");
    ASSERT_TRUE(await(store.save(QStringLiteral("2"))).ok);
    const QFileInfo info(store.file());
    const QStringList aside = QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")});
    // Exactly one copy: the save sets the bad file aside, while the four loads above leave none
    // behind.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readBytes(info.path() + u'/' + aside[0]), "{broken");
    EXPECT_EQ(await(store.load()), QStringLiteral("2"));
}

TEST(SelectedShooterStore, aFailedWriteKeepsTheChoiceStoredBefore)
{
    const SelectedShooterStore store = SelectedShooterStore::local();
    ASSERT_TRUE(await(store.save(QStringLiteral("1"))).ok);
    {
        // Set up only after the first save has gone through, and confined to this block so that
        // the load below runs without it. Failing at the rename means the new content never takes
        // the old file's place.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store.save(QStringLiteral("2"))).ok);
    }
    EXPECT_EQ(await(store.load()), QStringLiteral("1"));
}

} // namespace
} // namespace velkor
