// SIGTERM and SIGINT end the program the way closing its window does: a child process queues saves on stores that
// live as long as the process, runs its event loop as main() does, and is sent the signal while the saves are
// still queued. Every last save must be on the disk, and the child must have ended normally.
#include "platform/atomic_file.h"
#include "platform/write_chain.h"
#include "runner/quit_on_termination_signals.h"
#include "support/child_process.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <signal.h>

using namespace velkor;
using namespace std::chrono_literals;

namespace {

constexpr const char *signalledRole = "termination-signal";
constexpr int storeCount = 5;
constexpr int lastVersion = 20;

QString storeFile(const QString &folder, int store)
{
    return folder + QStringLiteral("/store%1.json").arg(store);
}

// The child: five stores' worth of saves on chains that are never destroyed, like the program's process-wide
// stores. The first save of each is held until the event loop is on its way out (at most 20 s), so every save
// is still queued when the signal comes. Leaves as main() does: exec(), then WriteChain::finishAll.
TEST(TerminationSignalChild, DISABLED_queueSavesAndRunTheEventLoop)
{
    if (test::childRole() != QLatin1String(signalledRole))
        GTEST_SKIP();
    quitOnTerminationSignals(*QCoreApplication::instance());
    static std::atomic<bool> leaving{false};
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { leaving = true; });

    const QString folder = test::childArgument();
    for (int store = 0; store < storeCount; ++store) {
        auto *chain = new WriteChain; // deliberately leaked: it lives as long as the process
        const QString path = storeFile(folder, store);
        chain->enqueue([path] {
            for (int waited = 0; !leaving && waited < 2000; ++waited)
                std::this_thread::sleep_for(10ms);
            return writeFileAtomically(path, "1");
        });
        for (int version = 2; version <= lastVersion; ++version)
            chain->enqueue([path, version] { return writeFileAtomically(path, QByteArray::number(version)); });
    }
    test::tellParent("queued");
    const int code = QCoreApplication::exec();
    std::exit(WriteChain::finishAll() && code == 0 ? 0 : 3);
}

TEST(TerminationSignals, theEventLoopQuitsAndEveryQueuedSaveLands)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString folder = test::testHome() + QStringLiteral("/signal%1").arg(signal);
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto child =
            test::startChild(QStringLiteral("TerminationSignalChild.DISABLED_queueSavesAndRunTheEventLoop"),
                             QString::fromLatin1(signalledRole), folder);
        ASSERT_TRUE(test::waitForLine(*child, "queued"));
        ASSERT_EQ(::kill(static_cast<pid_t>(child->processId()), signal), 0);
        ASSERT_TRUE(child->waitForFinished(test::waitLimit(30000)));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(child->exitCode(), 0);
        for (int store = 0; store < storeCount; ++store)
            EXPECT_EQ(test::readBytes(storeFile(folder, store)), QByteArray::number(lastVersion)) << "store " << store;
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
