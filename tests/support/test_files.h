#pragma once

// Plain file access for test fixtures: planting a file's bytes and reading back what a store wrote.

#include <QByteArray>
#include <QString>

namespace velkor::test {

// Writes `bytes` to `path`, creating its folders; a failure fails the test.
void writeBytes(const QString &path, const QByteArray &bytes);

// The bytes at `path`, or empty when there is no readable file.
QByteArray readBytes(const QString &path);

} // namespace velkor::test
