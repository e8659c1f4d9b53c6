// One copy of the program per storage folder: a second lock on the folder is refused while the first is held,
// by this process or by another running one however old its lock file is, and taken over once the holder has
// died without releasing it.
#include "runner/single_instance_lock.h"

#include "support/child_process.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

using Outcome = SingleInstanceLock::Outcome;

constexpr const char *holderRole = "lock-holder";

QString lockFolder()
{
    return test::testHome() + QStringLiteral("/Documents/Velkor");
}

TEST(SingleInstanceLock, aSecondLockOnTheFolderIsRefusedWhileTheFirstIsHeld)
{
    {
        const SingleInstanceLock first(lockFolder());
        EXPECT_EQ(first.outcome(), Outcome::held);
        EXPECT_TRUE(QFile::exists(lockFolder() + QStringLiteral("/velkor.lock")));
        const SingleInstanceLock second(lockFolder());
        EXPECT_EQ(second.outcome(), Outcome::heldElsewhere);
        const SingleInstanceLock elsewhere(test::testHome() + QStringLiteral("/another"));
        EXPECT_EQ(elsewhere.outcome(), Outcome::held) << "another storage folder is another program";
    }
    const SingleInstanceLock afterwards(lockFolder());
    EXPECT_EQ(afterwards.outcome(), Outcome::held);
}

// A folder that cannot be made (its parent is a file) is no sign of another copy: the program starts.
TEST(SingleInstanceLock, aFolderThatCannotBeMadeIsUnavailableRatherThanHeld)
{
    test::writeBytes(test::testHome() + QStringLiteral("/plain"), "file");
    const SingleInstanceLock lock(test::testHome() + QStringLiteral("/plain/Velkor"));
    EXPECT_EQ(lock.outcome(), Outcome::unavailable);
}

// The child: holds the lock of the folder it is given until it is killed.
TEST(SingleInstanceLockChild, DISABLED_holdTheLock)
{
    if (test::childRole() != QLatin1String(holderRole))
        GTEST_SKIP();
    const SingleInstanceLock lock(test::childArgument());
    test::tellParent(lock.outcome() == Outcome::held ? "held" : "refused");
    for (int second = 0; second < 120; ++second)
        QThread::sleep(1);
}

TEST(SingleInstanceLock, aRunningCopysLockIsNeverTakenAndADeadOnesIsTakenOver)
{
    const auto holder = test::startChild(QStringLiteral("SingleInstanceLockChild.DISABLED_holdTheLock"),
                                         QString::fromLatin1(holderRole), lockFolder());
    ASSERT_TRUE(test::waitForLine(*holder, "held"));
    EXPECT_EQ(SingleInstanceLock(lockFolder()).outcome(), Outcome::heldElsewhere);

    // A copy left running for a day still holds its lock.
    QFile lockFile(lockFolder() + QStringLiteral("/velkor.lock"));
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    lockFile.close();
    EXPECT_EQ(SingleInstanceLock(lockFolder()).outcome(), Outcome::heldElsewhere);

    // Killed, it leaves its lock file behind; the next copy takes it over.
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(test::waitLimit(10000)));
    ASSERT_TRUE(QFile::exists(lockFolder() + QStringLiteral("/velkor.lock")));
    EXPECT_EQ(SingleInstanceLock(lockFolder()).outcome(), Outcome::held);
}

} // namespace
