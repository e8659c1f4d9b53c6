// Session exports: each gets a file of its own name, and the temporaries of exports killed part way go at the next
// export, while the user's files in that folder stay.

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "platform/time_format.h"
#include "records/session_export_files.h"
#include "support/killed_writer.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

QString exportPath(SessionExportKind kind)
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(),
                              sessionExportFileName(kind, currentMicrosecondsSinceEpoch()));
}

QStringList exportFolderEntries()
{
    return QDir(StoragePaths::homeDocumentsFolder())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The child of theNextExportRemovesTheTemporariesOfKilledExports: killed at the rename of its export.
TEST(SessionExportFilesChild, DISABLED_exportUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    const SessionExportKind kind =
        QDir(StoragePaths::homeDocumentsFolder()).entryList({"*.tmp"}, QDir::Files).isEmpty()
            ? SessionExportKind::historyCsv
            : SessionExportKind::profilesBackup;
    test::await(writeSessionExport(exportPath(kind), "przerwany"), 60000);
}

TEST(SessionExportFiles, theNextExportRemovesTheTemporariesOfKilledExports)
{
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(test::killWriterAtRename(QStringLiteral("SessionExportFilesChild.DISABLED_exportUntilKilled")));
    ASSERT_EQ(exportFolderEntries().filter(QStringLiteral(".tmp")).size(), 2) << "each kill left its temporary";

    // Beside them: a store's temporary, which its own load sweeps; a file of the user's that only looks like a
    // temporary; and an export named by hand with the fixed ".tmp" some other program uses.
    const QString folder = StoragePaths::homeDocumentsFolder();
    const QStringList others = {QStringLiteral("shooter_profiles.json.2000000000-1f-1.tmp"),
                                QStringLiteral("notatki.txt.2000000000-1f-1.tmp"),
                                QStringLiteral("session_export_kopia.csv.tmp")};
    for (const QString &name : others)
        test::writeBytes(StoragePaths::join(folder, name), "x");

    const QString report = exportPath(SessionExportKind::latestReport);
    const WriteResult written = test::await(writeSessionExport(report, "<html></html>"));
    ASSERT_TRUE(written) << written.error.toStdString();
    EXPECT_EQ(test::readBytes(report), "<html></html>");
    QStringList expected = others;
    expected.append(QFileInfo(report).fileName());
    expected.sort();
    EXPECT_EQ(exportFolderEntries(), expected);
}

} // namespace
} // namespace velkor
