#include "records/session_export_files.h"

#include "platform/file_write_chain.h"
#include "platform/time_format.h"
#include "platform/write_chain.h"

namespace velkor {

QString sessionExportFileName(SessionExportKind kind, std::int64_t microsecondsSinceEpoch)
{
    const QString stamp = fileNameStamp(microsecondsSinceEpoch);
    switch (kind) {
    case SessionExportKind::historyCsv:
        return QStringLiteral("session_export_") + stamp + QStringLiteral(".csv");
    case SessionExportKind::latestReport:
        return QStringLiteral("session_report_") + stamp + QStringLiteral(".html");
    case SessionExportKind::profilesBackup:
        return QStringLiteral("profiles_history_") + stamp + QStringLiteral(".json");
    }
    return {};
}

QCoro::Task<WriteResult> writeSessionExport(QString path, QByteArray bytes)
{
    WriteChain::Job job = [path, bytes = std::move(bytes)] { return writeFileAtomically(path, bytes); };
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<WriteResult> writing = writeChainForFile(path).run(std::move(job));
    co_return co_await writing;
}

} // namespace velkor
