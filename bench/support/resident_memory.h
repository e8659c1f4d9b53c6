// The resident set of the benchmark's own process, for benchmarks that report what their caches keep.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velkor::bench {

// The resident set of this process, in megabytes; 0 where /proc does not tell.
inline double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace velkor::bench
