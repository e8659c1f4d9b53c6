/*
 * Finds the overlay host for a widget by climbing its parents, the widget itself included; the
 * nearest host or shell wins, else null.
 */
#include "scene_kit/scene_settings_dialog_flow.h"

#include "platform/app_shell.h"

namespace velkor {

OverlayHost *sceneOverlayHost(QWidget *widget)
{
    for (QWidget *ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (auto *host = qobject_cast<OverlayHost *>(ancestor))
            return host;
        if (auto *shell = qobject_cast<AppShell *>(ancestor))
            return &shell->overlays();
    }
    return nullptr;
}

} // namespace velkor
