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
// The form of `noun` for `count`, in English when `english`, else in Polish.
QString nounForCount(int count, const CountNoun &noun, bool english);
// `count`, a blank and the form of `noun` for it, in English when `english`, else in Polish.
QString countWithNoun(int count, const CountNoun &noun, bool english);

// The words the summaries count in.
inline constexpr CountNoun runsNoun{u"seria", u"serie", u"serii", u"run", u"runs"};
inline constexpr CountNoun shotsNoun{u"strzał", u"strzały", u"strzałów", u"shot", u"shots"};
inline constexpr CountNoun hitsNoun{u"trafienie", u"trafienia", u"trafień", u"hit", u"hits"};
inline constexpr CountNoun secondsNoun{u"sekunda", u"sekundy", u"sekund", u"second", u"seconds"};
inline constexpr CountNoun encountersNoun{u"spotkanie", u"spotkania", u"spotkań", u"encounter", u"encounters"};
// A count of people takes the genitive from two on: "1 przeciwnik", "2 przeciwników".
inline constexpr CountNoun opponentsNoun{u"przeciwnik", u"przeciwników", u"przeciwników", u"opponent", u"opponents"};
// Runs that were completed: the Polish word agrees with "seria".
inline constexpr CountNoun completedRunsNoun{u"ukończona", u"ukończone", u"ukończonych", u"completed", u"completed"};
// Files the history could not read, as the subject of "… nie udało się odczytać".
// Scene history files that could not be read, after "Nie odczytano" (a negation, so the genitive throughout).
inline constexpr CountNoun unreadHistoryFilesNoun{u"pliku historii", u"plików historii", u"plików historii",
                                                  u"history file", u"history files"};
// The shots a stage's action asks for: "oddaj 3 kontrolowane strzały".
inline constexpr CountNoun controlledShotsNoun{u"kontrolowany strzał", u"kontrolowane strzały",
                                               u"kontrolowanych strzałów", u"controlled shot", u"controlled shots"};
inline constexpr CountNoun targetsNoun{u"cel", u"cele", u"celów", u"target", u"targets"};
// Points, abbreviated: the Polish "pkt" serves every count, the English one is "pt" for 1 and "pts" otherwise.
inline constexpr CountNoun pointsNoun{u"pkt", u"pkt", u"pkt", u"pt", u"pts"};
inline constexpr CountNoun unreadableFilesNoun{u"pliku nie udało się odczytać", u"plików nie udało się odczytać",
                                               u"plików nie udało się odczytać", u"unreadable file",
                                               u"unreadable files"};

} // namespace velkor
