#include "records/session_export_files.h"

#include "platform/file_write_chain.h"
#include "platform/time_format.h"
#include "platform/write_chain.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace velkor {

namespace {

struct ExportName {
    SessionExportKind kind;
    QLatin1String prefix;
    QLatin1String suffix;
};

constexpr ExportName exportNames[] = {
    {SessionExportKind::historyCsv, QLatin1String("session_export_"), QLatin1String(".csv")},
    {SessionExportKind::latestReport, QLatin1String("session_report_"), QLatin1String(".html")},
    {SessionExportKind::profilesBackup, QLatin1String("profiles_history_"), QLatin1String(".json")},
};

// A name sessionExportFileName gives, whatever its stamp.
bool isSessionExportName(const QString &fileName)
{
    return std::any_of(std::begin(exportNames), std::end(exportNames), [&fileName](const ExportName &name) {
        return fileName.startsWith(name.prefix) && fileName.endsWith(name.suffix);
    });
}

} // namespace

QString sessionExportFileName(SessionExportKind kind, std::int64_t microsecondsSinceEpoch)
{
    for (const ExportName &name : exportNames) {
        if (name.kind == kind)
            return QString(name.prefix) + fileNameStamp(microsecondsSinceEpoch) + name.suffix;
    }
    return {};
}

QCoro::Task<WriteResult> writeSessionExport(QString path, QByteArray bytes)
{
    WriteChain::Job job = [path, bytes = std::move(bytes)] {
        const WriteResult written = writeFileAtomically(path, bytes);
        // The temporaries of exports killed part way, beside this one. The folder holds the user's files too:
        // only the unique temporaries of export names go.
        removeLeftoverTemporaries(QFileInfo(path).absolutePath(), isSessionExportName, LeftoverKind::uniqueFiles);
        return written;
    };
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<WriteResult> writing = writeChainForFile(path).run(std::move(job));
    co_return co_await writing;
}

} // namespace velkor
