#include "stages/review_marks_file.h"

#include "platform/atomic_file.h"
#include "platform/json_array_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"

#include <algorithm>

namespace velkor {

QString ReviewMarksFile::localPath()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName));
}

std::size_t ReviewMarksFile::maxMarks()
{
    return maxJsonNodesFor(file_size_limit::settings) - 1;
}

QString ReviewMarksFile::favouriteKey(const QString &stageName)
{
    return QStringLiteral("saved:") + stageName;
}

ReviewMarksFile::Reading ReviewMarksFile::read(const QString &path)
{
    Reading reading;
    const JsonArrayFileReading file =
        readJsonArrayFile(path, file_size_limit::settings, maxMarks(), [&reading](Json &&element) {
            if (element.is_string())
                reading.marks.insert(fromUtf8(element.get_ref<const std::string &>()));
            else
                reading.skippedElements = true;
        });
    if (file.status == JsonArrayFileReading::Status::missing)
        return reading;
    if (file.status == JsonArrayFileReading::Status::unusable) {
        reading = {};
        reading.status = Reading::Status::unusable;
        reading.error = file.error;
        return reading;
    }
    reading.status = Reading::Status::ok;
    return reading;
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

void ReviewMarksFile::markFavourites(QList<StageConfiguration> &stages, const QSet<QString> &marks)
{
    for (StageConfiguration &stage : stages)
        stage.favorite = marks.contains(favouriteKey(stage.name));
}

QSet<QString> ReviewMarksFile::favouriteMarks(const QList<StageConfiguration> &stages)
{
    QSet<QString> marks;
    for (const StageConfiguration &stage : stages) {
        if (stage.favorite)
            marks.insert(favouriteKey(stage.name));
    }
    return marks;
}

} // namespace velkor
