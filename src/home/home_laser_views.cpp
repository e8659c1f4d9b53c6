/*
 * Answers the laser shots' questions about the shown view through closures that hold keys and a
 * registry pointer instead of widgets, so that a stage or control built anew is found once it is
 * registered under its key.
 */
#include "home/home_laser_views.h"

#include "calibration/laser_control_gate.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "platform/view_key_registry.h"

#include <QWidget>

namespace velkor {

HomeLaserViews homeLaserViews(const ViewKeyRegistry &keys, QString stageKey, QString controlKey,
                              std::function<bool()> pageOnTop)
{
    // The closures copy this pointer, not the registry, so the registry must outlive the returned
    // views.
    const ViewKeyRegistry *registry = &keys;
    HomeLaserViews views;
    views.pressControl = [registry, stageKey, controlKey](LaserControlGate &gate, const std::function<void()> &action,
                                                          bool enabled, QPointF point) {
        return gate.handle(action, registry->view(controlKey), enabled, point, registry->view(stageKey));
    };
    views.stageSize = [registry, stageKey]() -> std::optional<QSizeF> {
        const QWidget *stage = registry->view(stageKey);
        if (!stage || !stage->isVisible() || stage->width() <= 0 || stage->height() <= 0)
            return std::nullopt;
        return QSizeF(stage->size());
    };
    views.pageOnTop = std::move(pageOnTop);
    return views;
}

bool homePageOnTop(const QWidget *page)
{
    const Navigator *navigator = navigatorOf(page);
    if (!page || !navigator || navigator->currentPage() != page)
        return false;
    const OverlayHost *overlays = overlayHostOf(page);
    // A page without an overlay host has no dialog to cover it and counts as on top.
    return !(overlays && overlays->showsModal());
}

} // namespace velkor
