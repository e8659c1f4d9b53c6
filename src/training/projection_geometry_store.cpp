#include "training/projection_geometry_store.h"

#include "platform/storage_paths.h"

namespace velkor {

namespace {

// The parsed object, or nothing when the file is missing, unreadable, not JSON or not an object.
std::optional<Json> readObject(const QString &file)
{
    const FileReadResult read = readFile(file);
    if (!read.ok())
        return std::nullopt;
    std::optional<Json> parsed = tryParseJson(read.bytes);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

ProjectionGeometryStore::ProjectionGeometryStore(QString file) : m_file(std::move(file)) {}

ProjectionGeometryStore ProjectionGeometryStore::local()
{
    return ProjectionGeometryStore(
        StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName)));
}

ProjectionGeometrySettings ProjectionGeometryStore::loadSync() const
{
    const std::optional<Json> object = readObject(m_file);
    if (!object)
        return {};
    try {
        return ProjectionGeometrySettings::fromJson(*object);
    } catch (const FormatError &) {
        return {};
    }
}

WriteResult ProjectionGeometryStore::saveSync(const ProjectionGeometrySettings &settings) const
{
    const bool unreadable = readFile(m_file).status != FileReadResult::Status::missing && !readObject(m_file);
    return replaceUnreadableAndWrite(m_file, unreadable, toCompactJsonBytes(settings.toJson()));
}

} // namespace velkor
