/*
 * Turns a test data file into rows of fields, skipping empty lines and lines that start with "#".
 * Lines are split at tabs first and the fields unescaped afterwards, so an escaped tab or line
 * break inside a field never splits it.
 */
#pragma once

// Reads the tab-separated lists under tests/l10n/data: "\n", "\t" and "\\" are escapes, nothing else is.

#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

namespace velkor::test {

inline QString unescapeTsvField(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const QChar next = field[++i];
        out += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('t') ? QChar(u'\t') : next;
    }
    return out;
}

inline std::vector<QStringList> readTsv(const QString &name)
{
    QFile file(QStringLiteral(VELKOR_TEST_DATA_DIR "/") + name);
    std::vector<QStringList> rows;
    // A file that can't be opened looks like an empty one, so callers should check that they got
    // rows.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QString content = QString::fromUtf8(file.readAll());
    for (const QString &line : content.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        for (QString &field : fields)
            field = unescapeTsvField(field);
        rows.push_back(fields);
    }
    return rows;
}

} // namespace velkor::test
