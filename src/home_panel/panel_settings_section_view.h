#pragma once

// The cards of the panel's settings section, in the order the section shows them, built from what the home screen
// hands the panel and then handed its new inputs in place. Each card is a standalone view; this file only chooses
// and orders them.

#include "calibration/camera_device_info.h"
#include "home_panel/camera_config_card.h"
#include "home_panel/projection_geometry_card.h"
#include "home_panel/shared_timer_settings_card.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velkor {

class CalibrationSetupCard;

// What the settings cards show and call; the language and calibration cards need nothing.
struct PanelSettingsInputs {
    CameraConfigCard::Data camera;
    CameraConfigCard::Callbacks cameraActions;
    bool calibrationPromptEnabled = false;
    std::function<void(bool enabled)> onSetAutoCalibrationEnabled;
    ProjectionGeometryCard::Data geometry;
    ProjectionGeometryCard::Callbacks geometryActions;
    QList<DisplayDeviceInfo> displays;
    QString displayStatus;
    SharedTimerSettingsCard::Data timer;
    SharedTimerSettingsCard::Callbacks timerActions;
};

// The settings cards for a window `windowWidth` wide, made children of `parent`. The calibration card is left out
// while `parent` lies in no window with an overlay host, which its marker-point dialog needs. `keptCalibration`, the
// calibration card of an earlier build, is placed again while the window keeps the width it was made for.
QList<QWidget *> panelSettingsSectionCards(const PanelSettingsInputs &inputs, int windowWidth, QWidget *parent,
                                           CalibrationSetupCard *keptCalibration = nullptr);

// Hands `cards`, made by panelSettingsSectionCards as children of `parent`, the new inputs in place. False, and
// nothing changed, when the inputs (or the window, for the calibration card) call for another set of cards.
bool updatePanelSettingsSectionCards(const PanelSettingsInputs &inputs, const QList<QWidget *> &cards,
                                     QWidget *parent);

} // namespace velkor
