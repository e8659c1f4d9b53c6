#pragma once

// Ground textures that the scenes repeat in both directions: they join without a seam at opposite edges.

#include "asset_recipe.h"
#include "paint_kit.h"

#include <functional>

namespace velkor::forge {

// A square texture of `pixels`: a mottled ground between `dark` and `light`, from noise whose lattice wraps, then
// `marks` drawn nine times (the tile and its eight neighbours), so that marks crossing an edge come back at the
// opposite one. Every copy of the marks gets a fresh Dice of `seed`, so all nine are the same.
QImage tiledGround(int pixels, const QColor &dark, const QColor &light, uint32_t seed,
                   const std::function<void(QPainter &, double size, Dice &)> &marks);

// A recipe for a square tiled texture of `pixels` made by `make`.
AssetRecipe tiledPicture(const QString &path, int pixels, std::function<QImage()> make);

} // namespace velkor::forge
