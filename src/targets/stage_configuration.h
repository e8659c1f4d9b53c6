#pragma once

// A stage: what the stage builder edits, the stage library stores and the projection stage runs. The indexes
// point into catalogues owned elsewhere (backgrounds, distances, target types, moving objects) and are stored as
// read; whoever uses one clamps it or checks the stage with isValidFor.
//
// A default-constructed stage is exactly what an empty JSON object reads as.

#include "platform/json_io.h"
#include "targets/stage_feature_definition.h"
#include "targets/stage_target_instance.h"
#include "targets/target_hitbox_definition.h"

#include <QList>
#include <QString>

#include <optional>

namespace velkor {

struct StageConfiguration {
    QString engine = QStringLiteral("builder"); // "parking" and "vehicleEscape" open the parking scene
    QString name = QStringLiteral("Bez nazwy");
    QString description;
    QString instructions;
    QString category = QStringLiteral("CUSTOM");
    bool favorite = false;
    int backgroundIndex = 0;
    int distanceIndex = 10;
    int targetTypeIndex = 0;
    int gongIndex = 0;
    double targetScale = 1.0;
    QList<TargetHitboxDefinition> targetHitboxes;
    QList<StageFeatureDefinition> stageFeatures = defaultStageFeatures();
    QString hitSound = QStringLiteral("suchy hit");
    QList<StageTargetInstance> targets = {StageTargetInstance{}};
    int movingObjectIndex = 0; // 0, 1, 2 = training person, training animal, vehicle
    QString movingObjectName = QStringLiteral("Postać treningowa");
    int motionPathIndex = 0;
    QString motionPathName = QStringLiteral("Lewo-prawo");
    int motionSpeedIndex = 1;
    QString motionSpeedName = QStringLiteral("Średnio");
    int motionDelaySeconds = 1;
    int motionRepeatCount = 4;
    int voiceProfileIndex = 0;
    int shotSoundIndex = 0;
    double hitMarkerDiameter = 30.0;
    double parTimeSeconds = 10.0; // 0 or less: no limit
    int shotLimit = 0;            // below 1: no limit
    bool autoRepeat = false;
    int repeatBreakSeconds = 2;
    bool timedTargets = false;
    bool movingTargets = true;
    bool randomizeTargets = false;
    QString reactionMode = QStringLiteral("standard");
    QString missReaction = QStringLiteral("none");
    bool lowLight = false;
    bool builtIn = false; // never stored; only the built-in catalogue sets it

    // What a stage that cannot be read at all fails with: a record that is not a JSON object.
    static QString formatErrorText();
    // Throws FormatError(formatErrorText()) for a value that is not an object, RecordTypeError for a mistyped
    // field, FormatError for bad zone rules or motion paths below it.
    static StageConfiguration fromJson(const Json &object);
    Json toJson() const;

    // How much of a stored object fromJson takes in, for a store that writes its stages back: `none` for a value
    // that is no object, or an object with members none of which is a stage's (something else stored in a
    // stage's place); `partly` when a member is no stage's, or a list of records holds elements that are not
    // objects - what the next write would drop. An empty object is read whole: it holds nothing to lose.
    enum class ReadCoverage { whole, partly, none };
    static ReadCoverage readCoverage(const Json &stored);

    struct Changes {
        std::optional<QString> name;
        std::optional<QString> instructions;
        std::optional<QString> category;
        std::optional<bool> favorite;
        std::optional<QList<StageTargetInstance>> targets;
        std::optional<bool> timedTargets;
        std::optional<double> parTimeSeconds;
        std::optional<QString> reactionMode;
        std::optional<QString> missReaction;
    };
    // A copy under a different name is the user's own stage, no longer a built-in one.
    StageConfiguration copyWith(const Changes &changes) const;

    // Some feature of that exact name is switched on.
    bool hasFeature(const QString &featureName) const;
    // Named, and its background and distance indexes fall inside catalogues of these sizes.
    bool isValidFor(qsizetype backgroundCount, qsizetype distanceCount) const;

    bool operator==(const StageConfiguration &) const = default;
};

} // namespace velkor
