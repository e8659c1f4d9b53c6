/*
 * Turns the list of displays and a status text into label and value rows for the menu card it
 * derives from. Construction and later updates both go through rowsFor, so the two give the same
 * rows for the same input.
 */
#include "home_panel/display_config_card.h"

#include "platform/app_palette.h"
#include "platform/number_format.h"

namespace velkor {

// rowsFor runs while the base class's arguments are being made, before the object exists, so it
// has to stay static.
DisplayConfigCard::DisplayConfigCard(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus,
                                     int windowWidth, QWidget *parent)
    : PanelMenuCard(preferredWidth, QStringLiteral("Ekrany"), AppPalette::info,
                    rowsFor(displays, displayStatus), windowWidth, parent)
{
}

void DisplayConfigCard::setDisplays(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus)
{
    setRows(rowsFor(displays, displayStatus));
}

QList<MenuCardRow> DisplayConfigCard::rowsFor(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus)
{
    QList<MenuCardRow> rows{{QStringLiteral("Status"), displayStatus},
                            {QStringLiteral("Wykryte"), QString::number(displays.size())}};
    if (displays.isEmpty()) {
        rows.append({QStringLiteral("Tryb"), QStringLiteral("fallback jednego ekranu")});
        return rows;
    }
    // The count above covers every display, while only the first three in list order get a row:
    // five displays give "Wykryte" 5 and five rows in all. A primary display further down the list
    // is not shown.
    for (const DisplayDeviceInfo &display : displays.mid(0, listedDisplays)) {
        // The index counts from 0 and the label from 1, so a display of index 1 that is not
        // primary becomes "Ekran 2".
        const QString label = display.primary ? QStringLiteral("Główny")
                                              : QStringLiteral("Ekran ") + QString::number(display.index + 1);
        rows.append({label, QString::number(display.width) + QStringLiteral("x") + QString::number(display.height) +
                                QStringLiteral(" @ ") + formatFixed(display.scale, 1) + QStringLiteral("x")});
    }
    return rows;
}

} // namespace velkor
