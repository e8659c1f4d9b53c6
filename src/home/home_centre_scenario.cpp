// A library stage chosen in the training centre: applied to the builder and the projection stage, which then shows
// with the panel closed. The parking engines have their own scene: it opens as a page above the home screen, which
// stays as it was underneath.

#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/trainer_home_state.h"

#include <algorithm>

namespace velkor {

void TrainerHomeState::openScenarioFromCenter(int index)
{
    const QList<StageConfiguration> &stages = m_stageLibrary->library().stageConfigurations;
    if (!stages.isEmpty()) {
        const StageConfiguration &stage = stages[std::clamp<qsizetype>(index, 0, stages.size() - 1)];
        if (stage.engine == u"parking" || stage.engine == u"vehicleEscape") {
            if (m_parkingSceneOpener)
                m_parkingSceneOpener({.vehicleEscape = stage.engine == u"vehicleEscape",
                                      .laserReady = m_equipment->cameraCalibrationReady(),
                                      .sceneKey = QStringLiteral("legacy:") + stage.name,
                                      .stage = stage});
            return;
        }
    }
    m_stageBuilder->applyStageConfiguration(index);
    m_view.showTrainingCenter = false;
    m_view.panelOpen = false;
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
    runDetached(m_runControl->loadTrainingSettings(), QStringLiteral("loadTrainingSettings"));
}

void TrainerHomeState::startStageConfiguration(int index)
{
    openScenarioFromCenter(index);
}

} // namespace velkor
