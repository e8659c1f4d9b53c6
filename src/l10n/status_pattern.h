#pragma once

#include <QRegularExpression>
#include <QString>

namespace velkor {

// A whole-line pattern: "^…$" where "$" matches only at the very end. (PCRE's "$" would also accept a line
// feed before the end, so "Wykryte ekrany: 2\n" would pass for a status line.)
inline QRegularExpression wholeLinePattern(QString pattern)
{
    if (pattern.endsWith(QLatin1Char('$')))
        pattern.replace(pattern.size() - 1, 1, QStringLiteral("\\z"));
    return QRegularExpression(pattern);
}

} // namespace velkor
