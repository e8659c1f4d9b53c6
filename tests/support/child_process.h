#pragma once

// Child processes for tests that need a process to exit, to be killed, or to run beside another one: the test
// binary starts itself again with a single test selected and a role in the environment. That test does the
// child's work when it finds its role, and skips itself in an ordinary run.

#include <QProcess>
#include <QString>

#include <memory>

namespace velkor::test {

// The role this process was started with; empty in an ordinary run.
QString childRole();
// The argument given with the role.
QString childArgument();

// Starts this test binary running only `testName`, with `role` and `argument`. Its output is kept apart
// (stdout readable by the caller, stderr passed through).
std::unique_ptr<QProcess> startChild(const QString &testName, const QString &role, const QString &argument = {});

// Tells the parent that the child reached `line` (a line of its own on stdout, flushed at once).
void tellParent(const QByteArray &line);
// Waits until the child has printed `line` on a line of its own; false when it ended or 20 s (stretched by the
// wait factor) passed first.
bool waitForLine(QProcess &child, const QByteArray &line);

} // namespace velkor::test
