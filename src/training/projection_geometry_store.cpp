#include "training/projection_geometry_store.h"

#include "platform/file_write_chain.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"

#include <optional>

namespace velkor {

namespace {

// The settings the file holds, or nothing when it does not hold them all readably.
std::optional<ProjectionGeometrySettings> settingsOf(const KeyedJsonFile::Content &content)
{
    if (!content.ok())
        return std::nullopt;
    try {
        return ProjectionGeometrySettings::fromJson(content.members);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

QCoro::Task<ProjectionGeometrySettings> loadFrom(QString file)
{
    QCoro::Task<KeyedJsonFile::Content> reading = KeyedJsonFile(file).read(writeChainForFile(file));
    const KeyedJsonFile::Content content = co_await reading;
    co_return settingsOf(content).value_or(ProjectionGeometrySettings{});
}

} // namespace

ProjectionGeometryStore::ProjectionGeometryStore(QString file) : m_file(std::move(file)) {}

ProjectionGeometryStore ProjectionGeometryStore::local()
{
    return ProjectionGeometryStore(
        StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName)));
}

QCoro::Task<ProjectionGeometrySettings> ProjectionGeometryStore::load() const
{
    // A free coroutine holding its own copy of the path, so a temporary store's load() may be awaited.
    return loadFrom(m_file);
}

ProjectionGeometrySettings ProjectionGeometryStore::loadNow() const
{
    return settingsOf(KeyedJsonFile(m_file).readNow()).value_or(ProjectionGeometrySettings{});
}

namespace {

KeyedJsonFile::Change replacementBy(const ProjectionGeometrySettings &settings)
{
    return [settings](KeyedJsonFile::Content &content) {
        // The whole object is this store's: a file it could not fully read is kept aside, not merged.
        if (content.ok() && !settingsOf(content))
            content.damaged = true;
        content.members = settings.toJson();
    };
}

} // namespace

QCoro::Task<WriteResult> ProjectionGeometryStore::save(ProjectionGeometrySettings settings) const
{
    return KeyedJsonFile(m_file).change(writeChainForFile(m_file), replacementBy(settings));
}

WriteResult ProjectionGeometryStore::saveSync(const ProjectionGeometrySettings &settings) const
{
    return KeyedJsonFile(m_file).changeNow(replacementBy(settings));
}

} // namespace velkor
