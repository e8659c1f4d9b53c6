#include "stages/review_marks_file.h"

#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"

#include <algorithm>

namespace velkor {

QString ReviewMarksFile::localPath()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName));
}

QString ReviewMarksFile::favouriteKey(const QString &stageName)
{
    return QStringLiteral("saved:") + stageName;
}

std::optional<QSet<QString>> ReviewMarksFile::read(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<Json> root = tryParseJson(*bytes);
    if (!root || !root->is_array())
        return std::nullopt;
    QSet<QString> marks;
    for (const Json &element : *root) {
        if (element.is_string())
            marks.insert(fromUtf8(element.get_ref<const std::string &>()));
    }
    return marks;
}

QByteArray ReviewMarksFile::encode(const QSet<QString> &marks)
{
    QList<QString> keys(marks.begin(), marks.end());
    // QString's operator< compares UTF-16 code units, the order the file is kept in.
    std::sort(keys.begin(), keys.end());
    Json array = Json::array();
    for (const QString &key : std::as_const(keys))
        array.push_back(jsonString(key));
    return toCompactJsonBytes(array);
}

WriteResult ReviewMarksFile::write(const QString &path, const QSet<QString> &marks)
{
    return writeFileAtomically(path, encode(marks));
}

QSet<QString> ReviewMarksFile::toggled(QSet<QString> marks, const QString &key)
{
    if (!marks.remove(key))
        marks.insert(key);
    return marks;
}

void ReviewMarksFile::markFavourites(QList<StageConfiguration> &stages, const QSet<QString> &marks)
{
    for (StageConfiguration &stage : stages)
        stage.favorite = marks.contains(favouriteKey(stage.name));
}

} // namespace velkor
