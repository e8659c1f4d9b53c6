#pragma once

// The cards of the panel's settings section, in the order the section shows them, built from what the home screen
// hands the panel. Each card is a standalone view; this file only chooses and orders them.

#include <QList>

class QWidget;

namespace velkor {

// What the settings cards show and call; the language card needs nothing.
struct PanelSettingsInputs {
};

// The settings cards for a window `windowWidth` wide, made children of `parent`.
QList<QWidget *> panelSettingsSectionCards(const PanelSettingsInputs &inputs, int windowWidth, QWidget *parent);

} // namespace velkor
