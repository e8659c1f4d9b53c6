#pragma once

// Small synthetic forest pictures for the model, painter and screen tests: a boar sheet of 4 × 2 cells of 64 × 64
// pixels, every cell the same white block figure (a body and two legs with a transparent gap between them) on a
// transparent ground, and a clearing whose bark strip (x 7.7..12.9 %, y 1..49 %) is red and the rest green.

#include "forest_motion/forest_assets.h"
#include "forest_motion/forest_pose.h"

#include <QImage>
#include <QPainter>
#include <QRect>

namespace velkor::test {

inline constexpr int boarCell = 64;
// Inside a cell, in pixels: the body, the two legs and the gap between them (feet at row 54, 0.85 of the cell).
inline constexpr QRect boarBody{10, 22, 44, 24};
inline constexpr QRect boarLeftLeg{14, 46, 12, 9};
inline constexpr QRect boarRightLeg{38, 46, 12, 9};
inline constexpr QRect boarLegGap{28, 48, 8, 6};

// `colour` figures; with `opaqueCorner` frame 0's top-left pixel is opaque.
inline QImage boarSheet(QColor colour = Qt::white, bool opaqueCorner = false)
{
    QImage sheet(4 * boarCell, 2 * boarCell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int frame = 0; frame < 8; ++frame) {
        const QPoint cell((frame % 4) * boarCell, (frame / 4) * boarCell);
        for (const QRect &part : {boarBody, boarLeftLeg, boarRightLeg})
            painter.fillRect(part.translated(cell), colour);
    }
    if (opaqueCorner)
        painter.fillRect(QRect(0, 0, 1, 1), colour);
    return sheet;
}

inline QImage forestClearing()
{
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 60));
    QPainter painter(&picture);
    painter.fillRect(QRectF(0.077 * 400, 0.01 * 200, 0.052 * 400, 0.48 * 200), QColor(220, 30, 30));
    return picture;
}

// The decoder of the test pictures; `opaqueCorner` as for boarSheet.
inline std::function<QImage(const QString &)> forestTestDecoder(bool opaqueCorner = false)
{
    return [opaqueCorner](const QString &asset) -> QImage {
        if (asset == ForestAssets::clearingAsset())
            return forestClearing();
        if (asset == ForestAssets::sheetAsset())
            return boarSheet(Qt::white, opaqueCorner);
        return {};
    };
}

inline ForestAssets forestTestAssets()
{
    return ForestAssets::decodeAll(forestTestDecoder());
}

// The scene point of cell pixel (x, y) of the pose's square (x across the frame as drawn, mirror included).
inline QPointF scenePoint(const ForestPose &pose, double cellX, double cellY)
{
    const double u = cellX / boarCell;
    const double v = cellY / boarCell;
    return {pose.position.x() + (u - 0.5) * pose.direction * pose.size, pose.position.y() + (v - 0.5) * pose.size};
}

} // namespace velkor::test
