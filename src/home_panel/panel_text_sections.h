#pragma once

// The constant content of the panel's two text sections: the manual (eight instruction cards) and the contact
// section (the software and contact card, and the service information card). All texts are Polish literals that
// the cards show in the current language; the camera card's lines that speak of the operating system are those of
// CameraSystemTexts for this build.

#include "home_panel/panel_menu_card.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

struct InstructionContent {
    QString title;
    QStringList lines;
};

// The manual's cards, in the order they are shown.
const QList<InstructionContent> &manualInstructions();

// The contact card: its preferred width, title, accent and rows (the software version, then the contact rows).
struct ContactCardContent {
    double preferredWidth = 520;
    QString title;
    QColor accent;
    QList<MenuCardRow> rows;
};
const ContactCardContent &contactCard();
const InstructionContent &serviceInformation();

} // namespace velkor
