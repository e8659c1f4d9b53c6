#pragma once

// The rounded glass the reactive host lays under its dashboard and its controls bar: a faint white edge around the
// HUD backdrop, as opaque as the panel asks. Painted under every frame of the scene, it keeps its corners drawn
// (OutlinedPanel).

#include "platform/outlined_panel.h"

#include <QColor>

class QPainter;

namespace velkor {

class HudGlassPanel {
public:
    explicit HudGlassPanel(int fillAlpha);

    void paint(QPainter &painter, const QRect &rect);

private:
    QColor m_fill;
    OutlinedPanel m_panel;
};

} // namespace velkor
