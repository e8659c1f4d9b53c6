/*
 * Passes a role and an argument from a parent test to a child process through two environment
 * variables, and passes progress back as whole lines on the child's stdout. The parent starts the
 * child and waits for a line; the child reads its role and reports each point it reaches.
 */
#include "support/child_process.h"

#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

namespace velkor::test {

namespace {

constexpr const char *roleVariable = "VELKOR_TEST_CHILD_ROLE";
constexpr const char *argumentVariable = "VELKOR_TEST_CHILD_ARGUMENT";

} // namespace

QString childRole()
{
    return qEnvironmentVariable(roleVariable);
}

QString childArgument()
{
    return qEnvironmentVariable(argumentVariable);
}

std::unique_ptr<QProcess> startChild(const QString &testName, const QString &role, const QString &argument)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set on a copy of the environment, so childRole() in the parent keeps its own value.
    environment.insert(QString::fromLatin1(roleVariable), role);
    environment.insert(QString::fromLatin1(argumentVariable), argument);
    // The child runs the one test it is named, whichever share of the tests CTest gave the parent.
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // start() does not wait for the child; one that fails to start shows up in waitForLine as not
    // running.
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_also_run_disabled_tests")});
    return child;
}

void tellParent(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

bool waitForLine(QProcess &child, const QByteArray &line)
{
    const QDeadlineTimer deadline(waitLimit(20000));
    QByteArray seen;
    while (!deadline.hasExpired()) {
        seen += child.readAllStandardOutput();
        // The newlines on both sides demand a whole line: "kept 1" matches neither "kept 12" nor a
        // half-received line.
        if (seen.startsWith(line + '\n') || seen.contains('\n' + line + '\n'))
            return true;
        // Checked after the read, so a line printed just before the child exits still counts.
        if (child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(100);
    }
    return false;
}

} // namespace velkor::test
