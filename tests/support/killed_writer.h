#pragma once

// Writers killed in the middle of a save, for the tests of what a store finds when it next loads: a child process
// (child_process.h) on the parent's home folder runs the save, stops at the rename of its temporary, says so, and
// is killed there by the parent - the moment when a save has left the most behind.
//
// The child is a DISABLED_ test (run only through startChild) that calls holdWritesForKill() and then saves.

#include "platform/atomic_file.h"
#include "support/child_process.h"
#include "support/test_environment.h"
#include "support/wait_limits.h"

#include <QProcess>
#include <QString>

#include <chrono>
#include <thread>

namespace velkor::test {

inline constexpr auto killedWriterRole = "killed-writer";

// In the child: points the storage variables at the parent's home and holds every later atomic write at its
// rename, for good. False (and nothing done) when this process is not a writer to kill.
inline bool holdWritesForKill()
{
    if (childRole() != QLatin1String(killedWriterRole))
        return false;
    pointStorageVariablesAt(childArgument());
    // Leaked: the process ends by being killed.
    new ScopedAtomicWriteFault([](AtomicWriteStep step, const QString &) {
        if (step != AtomicWriteStep::rename)
            return false;
        tellParent("renaming");
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    return true;
}

// In the parent: runs the child test `testName` on this test's home and kills it once it holds a write at its
// rename. False when it ended or went quiet first.
inline bool killWriterAtRename(const QString &testName)
{
    const std::unique_ptr<QProcess> child = startChild(testName, QString::fromLatin1(killedWriterRole), testHome());
    const bool reached = waitForLine(*child, "renaming");
    child->kill();
    child->waitForFinished(waitLimit(20000));
    return reached;
}

} // namespace velkor::test
