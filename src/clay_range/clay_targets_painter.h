#pragma once

#include "scene_framework/scene_painter.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace velkor {

class ClayAssets;
class ClayModel;

// The clay range in front of the meadow: the launcher (jolting at each launch), the clays in flight, the
// fragments of broken clays for 1.2 s after the hit, and grass blades in front of everything. Reads the model on
// every paint; the clay shapes are the clays' own (the sporting clays fly other ones). The disc and the launcher
// are drawn by static operations the sporting scenes and the catalogue card use too.
class ClayTargetsPainter : public ScenePainter {
public:
    static constexpr double defaultAspectRatio = 0.42;
    static constexpr double fragmentLifetime = 1.2;

    // The launcher comes from `assets`: the process-wide pictures unless a test gives its own.
    ClayTargetsPainter(const ClayModel &model, bool showMachine, const ClayAssets *assets = nullptr);

    void paint(QPainter &painter, QSizeF size) override;
    // The launcher and its shadow, the clays in flight, the fragments and the grass along the bottom: the sky and
    // the meadow stay untouched.
    std::optional<QRegion> paintedArea(QSizeF size) const override;

    // One clay centred at `centre`: an orange ellipse `radius` wide each side, tilted by `tilt` radians, with its
    // rings and a highlight; aspect ratio 1 draws a full disc.
    static void disc(QPainter &painter, QPointF centre, double radius, double tilt,
                     double aspectRatio = defaultAspectRatio);
    // The launcher picture in its place with a soft ground shadow, pushed down by 1.4 × recoil pixels. Nothing
    // while `launcher` is null: by default the shared picture once it has loaded.
    static void machine(QPainter &painter, QSizeF size, double recoil);
    static void machine(QPainter &painter, QSizeF size, double recoil, const QImage &launcher);

    // The grass blades along the bottom of the scene at scene clock `clock`.
    static void grass(QPainter &painter, QSizeF size, double clock);

private:
    const ClayModel &m_model;
    bool m_showMachine;
    const ClayAssets *m_assets;
};

} // namespace velkor
