// The resident set of the benchmark's own process, for benchmarks that report what their caches keep.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velkor::bench {

// A field of /proc/self/status given in kB ("VmRSS:", "VmHWM:"), in megabytes; 0 where /proc does not tell.
inline double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The resident set of this process, in megabytes; 0 where /proc does not tell.
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

// The highest resident set since the last resetPeakResident, in megabytes.
inline double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}

// Starts the peak over from the resident set of now; false where /proc/self/clear_refs cannot be written.
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace velkor::bench
