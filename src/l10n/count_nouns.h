#pragma once

// The noun that follows a count. Polish picks one of three forms by the number ("1 seria", "3 serie", "5 serii",
// "22 serie", "12 serii"), English one of two ("1 run", "2 runs"); a line that joins a number with a fixed plural
// word reads wrong for every count the word does not fit.

#include <QString>
#include <QStringView>

namespace velkor {

struct CountNoun {
    QStringView polishOne;  // 1
    QStringView polishFew;  // last digit 2-4, but not 12-14
    QStringView polishMany; // every other count, 0 included
    QStringView englishOne;
    QStringView englishOther;
};

// The Polish form of `noun` for `count` (negative counts take the form of their size).
QString polishCountNoun(int count, const CountNoun &noun);
// `count`, a blank and the form of `noun` for it, in English when `english`, else in Polish.
QString countWithNoun(int count, const CountNoun &noun, bool english);

} // namespace velkor
