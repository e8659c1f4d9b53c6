#pragma once

// Where the session exports go and how they are written: "session_export_<stamp>.csv",
// "session_report_<stamp>.html" and "profiles_history_<stamp>.json" in the home documents folder, the stamp being
// the local time of the export (fileNameStamp), so that every export keeps its own file.

#include "platform/atomic_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <cstdint>

namespace velkor {

enum class SessionExportKind { historyCsv, latestReport, profilesBackup };

QString sessionExportFileName(SessionExportKind kind, std::int64_t microsecondsSinceEpoch);

// Creates `path`'s folder with any missing parents and writes `bytes` as the whole file, replacing one of the same
// name; the work runs on the file's write chain, off the window thread. The temporaries that exports killed part
// way left in that folder go with it.
QCoro::Task<WriteResult> writeSessionExport(QString path, QByteArray bytes);

} // namespace velkor
