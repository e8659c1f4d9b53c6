// A library stage chosen in the training centre: applied to the builder and the projection stage, which then shows
// with the panel closed.

#include "home/trainer_home_state.h"

namespace velkor {

void TrainerHomeState::openScenarioFromCenter(int index)
{
    applyStageConfiguration(index);
    m_view.showTrainingCenter = false;
    m_view.panelOpen = false;
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
    runDetached(loadTrainingSettings(), QStringLiteral("loadTrainingSettings"));
}

} // namespace velkor
