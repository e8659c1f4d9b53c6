#pragma once

// Plain file access for test fixtures: planting a file's bytes and reading back what a store wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace velkor::test {

// Writes `bytes` to `path`, creating its folders; a failure fails the test.
void writeBytes(const QString &path, const QByteArray &bytes);

// The bytes at `path`, or empty when there is no readable file.
QByteArray readBytes(const QString &path);

// The paths of the copies a store kept beside `path` ("<name>.bad-<stamp>" for a file it could not read,
// "<name>.replaced-<stamp>" for one a replacing write dropped part of), in name order.
QStringList copiesKeptBeside(const QString &path);

// `{"a":[0,0,…]}` of `values` values in all, the object and its list counted: far more values a byte than any
// file this program writes, for the value limits of the readers (`values` one past a limit is refused by it).
QByteArray objectOfValues(std::size_t values);

} // namespace velkor::test
