/*
 * Wraps the camera calibration panel in a frame without margins and fixes the width once, from the
 * window width given at construction.
 */
#include "home_panel/calibration_setup_card.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_calibration_panel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

CalibrationSetupCard::CalibrationSetupCard(OverlayHost &overlays, int windowWidth, CameraCalibration *calibration,
                                           QWidget *parent)
    : QFrame(parent),
      m_panel(new CameraCalibrationPanel(overlays, calibration ? *calibration : CameraCalibration::instance(), this))
{
    setObjectName(QStringLiteral("calibrationSetupCard"));
    // The card decides the panel's width here, not the window.
    m_panel->setFitsWindow(false);
    setFixedWidth(widthFor(windowWidth));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_panel);
}

int CalibrationSetupCard::widthFor(int windowWidth)
{
    // A window of 1000 gives 856, cut to 780; 800 gives 656; 100 would give -44 and is raised to
    // 0.
    return std::clamp(windowWidth - 144, 0, maximumWidth);
}

} // namespace velkor
