#pragma once

// The four figure chips of a scenario card: target count with its Polish noun form, par time, shot limit and
// target type name, each already in the current language.

#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QString>

namespace velkor {

class AppLocalizations;

// The Polish noun form for `count` targets: "cel", "cele" (last digit 2-4 outside 12-14) or "celów".
QString targetCountNoun(int count);

struct CentreCardFigures {
    QString targets;    // "6 celów"
    QString parTime;    // "3 s" or "bez PAR"
    QString shots;      // "10 strz." or "bez limitu"
    QString targetType; // the name of the first target's type (or the stage's own type without targets)
};

// In `catalogue`'s language; with no catalogue, the Polish texts.
CentreCardFigures centreCardFigures(const AppLocalizations *catalogue, const StageConfiguration &stage,
                                    const QList<TargetTypeDefinition> &targetTypes);
CentreCardFigures centreCardFigures(const StageConfiguration &stage, const QList<TargetTypeDefinition> &targetTypes);

} // namespace velkor
