#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace velkor::forge {

// One file of the bundle: its path inside the bundle ("assets/images/…"), what --list prints about it and
// how to make its bytes.
struct AssetRecipe {
    QString path;
    QString summary;
    std::function<QByteArray()> make;
};

using Drawing = std::function<void(QPainter &painter, QSizeF size)>;

// A picture of `pixels` drawn by `draw` on a transparent canvas, saved as PNG. `draw` works in the
// picture's own pixels, antialiased. Scenes and backdrops are `opaque`: drawn on black and saved without an
// alpha channel, so no edge pixel of the frame is ever see-through.
AssetRecipe picture(const QString &path, QSize pixels, Drawing draw, bool opaque = false);

// The canvas of the scene pictures: a full HD projector frame.
inline constexpr QSize fullHd(1920, 1080);

// As picture(), for cut-outs whose opaque pixels must stay inside `body` (given in fractions of the
// picture's width and height). Drawing is clipped to `body` shrunk by a pixel and a half, then every pixel
// not wholly inside `body` is cleared, so that an alpha test of any point on the cut-out agrees with `body`.
AssetRecipe cutout(const QString &path, QSize pixels, std::function<bool(QPointF)> insideBody,
                   QPainterPath bodyOutline, Drawing draw);

// PNG bytes of an image.
QByteArray encodePng(const QImage &image);

// Renders a picture recipe's drawing into an image (used by picture() and by the contact sheet).
QImage render(QSize pixels, const Drawing &draw, bool opaque = false);

// Every recipe of the bundle, in a fixed order.
std::vector<AssetRecipe> targetPictures();
std::vector<AssetRecipe> backdropPictures();
std::vector<AssetRecipe> walkerPictures();
std::vector<AssetRecipe> introPictures();
std::vector<AssetRecipe> parkingPictures();
std::vector<AssetRecipe> challengePictures();
std::vector<AssetRecipe> drillPictures();
std::vector<AssetRecipe> patrolPictures();
std::vector<AssetRecipe> forestPictures();
std::vector<AssetRecipe> journeyPictures();
std::vector<AssetRecipe> soundRecipes();
std::vector<AssetRecipe> allRecipes();

} // namespace velkor::forge
