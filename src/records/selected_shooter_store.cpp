/*
 * Keeps the chosen profile id as one member of a keyed JSON file. Loading and saving both go
 * through the write chain of the same path, which is what orders them; the store itself holds only
 * that path, so copies of it work on the same file.
 */
#include "records/selected_shooter_store.h"

#include "platform/file_write_chain.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"

namespace velkor {

namespace {

const QString idKey = QStringLiteral("profileId");

QCoro::Task<SelectedShooterStore::Value> loadFrom(QString file)
{
    QCoro::Task<KeyedJsonFile::Content> reading = KeyedJsonFile(file).read(writeChainForFile(file));
    const KeyedJsonFile::Content content = co_await reading;
    const Json *id = content.member(idKey);
    // A missing member and one that is not text both mean no choice; the check has to come before
    // the value is read as a string.
    if (!id || !id->is_string())
        co_return std::nullopt;
    co_return QString::fromStdString(id->get<std::string>());
}

} // namespace

SelectedShooterStore::SelectedShooterStore(QString file) : m_file(std::move(file)) {}

SelectedShooterStore SelectedShooterStore::local()
{
    return SelectedShooterStore(StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName)));
}

QCoro::Task<SelectedShooterStore::Value> SelectedShooterStore::load() const
{
    // A free coroutine holding its own copy of the path, so a temporary store's load() may be awaited.
    return loadFrom(m_file);
}

QCoro::Task<WriteResult> SelectedShooterStore::save(Value profileId) const
{
    const KeyedJsonFile file(m_file);
    // No choice is stored as an absent key, not as a null value.
    if (!profileId)
        return file.remove(writeChainForFile(m_file), idKey);
    return file.set(writeChainForFile(m_file), idKey, Json(profileId->toStdString()));
}

} // namespace velkor
