/*
 * Keeps a guarded pointer to at most one open tuning panel: while that panel lives, toggle acts as
 * close, and otherwise it opens a new one.
 */
#include "calibration/laser_tuning_panel_slot.h"

#include "calibration/laser_tuning_panel.h"
#include "platform/overlay_host.h"

namespace velkor {

LaserTuningPanel *LaserTuningPanelSlot::panel() const
{
    return m_panel.data();
}

bool LaserTuningPanelSlot::toggle(OverlayHost *host, const QWidget *screen, const QString &sceneKey,
                                  const LaserSceneLabel &sceneLabel, std::function<void()> onCloseButton)
{
    if (m_panel)
        return close(host);
    if (!host)
        return false;
    const int width = LaserTuningPanel::sceneHostWidth(screen ? screen->width() : 0);
    m_panel = LaserTuningPanel::showIn(*host, sceneKey, sceneLabel, width, std::move(onCloseButton));
    return true;
}

bool LaserTuningPanelSlot::close(OverlayHost *host)
{
    if (!m_panel)
        return false;
    LaserTuningPanel *panel = m_panel.data();
    // Emptied before the host is asked to close, so anything that runs during the close already
    // sees the slot as not open.
    m_panel.clear();
    if (host)
        host->close(panel);
    return true;
}

} // namespace velkor
