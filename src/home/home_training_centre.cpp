// The way back from the projection stage to the training centre. The run is over once the centre shows, so its
// final record is stored here, its timers and pending waits stop, and the stage later shows the time it ran for.

#include "home/home_run_control.h"
#include "home/trainer_home_state.h"

namespace velkor {

void TrainerHomeState::openTrainingCenter()
{
    m_runControl->interruptRun();
    const double runTime = m_runControl->elapsed();

    m_view.showTrainingCenter = true;
    m_runControl->holdAt(runTime, true);
    m_view.panelOpen = false;
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
}

} // namespace velkor
