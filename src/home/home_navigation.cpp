// Where the home screen is: the training centre, the projection stage, or the projection panel over the stage at
// its menu, at a section's window or with that window collapsed to its marker. Every action is one state update.

#include "home/home_run_control.h"
#include "home/trainer_home_state.h"

namespace velkor {

void TrainerHomeState::openPanelFromCenter(std::optional<PanelSectionId> section)
{
    // No run to stop: showing the training centre has stopped it already.
    m_view.showTrainingCenter = false;
    m_view.panelOpen = true;
    m_view.panelSection = section;
    m_view.sectionWindowHidden = false;
    update();
}

void TrainerHomeState::openProjectionPanel()
{
    // Shots cannot land while the panel covers the stage, so the run ends here, and the stage keeps showing the
    // time it ran for.
    m_runControl->stopRunUnderWay();
    const double runTime = m_runControl->elapsed();
    m_runControl->cancelRunTimers();
    m_runControl->holdAt(runTime, false);
    m_view.panelOpen = true;
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
}

void TrainerHomeState::closeProjectionPanel()
{
    m_view.panelOpen = false;
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
}

void TrainerHomeState::openProjectionPanelSection(PanelSectionId section)
{
    m_view.panelSection = section;
    m_view.sectionWindowHidden = false;
    update();
}

void TrainerHomeState::backToProjectionPanelMenu()
{
    m_view.panelSection.reset();
    m_view.sectionWindowHidden = false;
    update();
}

void TrainerHomeState::hideProjectionSectionWindow()
{
    m_view.sectionWindowHidden = true;
    update();
}

void TrainerHomeState::showProjectionSectionWindow()
{
    m_view.sectionWindowHidden = false;
    update();
}

} // namespace velkor
