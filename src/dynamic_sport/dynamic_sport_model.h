#pragma once

#include "steel_arena/steel_arena_model.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace velkor {

// Six cardboard silhouettes at three stations: two turning targets on the left, two swinging from a gantry in the
// middle and two travelling behind a narrow cover on the right. The run, its rise and fall progress and its
// demonstration are the steel arena's; this model replaces where the targets stand and what a shot hits: the
// outline as drawn at that moment, never through the cover.
//
// All motion follows the run time (motionTime): nothing moves before the lead-in ends, and everything freezes
// where it is once the sixth target falls.
class DynamicSportModel : public SteelArenaModel {
    Q_OBJECT

public:
    // A head above wider shoulders, in target heights around the centre: the outline every target is cut to.
    static constexpr std::array<QPointF, 10> silhouette{
        QPointF(-0.18, -0.5), QPointF(0.18, -0.5), QPointF(0.18, -0.3),  QPointF(0.32, -0.2), QPointF(0.32, 0.36),
        QPointF(0.19, 0.5),   QPointF(-0.19, 0.5), QPointF(-0.32, 0.36), QPointF(-0.32, -0.2), QPointF(-0.18, -0.3),
    };

    DynamicSportModel();

    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    QPointF center(int index, QSizeF size) const override;

    double motionTime() const;
    double targetHeight(QSizeF size) const;
    // Tilt of a swinging target in radians (0 for the others and in the static mode).
    double angle(int index) const;
    // Width factor of a turning target: 1 face-on, 0.22 edge-on (1 for the others and in the static mode).
    double facing(int index) const;
    // The silhouette as drawn now: rising from below while it is revealed, flattening and sinking once hit.
    QPainterPath outline(int index, QSizeF size) const;
    QRectF cover(QSizeF size) const;

    QString sceneName() const override;
    QString modeLabel() const override;
};

} // namespace velkor
