#pragma once

// The forest's moving layer, in this order: the boar out now and the hit boars fading out (0.65 s) where they were
// hit, each with its ground shadow and tinted by a shaft of light at 0.57 of the width; the trunks (a dark gradient
// with the clearing picture's bark stretched over them) and the ferns from the model's cached cover paths; sixteen
// light motes drifting down through the middle band; and a ring for every shot of the last second, turquoise for a
// hit and amber for a miss.

#include "forest_motion/forest_assets.h"
#include "steel_arena/scene_painter.h"

#include <QImage>
#include <QPointer>
#include <QRgb>

namespace velkor {

class ForestModel;

class ForestTargetsPainter : public ScenePainter {
public:
    ForestTargetsPainter(const ForestModel &model, ForestAssets assets);

    void paint(QPainter &painter, QSizeF size) override;

    // The light on a boar whose centre is at `xFraction` of the width: 0xFFFFF6E5 at 0.57, towards 0xFFC0C6BA far
    // from it.
    static QRgb lightTint(double xFraction);
    // How far a boar hit at `fallTime` has faded at `clock`: 1 when hit, 0 from 0.65 s on.
    static double fade(double clock, double fallTime);

private:
    void paintBoar(QPainter &painter, QSizeF size, int boar);
    void paintShadow(QPainter &painter, QPointF centre, double size, double opacity);
    void paintCover(QPainter &painter, QSizeF size);
    void paintMotes(QPainter &painter, QSizeF size);
    void paintRings(QPainter &painter);
    // The frame's cell multiplied by `tint`, in the scratch picture.
    const QImage &tintedCell(int frame, QRgb tint);

    QPointer<const ForestModel> m_model;
    ForestAssets m_assets;
    QImage m_tinted;
    int m_tintedFrame = -1;
    QRgb m_tintedWith = 0;
    QImage m_shadow; // the blurred ovals of a boar of m_shadowSize
    int m_shadowSize = -1;
};

} // namespace velkor
