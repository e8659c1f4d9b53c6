#pragma once

// Small synthetic city pictures for the model, painter and screen tests: every sheet is 4 × 4 cells of 32 × 64
// pixels, each cell an opaque figure (head, torso and two legs with a gap between them) on a transparent
// background; opponents are red, bystanders blue, the promenade a two-tone picture with its horizon at 0.49.

#include "city_walk/city_assets.h"

#include <QImage>
#include <QPainter>
#include <QRect>

namespace velkor::test {

inline constexpr int cityCellWidth = 32;
inline constexpr int cityCellHeight = 64;
// Inside a cell: the legs' gap and an opaque point of the torso.
inline constexpr QRect cityLegGap{14, 40, 4, 20};
inline constexpr QRect cityTorso{10, 16, 12, 20};

inline QImage citySheet(QColor colour)
{
    QImage sheet(4 * cityCellWidth, 4 * cityCellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int frame = 0; frame < 16; ++frame) {
        const QPoint cell((frame % 4) * cityCellWidth, (frame / 4) * cityCellHeight);
        painter.fillRect(QRect(cell + QPoint(12, 8), QSize(8, 8)), colour);   // head
        painter.fillRect(QRect(cell + cityTorso.topLeft(), cityTorso.size()), colour);
        painter.fillRect(QRect(cell + QPoint(10, 36), QSize(4, 24)), colour); // left leg, to row 60
        painter.fillRect(QRect(cell + QPoint(18, 36), QSize(4, 24)), colour); // right leg
        painter.fillRect(QRect(cell + QPoint(14, 36), QSize(4, 4)), colour);  // hips
    }
    return sheet;
}

inline QImage cityPromenade()
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(70, 110, 150));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 88, 320, 92), QColor(150, 140, 120));
    // Shop fronts along the street, so that a sideways sway or a push-in shows.
    for (int x = 0; x < 320; x += 20)
        painter.fillRect(QRect(x, 40, 8, 48), QColor(200, 170, 90));
    return picture;
}

// The decoder of the test pictures: opponents red, bystanders blue.
inline QImage decodeTestCityPicture(const QString &asset)
{
    if (asset == CityAssets::promenadeAsset())
        return cityPromenade();
    for (int sprite = 0; sprite < CityAssets::spriteCount; ++sprite) {
        if (asset == CityAssets::sheetAsset(sprite)) {
            const bool opponent = sprite == CityAssets::maleOpponent || sprite == CityAssets::femaleOpponent;
            return citySheet(opponent ? QColor(200, 40, 30) : QColor(40, 80, 200));
        }
    }
    return {};
}

inline CityAssets testCityAssets()
{
    return CityAssets::decodeAll(&decodeTestCityPicture);
}

} // namespace velkor::test
