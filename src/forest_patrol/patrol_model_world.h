#pragma once

// The patrol's path world: the centre line of the path and the covers and plants along it. The world is never
// stored: each 7 m segment is generated from the run seed and its index alone, so a segment made again after the
// model dropped it from its cache has the same objects, and equal seeds give equal worlds.

#include <cstdint>
#include <random>
#include <vector>

namespace velkor {

// One object of the path; never changed once made.
struct PatrolCover {
    int id = 0;      // unique in the run
    int kind = 0;    // cover picture: 0 pine, 1 birch, 2 shrub
    double x = 0;    // metres across the path, positive to the right
    double z = 0;    // metres along the path
    double height = 0;
    bool canHide = false; // an opponent may step out from behind it
    bool flip = false;    // drawn mirrored

    bool operator==(const PatrolCover &) const = default;
};

inline constexpr double patrolSegmentLength = 7;

// The lateral position of the path's centre line at `z` metres along it.
double patrolPathX(double z);

// The objects of segment `index` (0, 1, ...) of the world of `seed`: the left hiding cover and its two trees, the
// same on the right, then twelve ground plants.
std::vector<PatrolCover> patrolSegment(std::int64_t seed, int index);

// Draws of the patrol's generators: a uniform real in [0, 1) and a uniform whole number 0..n. std::mt19937's
// numbers are fixed by the standard and the conversion is ours, so a seed gives the same draws everywhere.
double patrolUniform(std::mt19937 &generator);
int patrolWhole(std::mt19937 &generator, int n);

} // namespace velkor
