/*
 * Computes the vertices and the index list of the ground grid. build takes each row's depth from
 * rowDepth, its colour from rowColour and the scene position of each vertex from the caller's
 * projection, and stores them row by row. triangles indexes that same layout, so the two have to
 * change together. Only the index list outlives a call; it is made on first use.
 */
#include "forest_patrol/patrol_ground_mesh.h"

#include <algorithm>
#include <cmath>

namespace velkor {

double PatrolGroundMesh::rowDepth(int row)
{
    // Equal ratios between rows: row 0 gives 180 m, row 48 about 14.1 m and row 96 gives 1.1 m.
    return farthest * std::pow(nearest / farthest, double(row) / (rows - 1));
}

QRgb PatrolGroundMesh::rowColour(double depth, bool transparent)
{
    // The fade starts at 25 m and reaches its cap of 0.78 at about 146 m (25 + 0.78 × 155).
    const double t = std::clamp((depth - 25) / 155, 0.0, 0.78);
    const auto channel = [t](int lit, int far) { return int(std::lround(lit + (far - lit) * t)); };
    return qRgba(channel(qRed(litGround), qRed(haze)), channel(qGreen(litGround), qGreen(haze)),
                 channel(qBlue(litGround), qBlue(haze)), transparent ? 0 : 255);
}

void PatrolGroundMesh::build(std::vector<MeshVertex> &vertices, bool soil, const View &view, QSize picture,
                             const Projection &project)
{
    vertices.resize(std::size_t(rows * columns));
    const double perMetreX = picture.width() / metresPerRepeat;
    const double perMetreZ = picture.height() / metresPerRepeat;
    for (int i = 0; i < rows; ++i) {
        const double z = rowDepth(i);
        const double g = view.distance + z; // the row's place along the path
        const double halfStrip = 1.4 + 0.12 * std::sin(1.7 * g) + 0.08 * std::sin(0.47 * g);
        const double centre = 1.1 * std::sin(0.033 * g);
        // Half the visible width at depth z is z × width / (2 × focal); twice that plus 6 m keeps
        // the floor's sides outside the picture.
        const double halfFloor = z * view.size.width() / view.focal + 6;
        const QRgb opaque = rowColour(z, false);
        const QRgb clear = rowColour(z, true);
        for (int j = 0; j < columns; ++j) {
            const double m = 2.0 * j / (columns - 1) - 1;
            const double x = soil ? m * halfStrip + centre : view.cameraX + m * halfFloor;
            const bool edge = soil && (j == 0 || j == columns - 1);
            vertices[std::size_t(i * columns + j)] = {project(x, z), QPointF(x * perMetreX, g * perMetreZ),
                                                      edge ? clear : opaque};
        }
    }
}

const std::vector<TexturedMesh::Triangle> &PatrolGroundMesh::triangles()
{
    static const std::vector<TexturedMesh::Triangle> grid = [] {
        std::vector<TexturedMesh::Triangle> all;
        all.reserve(std::size_t((rows - 1) * (columns - 1) * 2));
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = 0; j + 1 < columns; ++j) {
                const int k = i * columns + j;
                all.push_back({k, k + 1, k + columns});
                all.push_back({k + 1, k + columns + 1, k + columns});
            }
        return all;
    }();
    return grid;
}

} // namespace velkor
