#pragma once

#include <QRegularExpression>
#include <QString>

namespace velkor {

// A pattern that matches only the whole text: it is wrapped by QRegularExpression::anchoredPattern, so the
// pattern itself is written without "^" and "$". A plain "^…$" is not enough, as "$" also matches before a final
// line feed: "abc\n" would pass for "abc" (and a session id "abc\n" would name a file "abc\n.json").
QRegularExpression wholeMatchPattern(const QString &pattern);

} // namespace velkor
