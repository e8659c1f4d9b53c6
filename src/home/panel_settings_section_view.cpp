#include "home/panel_settings_section_view.h"

#include "l10n/language_settings_card.h"

namespace velkor {

QList<QWidget *> panelSettingsSectionCards(const PanelSettingsInputs &, int, QWidget *parent)
{
    QList<QWidget *> cards;
    // The language card follows the window's width by itself.
    cards.append(new LanguageSettingsCard(parent));
    return cards;
}

} // namespace velkor
