// The calibration reminder over the home stage: whether it shows, and its cancel, start and switch.

#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home/trainer_home_state.h"

#include "calibration/calibration_runtime.h"
#include "home/home_calibration_dialog.h"

namespace velkor {

bool TrainerHomeState::showAutoCalibrationPrompt() const
{
    return m_view.calibrationPromptEnabled && !m_view.calibrationPromptDismissed
        && !m_equipment->devices().cameras.isEmpty() && !m_equipment->cameraCalibrationReady();
}

void TrainerHomeState::dismissAutoCalibrationPrompt()
{
    m_view.calibrationPromptDismissed = true;
    m_runControl->setStatus(QStringLiteral("gotowy"));
    update();
    CalibrationRuntime::projection().setValue({});
}

void TrainerHomeState::startAutoCalibration()
{
    // The run ends here without a stop: an unstored run is kept as interrupted, and nothing pending starts again.
    m_runControl->interruptRun();
    m_runControl->holdAt(0.0, false);
    m_view.calibrationPromptDismissed = true;
    update();
    if (OverlayHost *host = m_shared.dialogHost())
        showHomeCalibrationDialog(*host, *m_shared.services.calibration);
}

void TrainerHomeState::setAutoCalibrationEnabled(bool enabled)
{
    m_view.calibrationPromptEnabled = enabled;
    m_view.calibrationPromptDismissed = false;
    if (!enabled)
        m_runControl->setStatus(QStringLiteral("manualna kalibracja"));
    update();
    if (!enabled)
        CalibrationRuntime::projection().setValue({});
}

} // namespace velkor
