#pragma once

// The cards of each panel section, in the order the section window shows them, built from the panel's inputs for
// a window of a given width: the settings cards (panel_settings_section_view), the stage builder, the saved stages,
// the manual's instruction cards, the contact cards, and the history cards. Once built, the cards are handed the
// panel's new inputs in place, so that what the user has open or under the hand stays.

#include "home_model/panel_section_id.h"
#include "home_panel/projection_panel_inputs.h"

#include <QList>

class QWidget;

namespace velkor {

class CalibrationSetupCard;
class PanelMenuCard;
class SessionHistoryCard;

// Cards of an earlier build of a section that hold what the user is in the middle of; each is updated and placed
// again instead of a new one when the section is built again for another set of cards.
struct KeptSectionCards {
    // Its scene sessions are not read again and its chosen day stays.
    SessionHistoryCard *history = nullptr;
    // The wall width typed on its panel stays (a camera appearing builds the settings section again).
    CalibrationSetupCard *calibration = nullptr;
};

// The history section's own run card: "Ostatnia sesja" with the time, points, shot count and newest split.
PanelMenuCard *lastSessionCard(const PanelHistoryInputs &inputs, int windowWidth, QWidget *parent);

QList<QWidget *> panelSectionCards(PanelSectionId section, const ProjectionPanelInputs &inputs, int windowWidth,
                                   QWidget *parent, KeptSectionCards kept = {});

// Hands `cards`, which panelSectionCards made for `section` as children of `parent`, the new inputs in place. False,
// and the cards left as they were, when the inputs call for another set of cards (the coach after the first stored
// run, a camera appearing): the caller builds the section again.
bool updatePanelSectionCards(PanelSectionId section, const ProjectionPanelInputs &inputs, const QList<QWidget *> &cards,
                             QWidget *parent);

} // namespace velkor
