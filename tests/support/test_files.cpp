/*
 * Plants and reads back files for tests through QFile, creating parent folders on write and
 * finding the copies beside a file by name pattern.
 */
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor::test {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT macro returns from this function only, so the calling test runs on after a
    // failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList copiesKeptBeside(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    QStringList copies;
    const QStringList names = folder.entryList({info.fileName() + QStringLiteral(".bad-*"),
                                                info.fileName() + QStringLiteral(".replaced-*")},
                                               QDir::Files, QDir::Name);
    for (const QString &name : names)
        copies.append(folder.filePath(name));
    return copies;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray objectOfValues(std::size_t values)
{
    QByteArray text = "{\"a\":[";
    // Starts at 2 because the object and its list count too: for 5 values the loop adds three
    // zeros.
    for (std::size_t i = 2; i < values; ++i)
        text += i == 2 ? "0" : ",0";
    return text + "]}";
}

} // namespace velkor::test
