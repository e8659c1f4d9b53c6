/*
 * Builds the path's objects segment by segment from seeded random draws. Positions are offsets
 * from the curved centre line, so covers, trees and plants follow its bends. The generators hand
 * out their numbers in sequence, so adding, dropping or reordering a draw changes what comes after
 * it in the same segment.
 */
#include "forest_patrol/patrol_model_world.h"

#include <algorithm>
#include <cmath>

namespace velkor {

double patrolPathX(double z)
{
    return 1.1 * std::sin(0.033 * z);
}

double patrolUniform(std::mt19937 &generator)
{
    // The divisor is 2 to the 32nd, one more than the generator's largest number, so the result
    // stays below 1.
    return double(generator()) / 4294967296.0;
}

int patrolWhole(std::mt19937 &generator, int n)
{
    return std::min(n, static_cast<int>(patrolUniform(generator) * (n + 1)));
}

std::vector<PatrolCover> patrolSegment(std::int64_t seed, int index)
{
    std::vector<PatrolCover> objects;
    objects.reserve(18);
    const double z0 = patrolSegmentLength * index + 5;

    // The sides' covers and trees, then the plants: two generators, so the plants do not shift the covers.
    std::mt19937 sides(static_cast<std::uint32_t>(seed + 7919LL * index));
    for (const double side : {-1.0, 1.0}) {
        const int base = 10 * index + (side < 0 ? 0 : 1);
        PatrolCover cover;
        cover.kind = patrolWhole(sides, 2);
        cover.z = z0 + 1.2 * patrolUniform(sides);
        cover.x = patrolPathX(cover.z) + side * (2.1 + 0.25 * patrolUniform(sides));
        // A shrub takes no draw for its height, so the draws after it come one place earlier than
        // after a tree.
        cover.height = cover.kind == 2 ? 1.65 : 8.5 + patrolUniform(sides);
        cover.flip = patrolWhole(sides, 1) == 0;
        cover.id = base;
        cover.canHide = true;
        objects.push_back(cover);
        for (int j = 0; j < 2; ++j) {
            PatrolCover tree;
            tree.z = z0 + 2.5 * j + patrolUniform(sides);
            tree.kind = patrolWhole(sides, 1);
            tree.x = patrolPathX(tree.z) + side * (4 + 2 * j + 2 * patrolUniform(sides));
            tree.height = 8 + 4 * patrolUniform(sides);
            tree.flip = patrolWhole(sides, 1) == 0;
            // Segment 3 has covers 30 and 31, left trees 32 and 33, right trees 35 and 36.
            tree.id = 10 * index + (side < 0 ? 2 : 5) + j;
            objects.push_back(tree);
        }
    }

    std::mt19937 plants(static_cast<std::uint32_t>(seed + 3571LL * index + 91));
    for (int i = 0; i < 12; ++i) {
        PatrolCover plant;
        // The span equals one segment length, so plants join up between segments: 3 to 10 m for
        // segment 0, 10 to 17 m for segment 1.
        plant.z = z0 - 2 + 7 * patrolUniform(plants);
        plant.x = patrolPathX(plant.z) + (i % 2 == 1 ? 1.0 : -1.0) * (2.4 + 10 * patrolUniform(plants));
        plant.height = 0.3 + 0.65 * patrolUniform(plants);
        plant.flip = patrolWhole(plants, 1) == 0;
        plant.kind = 2;
        // Negative, to stay apart from the cover and tree ids.
        plant.id = -1000000 - 100 * index - i;
        objects.push_back(plant);
    }
    return objects;
}

} // namespace velkor
