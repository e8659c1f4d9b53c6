#pragma once

#include "asset_recipe.h"

#include <QImage>

#include <vector>

namespace velkor::forge {

// All pictures among `recipes` (with their bytes in `made`) as labelled thumbnails on a checkerboard, so
// a person can look them over, transparency included, in one go.
QImage contactSheet(const std::vector<AssetRecipe> &recipes, const std::vector<QByteArray> &made);

} // namespace velkor::forge
