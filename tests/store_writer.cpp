// A child process for the store crash tests: saves versions base, base + 1, … of one arena history session and
// of the timer settings, one pair at a time, until `count` pairs are saved (forever when 0) or it is killed.
// Prints "saving" once the first pair is on the disk. Exit code 0 when every save succeeded.
//
//     velkor_store_writer <folder> <base> <count>
//
// A plain executable rather than a test binary run again: it starts in a fraction of the time, so a test can
// kill about a hundred of them in a few seconds.
#include "store_writer_versions.h"

#include "steel_arena/arena_history.h"
#include "training/timer_settings_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QCoroTask>

#include <cstdio>

using namespace velkor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: velkor_store_writer <folder> <base> <count>\n", stderr);
        return 2;
    }
    const store_writer::Files files{arguments[1]};
    const qint64 base = arguments[2].toLongLong();
    const qint64 count = arguments[3].toLongLong();

    ArenaHistory history(files.sessions());
    const TimerSettingsStore timer(files.timerFile());
    bool failed = false;
    for (qint64 index = 0; count == 0 || index < count; ++index) {
        if (index == 1) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
        const QFuture<void> saved = history.save(store_writer::sessionVersion(base + index));
        const WriteResult timerSaved = QCoro::waitFor(timer.save(store_writer::timerVersion(base + index)));
        const QDeadlineTimer deadline(20000);
        while (!saved.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!saved.isFinished() || history.error() || !timerSaved.ok) {
            failed = true;
            std::fprintf(stderr, "save %lld failed: %s %s\n", static_cast<long long>(base + index),
                         qPrintable(history.error().value_or(QString())), qPrintable(timerSaved.error));
        }
    }
    return failed ? 1 : 0;
}
