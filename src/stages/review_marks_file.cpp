/*
 * Turns the marks file into a set of strings and back, and carries favourite marks to and from the
 * flags of stages. Reading streams the array element by element into a set while a text budget is
 * charged, and ends in one of three statuses. Encoding only produces bytes, so writing them is
 * left to the caller. Nothing is kept between calls.
 */
#include "stages/review_marks_file.h"

#include "platform/atomic_file.h"
#include "platform/json_array_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "platform/text_memory_budget.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace velkor {

QString ReviewMarksFile::localPath()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName));
}

std::size_t ReviewMarksFile::maxMarks()
{
    // The list itself takes one node, so a limit of 1000 nodes would leave 999 marks.
    return maxJsonNodesFor(file_size_limit::settings) - 1;
}

QString ReviewMarksFile::favouriteKey(const QString &stageName)
{
    return QStringLiteral("saved:") + stageName;
}

ReviewMarksFile::Reading ReviewMarksFile::read(const QString &path)
{
    Reading reading;
    // A list of long marks is refused before its texts cost more than the file's bytes again.
    TextMemoryBudget texts(std::min(QFileInfo(path).size(), file_size_limit::settings));
    JsonArrayFileReading file;
    try {
        file = readJsonArrayFile(path, file_size_limit::settings, maxMarks(), [&reading, &texts](Json &&element) {
            if (!element.is_string()) {
                reading.skippedElements = true;
                return;
            }
            QString mark = fromUtf8(element.get_ref<const std::string &>());
            // The budget is charged before the mark is kept; the exception ends the parse and is
            // turned into an unusable reading below.
            if (!texts.take({&mark}))
                throw std::length_error(texts.refusal().toStdString());
            reading.marks.insert(std::move(mark));
        });
    } catch (const std::length_error &refusal) {
        file.status = JsonArrayFileReading::Status::unusable;
        file.error = QString::fromUtf8(refusal.what());
    }
    if (file.status == JsonArrayFileReading::Status::missing)
        return reading;
    if (file.status == JsonArrayFileReading::Status::unusable) {
        // Marks gathered before the failure are dropped, so part of a file is not taken for its
        // whole content.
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
    // The flag is written both ways: a stage whose key is not among the marks loses a flag it had.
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
