/*
 * Holds the fixed course as a table built once and shared by reference, and makes the distance
 * text from a stage's yards. A stage's place in the table is its identity, so reordering rows
 * changes what every stored index means.
 */
#include "qualification/qualification_stage.h"

#include "platform/number_format.h"

namespace velkor {

QString QualificationStage::distanceLabel() const
{
    // Yards are shown whole and metres to two decimals: 25 yd becomes 22.86 m.
    return QString::number(yards) + QStringLiteral(" yd / ") + formatFixed(metres(), 2) + QStringLiteral(" m");
}

const std::array<QualificationStage, qualificationStageCount> &qualificationCourse()
{
    // Each row follows the field order of QualificationStage: yards, rounds, limit, instruction.
    static const std::array<QualificationStage, qualificationStageCount> course{{
        {3, 6, 6, QStringLiteral("Z kabury: 3 strzały tylko ręką dominującą, zmiana ręki i 3 strzały drugą ręką.")},
        {5, 3, 3, QStringLiteral("Z kabury: 3 strzały.")},
        {5, 3, 2, QStringLiteral("Z pozycji gotowości: 3 strzały.")},
        {5, 6, 4, QStringLiteral("Z pozycji gotowości: 6 strzałów.")},
        {7, 5, 5, QStringLiteral("Z kabury: 5 strzałów.")},
        {7, 8, 8, QStringLiteral("Z gotowości: 4 strzały, przeładowanie pustej broni, kolejne 4 strzały.")},
        {7, 5, 4, QStringLiteral("Z pozycji gotowości: 5 strzałów.")},
        {15, 3, 6, QStringLiteral("Z kabury: 3 strzały.")},
        {15, 3, 5, QStringLiteral("Z pozycji gotowości: 3 strzały.")},
        {25, 8, 20, QStringLiteral("Z kabury: 4 strzały stojąc, następnie 4 strzały klęcząc.")},
    }};
    return course;
}

} // namespace velkor
