// The active stage: the selected library stage rebuilt from the builder's state, the target scale stored with it,
// and the scene key and target zoom that belong to it.

#include "home/home_active_stage.h"

#include "home/built_in_catalogues.h"
#include "home/home_device_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home_model/home_stage_geometry.h"
#include "stages/stage_builder_rules.h"

namespace velkor {

namespace {

// The builder's three-entry catalogues and lists are read through a clamped index, so that a value the builder
// has not brought into range yet never reads past a list.
template <typename T>
const T &entryAt(const QList<T> &list, int index)
{
    return list[clampedListIndex(index, list.size())];
}

} // namespace

HomeStageBuilder::HomeStageBuilder(HomeShared &shared, HomeNotices &notices, HomeStageLibrary &library,
                                   HomeTargetZoom &zoom, const HomeDevices &devices, const HomeView &view,
                                   const HomeRun &run, Links links)
    : HomeConcern(shared),
      m_notices(notices),
      m_library(library),
      m_zoom(zoom),
      m_devices(devices),
      m_view(view),
      m_run(run),
      m_links(std::move(links))
{
    // The builder starts as the stage it is on, so that the stage shown and run before any stage is applied (the
    // panel or the history opened from the training centre) is that stage, not the builder's defaults under its
    // name.
    if (library.library().stageConfigurations.isEmpty())
        m_builder.stageTargets = {defaultPlacedTarget()};
    else
        takeStageIntoBuilder(m_builder.selectedStageIndex);
    // A library load that replaced the backgrounds leaves the chosen one inside them.
    connect(&m_library, &HomeStageLibrary::backgroundsReplaced, this, [this] {
        m_builder.backgroundIndex = clampedListIndex(m_builder.backgroundIndex, this->library().backgrounds.size());
    });
}

const HomeLibrary &HomeStageBuilder::library() const
{
    return m_library.library();
}

QString HomeStageBuilder::zoomSceneKey() const
{
    const QList<StageConfiguration> &stages = library().stageConfigurations;
    if (stages.isEmpty())
        return QStringLiteral("legacy:");
    const qsizetype index = std::clamp<qsizetype>(m_builder.selectedStageIndex, 0, stages.size() - 1);
    return QStringLiteral("legacy:") + stages[index].name;
}

void HomeStageBuilder::takeRunTargets(double parTimeSeconds, bool randomizeTargets, QList<StageTargetInstance> targets)
{
    m_builder.parTimeSeconds = parTimeSeconds;
    m_builder.randomizeTargets = randomizeTargets;
    m_builder.stageTargets = std::move(targets);
    m_builder.selectedTargetIndex = 0;
}

void HomeStageBuilder::setStageTargets(QList<StageTargetInstance> targets)
{
    m_builder.stageTargets = std::move(targets);
}

const StageConfiguration &HomeStageBuilder::activeScenario() const
{
    const HomeLibrary &library = this->library();
    const double zoom = targetZoom();
    if (m_activeStage && m_activeStage->builder == m_builder && m_activeStage->library == library &&
        m_activeStage->screenDiagonalInches == m_devices.screenDiagonalInches &&
        m_activeStage->shooterDistanceMeters == m_devices.shooterDistanceMeters && m_activeStage->targetZoom == zoom)
        return m_activeStage->stage;

    const QList<StageConfiguration> &stages = library.stageConfigurations;
    const StageConfiguration selected =
        stages.isEmpty() ? StageConfiguration{} : entryAt(stages, m_builder.selectedStageIndex);
    StageConfiguration stage = buildCurrentStageConfiguration({
        .category = selected.category,
        .description = selected.description,
        .favorite = selected.favorite,
        .instructions = m_builder.instructionsOverride.value_or(selected.instructions),
        .lowLight = selected.lowLight,
        .missReaction = m_builder.missReactionOverride.value_or(selected.missReaction),
        .name = selected.name,
        .reactionMode = m_builder.reactionModeOverride.value_or(selected.reactionMode),
    });
    ++m_activeStageBuilds;
    // Assigned in place, so that a reference handed out earlier stays valid.
    KeptActiveStage kept{m_builder, library, m_devices.screenDiagonalInches, m_devices.shooterDistanceMeters, zoom,
                         std::move(stage)};
    if (m_activeStage)
        *m_activeStage = std::move(kept);
    else
        m_activeStage.emplace(std::move(kept));
    return m_activeStage->stage;
}

StageConfiguration HomeStageBuilder::buildCurrentStageConfiguration(const StageIdentity &identity) const
{
    const HomeBuilder &builder = m_builder;
    const HomeLibrary &library = this->library();
    StageConfiguration stage;
    stage.engine = QStringLiteral("builder");
    stage.builtIn = false;
    stage.name = identity.name;
    stage.description = identity.description;
    stage.instructions = identity.instructions;
    stage.category = identity.category;
    stage.favorite = identity.favorite;
    stage.lowLight = identity.lowLight;
    stage.reactionMode = identity.reactionMode;
    stage.missReaction = identity.missReaction;

    stage.backgroundIndex = builder.backgroundIndex;
    stage.distanceIndex = builder.distanceIndex;
    stage.targetTypeIndex = builder.targetTypeIndex;
    stage.gongIndex = builder.gongIndex;
    stage.targetScale = targetScaleForPanel();
    const TargetTypeDefinition &type = entryAt(library.targetTypes, builder.targetTypeIndex);
    stage.targetHitboxes = type.hitboxes;
    stage.stageFeatures = builder.stageFeatures;
    stage.hitSound = type.kind == TargetKind::steel ? entryAt(library.gongs, builder.gongIndex).sound
                                                    : QStringLiteral("suchy hit");
    stage.targets = builder.stageTargets;

    stage.movingObjectIndex = builder.movingObjectIndex;
    stage.movingObjectName = entryAt(library.movingObjects, builder.movingObjectIndex).name;
    stage.motionPathIndex = builder.motionPathIndex;
    stage.motionPathName = entryAt(library.motionPaths, builder.motionPathIndex).name;
    stage.motionSpeedIndex = builder.motionSpeedIndex;
    stage.motionSpeedName = entryAt(library.motionSpeeds, builder.motionSpeedIndex).name;
    stage.motionDelaySeconds = builder.motionDelaySeconds;
    stage.motionRepeatCount = builder.motionRepeatCount;
    stage.voiceProfileIndex = builder.voiceProfileIndex;
    stage.shotSoundIndex = builder.shotSoundIndex;
    stage.hitMarkerDiameter = builder.hitMarkerDiameter;
    stage.parTimeSeconds = builder.parTimeSeconds;
    stage.shotLimit = builder.shotLimit;
    stage.autoRepeat = builder.autoRepeat;
    stage.repeatBreakSeconds = builder.repeatBreakSeconds;
    stage.timedTargets = builder.timedTargets;
    stage.movingTargets = builder.movingTargets && featureEnabled();
    stage.randomizeTargets = builder.randomizeTargets;
    return stage;
}

bool HomeStageBuilder::featureEnabled() const
{
    return featureOn(m_builder.stageFeatures, movingTargetsFeatureName());
}

double HomeStageBuilder::targetScaleForPanel() const
{
    // The on-stage rule for a reference stage 1080 pixels high.
    ProjectionStageInputs geometry;
    geometry.screenDiagonalInches = m_devices.screenDiagonalInches;
    geometry.shooterDistanceMeters = m_devices.shooterDistanceMeters;
    geometry.targetZoom = targetZoom();
    const double distance = entryAt(library().distanceOptions, m_builder.distanceIndex);
    return targetScaleForDistance(geometry, QSizeF(1920.0, 1080.0), distance);
}

double HomeStageBuilder::targetZoom() const
{
    return m_zoom.value(zoomSceneKey());
}

} // namespace velkor
