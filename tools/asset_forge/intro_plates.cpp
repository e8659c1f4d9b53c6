#include "asset_recipe.h"
namespace velkor::forge {
std::vector<AssetRecipe> introPictures() { return {}; }
}
