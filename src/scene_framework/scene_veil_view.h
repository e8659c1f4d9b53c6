#pragma once

// A layer's uniform veil (ScenePainter::veil) laid by the host over the layer's palette: one colour, recoloured
// once, filled wherever the window repaints beneath it. A layer's figures moving repaint only their own area, and
// the veil with them there; a new colour repaints it whole.

#include "platform/laid_veil.h"

#include <QColor>
#include <QPainter>
#include <QRgb>
#include <QWidget>

#include <functional>
#include <optional>

namespace velkor {

class SceneVeilView : public QWidget {
public:
    // The veil now (none: the view hides), and how a premultiplied colour comes out of the layer's palette.
    using Colour = std::function<std::optional<QColor>()>;
    using Recolour = std::function<QRgb(QRgb)>;
    SceneVeilView(Colour colour, Recolour recolour, QWidget *parent = nullptr);

    // Asks for the veil again after a change of the model; repaints whole only when it changed.
    void refresh();
    // The premultiplied colour laid now, as the palette recolours it.
    QRgb laidColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour m_colour;
    Recolour m_recolour;
    std::optional<QColor> m_shown;
    std::optional<QRgb> m_laid;
    LaidVeil m_laidVeil;
};

} // namespace velkor
