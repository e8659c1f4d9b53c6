#pragma once

// The sporting clays scene: three launchers on the lake shore (when their picture has loaded), a soft ground
// shadow under each rolling rabbit, the clays, fragments and grass as the clay range paints them (without its
// launcher), and ripples on the lake that sway with the scene clock.

#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"

#include <QImage>

namespace velkor {

class ClayAssets;
class SportingModel;

class SportingPainter : public ScenePainter {
public:
    static constexpr int rippleCount = 22;

    // The launcher picture comes from `assets`: the process-wide pictures unless a test gives its own.
    explicit SportingPainter(const SportingModel &model, const ClayAssets *assets = nullptr);

    void paint(QPainter &painter, QSizeF size) override;
    // The launchers, the rabbits' shadows, what the clay range draws and the ripples: most of the sky and the
    // lake stay untouched.
    std::optional<QRegion> paintedArea(QSizeF size) const override;

    // The three launchers of a scene of `size`, each 1.4 s wide and s high (s = 0.09 of the shorter side),
    // centred at 0.08, 0.5 and 0.92 of the width and 0.8 of the height.
    static QRectF launcherRect(QSizeF size, int launcher);

private:
    const SportingModel &m_model;
    const ClayAssets *m_assets;
    // The three launchers with their shadows, kept per size: they never move, and the launcher picture, once
    // loaded, stays the same.
    StaticLayerPicture m_launchers;
};

} // namespace velkor
