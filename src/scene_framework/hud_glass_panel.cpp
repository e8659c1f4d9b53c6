/*
 * Paints a translucent rounded backdrop; the fill's opacity is fixed at construction and reused by
 * every paint call.
 */
#include "scene_framework/hud_glass_panel.h"

#include "platform/app_palette.h"

namespace velkor {

HudGlassPanel::HudGlassPanel(int fillAlpha)
    : m_fill(AppPalette::withAlpha(AppPalette::hudBackdrop, fillAlpha))
{
}

void HudGlassPanel::paint(QPainter &painter, const QRect &rect)
{
    m_panel.paint(painter, rect, 14, QColor(255, 255, 255, 28), m_fill);
}

} // namespace velkor
