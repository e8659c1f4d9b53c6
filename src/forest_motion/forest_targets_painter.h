#pragma once

// The forest's moving layer, in this order: the boar out now and the hit boars fading out (0.65 s) where they were
// hit, each with its ground shadow and tinted by a shaft of light at 0.57 of the width; the trunks (a dark gradient
// with the clearing picture's bark stretched over them) and the ferns from the model's cached cover paths; sixteen
// light motes drifting down through the middle band; and a ring for every shot of the last second, turquoise for a
// hit and amber for a miss.
//
// The cover is copied from two kept pictures rather than filled anew on every frame: the trunks, drawn once per scene
// size, and the ferns, drawn again whenever the model's cover paths change (at each tick of their sway), in place.

#include "forest_motion/forest_assets.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QRgb>

#include <array>
#include <optional>
#include <vector>

namespace velkor {

class ForestModel;

class ForestTargetsPainter : public ScenePainter {
public:
    ForestTargetsPainter(const ForestModel &model, ForestAssets assets);

    void paint(QPainter &painter, QSizeF size) override;
    // The boars with their shadows, each trunk and fern, the motes and the rings: the rest of the scene is left
    // to the clearing beneath.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // Walking, the motes drift and the ferns sway on the clock itself; standing still, only a hit boar fading out
    // and the next one waiting to come out follow it.
    bool followsRunTimeOnly() const override;

    // The light on a boar whose centre is at `xFraction` of the width: 0xFFFFF6E5 at 0.57, towards 0xFFC0C6BA far
    // from it.
    static QRgb lightTint(double xFraction);
    // How far a boar hit at `fallTime` has faded at `clock`: 1 when hit, 0 from 0.65 s on.
    static double fade(double clock, double fallTime);
    // The light laid on `count` premultiplied pixels of the boar's frame, from `from` into `to`: each colour
    // channel times the tint's, (channel × tint + 127) / 255; alpha is kept.
    static void tintRow(const QRgb *from, QRgb *to, int count, QRgb tint);

private:
    // Whether `boar` is drawn now: the one out walking or one fading where it was hit.
    bool shown(int boar) const;
    void paintBoar(QPainter &painter, QSizeF size, int boar);
    void paintShadow(QPainter &painter, QPointF centre, double size, double opacity);
    void paintCover(QPainter &painter, QSizeF size);
    void paintTrunks(QPainter &painter) const;
    void paintFronds(QPainter &painter) const;
    // Where the trunks and ferns of `cover` are drawn, worked out again only for other paths.
    const QRegion &coverArea(const std::vector<QPainterPath> &cover) const;
    static constexpr int moteCount = 16;
    // Where each of the motes stands now: the rectangle of its ellipse.
    std::array<QRectF, moteCount> motes(QSizeF size) const;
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
    // The cover paths the pictures were drawn from, each trunk or fern part bounded by its kind's rectangle.
    std::vector<QPainterPath> m_cover;
    std::vector<QPainterPath> m_trunkPaths;
    std::vector<QPainterPath> m_frondPaths;
    QRectF m_trunkBounds;
    QRectF m_frondBounds;   // of every sway seen at m_frondBoundsSize
    QSizeF m_frondBoundsSize;
    StaticLayerPicture m_trunks;
    StaticLayerPicture m_fronds;
    mutable std::vector<QPainterPath> m_areaCover; // the cover paths m_coverArea was worked out from
    mutable QRegion m_coverArea;
    mutable std::vector<QPainterPath> m_areaTrunks; // the trunk paths m_trunkArea was worked out from
    mutable QRegion m_trunkArea;
};

} // namespace velkor
