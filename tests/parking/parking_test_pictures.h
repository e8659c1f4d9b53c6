#pragma once

// Small synthetic parking pictures for the model, painter and screen tests. Walker sheets are 4 × 4 cells of
// 32 × 64 pixels, each an opaque upright block (x 8..23, y 8..63 of the cell) on a transparent background, the
// woman's sheet a little wider. The opponent is 40 × 80 pixels with an opaque body (x 10..29, y 10..74) and a
// transparent gap between the legs (x 18..21, y 50..74). The car parks are two-tone, grey ground from 0.6 down.

#include "parking/parking_assets.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSizeF>

namespace velkor::test {

// The scene the model and painter tests run in, stepped a frame of a 60 Hz screen at a time.
inline constexpr QSizeF parkingScene{1280, 720};
inline constexpr double parkingFrameStep = 1.0 / 60;

inline constexpr int parkingCellWidth = 32;
inline constexpr int parkingCellHeight = 64;
inline constexpr QRect parkingOpponentBody{10, 10, 20, 65};
inline constexpr QRect parkingOpponentLegGap{18, 50, 4, 25};

inline QImage parkingWalkerSheet(QColor colour, int bodyWidth = 16)
{
    QImage sheet(4 * parkingCellWidth, 4 * parkingCellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int frame = 0; frame < 16; ++frame) {
        const QPoint cell((frame % 4) * parkingCellWidth, (frame / 4) * parkingCellHeight);
        painter.fillRect(QRect(cell + QPoint(8, 8), QSize(bodyWidth, parkingCellHeight - 8)), colour);
    }
    return sheet;
}

inline QImage parkingOpponentPicture()
{
    QImage picture(40, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(parkingOpponentBody, QColor(200, 40, 30));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(parkingOpponentLegGap, Qt::transparent);
    return picture;
}

inline QImage parkingBackground(QColor sky)
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(sky);
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 108, 320, 72), QColor(110, 110, 112));
    return picture;
}

// The decoder of the test pictures; nothing for an asset it does not know.
inline QImage decodeTestParkingPicture(const QString &asset)
{
    if (asset == ParkingAssets::walkerAsset(0))
        return parkingWalkerSheet(QColor(40, 80, 200));
    if (asset == ParkingAssets::walkerAsset(1))
        return parkingWalkerSheet(QColor(200, 80, 160), 20);
    if (asset == ParkingAssets::opponentAsset())
        return parkingOpponentPicture();
    if (asset == ParkingAssets::backgroundAsset(true))
        return parkingBackground(QColor(30, 40, 70));
    if (asset == ParkingAssets::backgroundAsset(false))
        return parkingBackground(QColor(120, 160, 200));
    return {};
}

inline ParkingAssets testParkingAssets(bool vehicleEscape = false)
{
    return ParkingAssets::decodeAll(vehicleEscape, &decodeTestParkingPicture);
}

} // namespace velkor::test
