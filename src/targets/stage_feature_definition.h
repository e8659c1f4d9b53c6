#pragma once

// A named on/off switch of a stage. Some names are looked up by the run ("Cele ruchome", "Pokazuj przestrzeliny",
// …), so names are compared exactly, diacritics included.

#include "platform/json_io.h"

#include <QList>
#include <QString>

namespace velkor {

struct StageFeatureDefinition {
    QString name;
    bool enabled = false;

    static StageFeatureDefinition fromJson(const Json &object);
    Json toJson() const;

    bool operator==(const StageFeatureDefinition &) const = default;
};

// The nine features of a stage that stores none, and of every built-in stage, in their fixed order.
const QList<StageFeatureDefinition> &defaultStageFeatures();

} // namespace velkor
