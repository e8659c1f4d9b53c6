#pragma once

// The composed texts and the width of the stage builder panel: the entries of its drop-downs, the dimensions
// fact of a target type, the summary line below the feature checklist, and which features the checklist shows.
// Every Polish piece goes through localizedLiteral, so each text follows the language active when it is made.

#include "targets/gong_definition.h"
#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"
#include "targets/target_hitbox_definition.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QString>

namespace velkor::stage_builder_texts {

// The screen's width less 144, kept within 320..1140.
int panelWidth(int screenWidth);

// "Cel 2: IPSC / 15 m": the target's number counted from 1, its type's name and its distance; the type and
// distance indexes are clamped into their lists.
QString placedTargetEntry(int number, const StageTargetInstance &target, const QList<TargetTypeDefinition> &types,
                          const QList<double> &distances);
// "15 metrów" in Polish, "15 meters" in English.
QString distanceEntry(double meters);
// The type's name and description: built-in texts translated, imported ones as the user typed them.
QString typeName(const TargetTypeDefinition &type);
QString typeDescription(const TargetTypeDefinition &type);
// The steel kind: the gong's diameter, `8" / 20.3 cm`; any other kind: the type's dimensions text.
QString dimensions(const TargetTypeDefinition &type, const GongDefinition &gong);
// `Gong 8" / 20.3 cm`.
QString gongEntry(const GongDefinition &gong);
// A built-in hitbox's score label with " pkt" in the shown language, in the form for the number before it ("1 pt",
// "9-7 pts"); an imported one as stored.
QString hitboxScore(const TargetHitboxDefinition &hitbox, bool builtIn);
// "Cele czasowe: tak / ruch: nie".
QString featureSummary(bool timedTargets, bool movingTargets);
// The features the checklist lists: all but the five that are set elsewhere.
bool featureShownInChecklist(const QString &name);
// A whole number of seconds: "10 s".
QString wholeSeconds(double seconds);

} // namespace velkor::stage_builder_texts
