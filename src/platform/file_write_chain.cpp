#include "platform/file_write_chain.h"

#include "platform/write_chain.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace velkor {

WriteChain &writeChainForFile(const QString &path)
{
    // Leaked on purpose, like the chains of the process-wide stores: a write queued while the program closes
    // still runs to its end.
    static auto *chains = new QHash<QString, WriteChain *>;
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    WriteChain *&chain = (*chains)[key];
    if (!chain)
        chain = new WriteChain;
    return *chain;
}

} // namespace velkor
