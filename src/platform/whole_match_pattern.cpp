/*
 * Builds expressions that must match the whole text, alternations included.
 */
#include "platform/whole_match_pattern.h"

namespace velkor {

QRegularExpression wholeMatchPattern(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace velkor
