/*
 * Picks a noun form by the size of the count, while countWithNoun() still prints the number with
 * its sign.
 */
#include "l10n/count_nouns.h"

#include <cstdlib>

namespace velkor {

QString polishCountNoun(int count, const CountNoun &noun)
{
    const int size = std::abs(count);
    if (size == 1)
        return noun.polishOne.toString();
    const int lastDigit = size % 10;
    const int lastTwo = size % 100;
    // 22 passes and takes the few form; 12 and 112 both have 12 as their last two digits and fall
    // through to many.
    if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14))
        return noun.polishFew.toString();
    return noun.polishMany.toString();
}

QString nounForCount(int count, const CountNoun &noun, bool english)
{
    return english ? (std::abs(count) == 1 ? noun.englishOne : noun.englishOther).toString()
                   : polishCountNoun(count, noun);
}

QString countWithNoun(int count, const CountNoun &noun, bool english)
{
    return QString::number(count) + QLatin1Char(' ') + nounForCount(count, noun, english);
}

} // namespace velkor
