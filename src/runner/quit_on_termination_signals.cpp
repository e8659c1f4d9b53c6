#include "runner/quit_on_termination_signals.h"

#ifndef _WIN32

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace velkor {

namespace {

// [0] is read by the event loop, [1] written by the handler.
int terminationSignalSockets[2] = {-1, -1};

extern "C" void writeTerminationSignalByte(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a byte that will quit the loop: nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = ::write(terminationSignalSockets[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void quitOnTerminationSignals(QCoreApplication &app)
{
    if (terminationSignalSockets[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, terminationSignalSockets) != 0) {
        qWarning("Cannot watch for termination signals: %s", std::strerror(errno));
        terminationSignalSockets[0] = terminationSignalSockets[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(terminationSignalSockets[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[16];
        while (::read(terminationSignalSockets[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = writeTerminationSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            qWarning("Cannot handle signal %d: %s", signal, std::strerror(errno));
    }
}

} // namespace velkor

#else

namespace velkor {

void quitOnTerminationSignals(QCoreApplication &) {}

} // namespace velkor

#endif
