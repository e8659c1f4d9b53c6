/*
 * Builds the fixed shooting distances, the background pictures and the starting target record.
 * Both lists are function-local statics: the first call fills them and later calls hand out the
 * same const list. Targets and stages refer to entries by position, so a position has to keep its
 * meaning.
 */
#include "home/built_in_catalogues.h"

namespace velkor {

const QList<double> &shootingDistances()
{
    // The lambda lets a loop fill a list that stays const afterwards. It runs once, on the first
    // call, and C++ makes other threads wait until the list is finished.
    static const QList<double> distances = [] {
        QList<double> metres;
        // The last i is 25, giving 5.0 + 25 = 30 m. `placed` in the built-in stages inverts this
        // with metres - 5 (25 m gives index 20), so a new start or step must be matched there.
        for (int i = 0; i < 26; ++i)
            metres.append(5.0 + i);
        return metres;
    }();
    return distances;
}

const QList<StageBackground> &builtInBackgrounds()
{
    // BackgroundIndex in the built-in stages repeats these positions as plain numbers: parkingLot
    // = 5 picks the sixth entry. Nothing ties the two at compile time.
    static const QList<StageBackground> backgrounds{
        {QStringLiteral("Indoor tactical range"), QStringLiteral("ciemna hala treningowa"),
         QStringLiteral("assets/images/range-arena-bg.png"), true},
        {QStringLiteral("Concrete hall"), QStringLiteral("jasna betonowa strzelnica"),
         QStringLiteral("assets/images/concrete-hall-bg.png"), true},
        {QStringLiteral("Outdoor range"), QStringLiteral("zewnetrzna strzelnica sportowa"),
         QStringLiteral("assets/images/outdoor-range-bg.png"), true},
        {QStringLiteral("Forest training"), QStringLiteral("teren lesny do scen ruchomych"),
         QStringLiteral("assets/images/forest-training-bg.png"), true},
        {QStringLiteral("Urban training"), QStringLiteral("miejski tor treningowy"),
         QStringLiteral("assets/images/city-training-bg.png"), true},
        {QStringLiteral("Parking lot"), QStringLiteral("parking do scen sytuacyjnych"),
         QStringLiteral("assets/images/parking-training-bg.png"), true},
        {QStringLiteral("Sport range bay"), QStringLiteral("sportowy tor zewnętrzny"),
         QStringLiteral("assets/images/sport-range-bg.png"), true},
        {QStringLiteral("Indoor lanes"), QStringLiteral("jasna strzelnica wielostanowiskowa"),
         QStringLiteral("assets/images/indoor-lanes-bg.png"), true},
        {QStringLiteral("Covered outdoor range"), QStringLiteral("zewnetrzna strzelnica pod wiata"),
         QStringLiteral("assets/images/outdoor-covered-range-bg.png"), true},
        {QStringLiteral("Dynamic bay"), QStringLiteral("tor dynamiczny z przeszkodami"),
         QStringLiteral("assets/images/dynamic-bay-bg.png"), true},
        {QStringLiteral("Sport 25 m"), QStringLiteral("sportowa strzelnica 25 m"),
         QStringLiteral("assets/images/sport-25m-bg.png"), true},
        {QStringLiteral("Shoot house"), QStringLiteral("treningowy shoot house"),
         QStringLiteral("assets/images/shoot-house-bg.png"), true},
        {QStringLiteral("Forest clearing"), QStringLiteral("lesna polana z glebia sceny"),
         QStringLiteral("assets/images/forest-clearing-bg.png"), true},
    };
    return backgrounds;
}

StageTargetInstance defaultPlacedTarget()
{
    StageTargetInstance target;
    // Entry 0 of builtInTargetTypes, the IPSC cardboard.
    target.targetTypeIndex = 0;
    target.gongIndex = 0;
    target.distanceIndex = 10; // 15 m
    target.position = {0.29, 0.55};
    target.widthScale = 1.0;
    target.heightScale = 1.0;
    target.appearAtSeconds = 0.0;
    target.exposureSeconds = 30.0;
    return target;
}

} // namespace velkor
