#pragma once

// The settings card of the detected displays: the display status, how many were found and the first three of them
// ("Główny" or "Ekran n", and "width x height @ scale x"), or the single-display fallback without any.

#include "calibration/camera_device_info.h"
#include "home_panel/panel_menu_card.h"

#include <QList>
#include <QString>

namespace velkor {

class DisplayConfigCard : public PanelMenuCard {
    Q_OBJECT

public:
    static constexpr double preferredWidth = 520;
    static constexpr int listedDisplays = 3;

    DisplayConfigCard(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus, int windowWidth,
                      QWidget *parent = nullptr);

    void setDisplays(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus);

    static QList<MenuCardRow> rowsFor(const QList<DisplayDeviceInfo> &displays, const QString &displayStatus);
};

} // namespace velkor
