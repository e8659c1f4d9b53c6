/*
 * Builds the settings cards in a fixed order and later finds them again by position to hand them
 * new inputs. The calibration card is the one that may be missing, and its absence moves each card
 * behind it one place forward. A change to the order in one function therefore has to be repeated
 * in the other.
 */
#include "home_panel/panel_settings_section_view.h"

#include "home_panel/auto_calibration_mode_card.h"
#include "home_panel/calibration_setup_card.h"
#include "home_panel/display_config_card.h"
#include "l10n/language_settings_card.h"
#include "platform/app_shell.h"

namespace velkor {

QList<QWidget *> panelSettingsSectionCards(const PanelSettingsInputs &inputs, int windowWidth, QWidget *parent,
                                           CalibrationSetupCard *keptCalibration)
{
    QList<QWidget *> cards;
    // The language card follows the window's width by itself.
    cards.append(new LanguageSettingsCard(parent));
    cards.append(new CameraConfigCard(inputs.camera, inputs.cameraActions, {}, parent));
    // The calibration card takes no inputs; kept, it keeps what was typed on its panel.
    if (keptCalibration && keptCalibration->width() == CalibrationSetupCard::widthFor(windowWidth)) {
        // Reached when the kept card is as wide as a new one would be for this window. With
        // another width it is passed over, and a new card is made if there is an overlay host.
        keptCalibration->setParent(parent);
        cards.append(keptCalibration);
    } else if (OverlayHost *overlays = overlayHostOf(parent)) {
        cards.append(new CalibrationSetupCard(*overlays, windowWidth, nullptr, parent));
    }
    cards.append(
        new AutoCalibrationModeCard(inputs.calibrationPromptEnabled, inputs.onSetAutoCalibrationEnabled, parent));
    cards.append(new ProjectionGeometryCard(inputs.geometry, inputs.geometryActions, parent));
    cards.append(new DisplayConfigCard(inputs.displays, inputs.displayStatus, windowWidth, parent));
    cards.append(new SharedTimerSettingsCard(inputs.timer, inputs.timerActions, parent));
    return cards;
}

bool updatePanelSettingsSectionCards(const PanelSettingsInputs &inputs, const QList<QWidget *> &cards,
                                     QWidget *parent)
{
    // language, camera, calibration (only beside an overlay host), reminder, geometry, displays, timer
    const int calibration = overlayHostOf(parent) ? 1 : 0;
    // `calibration` serves as both a count and an offset: with the card there are seven entries
    // and the timer sits at 6, without it six and the timer at 5. The size is tested first, so the
    // at() calls stay in range.
    if (cards.size() != 6 + calibration || !qobject_cast<LanguageSettingsCard *>(cards.at(0)) ||
        (calibration && !qobject_cast<CalibrationSetupCard *>(cards.at(2))))
        return false;
    auto *camera = qobject_cast<CameraConfigCard *>(cards.at(1));
    auto *reminder = qobject_cast<AutoCalibrationModeCard *>(cards.at(2 + calibration));
    auto *geometry = qobject_cast<ProjectionGeometryCard *>(cards.at(3 + calibration));
    auto *displays = qobject_cast<DisplayConfigCard *>(cards.at(4 + calibration));
    auto *timer = qobject_cast<SharedTimerSettingsCard *>(cards.at(5 + calibration));
    if (!camera || !reminder || !geometry || !displays || !timer)
        return false;
    // The camera card goes first because its setData can refuse the inputs. On a refusal the four
    // cards below have not been given anything new yet.
    if (!camera->setData(inputs.camera, inputs.cameraActions))
        return false;
    reminder->setState(inputs.calibrationPromptEnabled, inputs.onSetAutoCalibrationEnabled);
    geometry->setData(inputs.geometry, inputs.geometryActions);
    displays->setDisplays(inputs.displays, inputs.displayStatus);
    timer->setData(inputs.timer, inputs.timerActions);
    return true;
}

} // namespace velkor
