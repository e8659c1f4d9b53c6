/*
 * Checks the ground mesh as plain numbers, with nothing painted. The tests that need vertices make
 * a view, pass it with its projection to the mesh builder, and read the resulting list row by row,
 * so vertex j of row i stands at i * columns + j, with row 0 the farthest. Depths, colours and the
 * triangle list need no view and are checked on their own.
 */
#include "forest_patrol/patrol_ground_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <set>

namespace velkor {
namespace {

// The camera's sideways place follows the same sine as the path's centre line, so it stays on the
// path at every distance. Here the height limits the focal length: min(1177.6, 777.6) = 777.6.
PatrolGroundMesh::View viewAt(double distance)
{
    PatrolGroundMesh::View view;
    view.distance = distance;
    view.cameraX = 1.1 * std::sin(0.033 * distance);
    view.size = QSizeF(1280, 720);
    view.focal = std::min(0.92 * 1280, 1.08 * 720);
    return view;
}

// Divides by z, so depths must stay above zero; the nearest row, at 1.1, lands at y = 309.6 +
// 1166.4 = 1476, well below the 720 high view.
PatrolGroundMesh::Projection projectionOf(const PatrolGroundMesh::View &view)
{
    return [view](double x, double z) {
        return QPointF(0.5 * view.size.width() + view.focal * (x - view.cameraX) / z,
                       0.43 * view.size.height() + view.focal * 1.65 / z);
    };
}

constexpr int columns = PatrolGroundMesh::columns;

TEST(PatrolGroundMesh, rowsRunFromFarToNearAndFadeIntoTheHaze)
{
    EXPECT_DOUBLE_EQ(PatrolGroundMesh::rowDepth(0), 180);
    EXPECT_NEAR(PatrolGroundMesh::rowDepth(96), 1.1, 1e-12);
    EXPECT_NEAR(PatrolGroundMesh::rowDepth(48), std::sqrt(180 * 1.1), 1e-9); // geometric: dense near the camera

    const struct {
        double depth;
        QRgb colour;
    } cases[] = {
        {1.1, 0xFFCECCAF},   // the lit ground
        {25, 0xFFCECCAF},    // still lit
        {102.5, 0xFFA3A88E}, // half way: (102.5 − 25) / 155 = 0.5
        {145.9, 0xFF8A937B}, // 78 %, the most it fades
        {180, 0xFF8A937B},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PatrolGroundMesh::rowColour(c.depth, false), c.colour) << c.depth;
    EXPECT_EQ(qAlpha(PatrolGroundMesh::rowColour(30, true)), 0);
}

TEST(PatrolGroundMesh, theSoilStripFollowsThePathWithTransparentEdges)
{
    const auto view = viewAt(0);
    std::vector<MeshVertex> soil;
    PatrolGroundMesh::build(soil, true, view, QSize(512, 256), projectionOf(view));
    // 97 rows of 8 vertices; an assertion, because the loops below index by that layout.
    ASSERT_EQ(soil.size(), 776u);
    for (int i = 0; i < PatrolGroundMesh::rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const MeshVertex &v = soil[std::size_t(i * columns + j)];
            EXPECT_EQ(qAlpha(v.colour), j == 0 || j == columns - 1 ? 0 : 255) << i << "," << j;
        }
        // The strip is about 2.8 m wide (its edges waver by up to 0.2 m) and centred on the path's line: the
        // texture's x is metres × 512 / 4.
        const double g = PatrolGroundMesh::rowDepth(i);
        const double left = soil[std::size_t(i * columns)].texture.x() / 128;
        const double right = soil[std::size_t(i * columns + columns - 1)].texture.x() / 128;
        // So tight a tolerance holds only if both edges waver by equal, opposite amounts.
        EXPECT_NEAR((left + right) / 2, 1.1 * std::sin(0.033 * g), 1e-9);
        EXPECT_NEAR(right - left, 2.8, 0.4 + 1e-9);
        EXPECT_NEAR(soil[std::size_t(i * columns)].texture.y(), g * 64, 1e-9); // one repeat per 4 m along
    }
}

TEST(PatrolGroundMesh, theFloorCoversTheViewAndScrollsWithTheWalk)
{
    const auto near = viewAt(0);
    const auto later = viewAt(10);
    std::vector<MeshVertex> floor, moved;
    PatrolGroundMesh::build(floor, false, near, QSize(256, 256), projectionOf(near));
    PatrolGroundMesh::build(moved, false, later, QSize(256, 256), projectionOf(later));
    for (int i = 0; i < PatrolGroundMesh::rows; ++i) {
        const MeshVertex &left = floor[std::size_t(i * columns)];
        const MeshVertex &right = floor[std::size_t(i * columns + columns - 1)];
        // With the camera at x = 0, twice the half-width alone reaches exactly -640 and 1920; the
        // extra metres make both comparisons strict.
        EXPECT_LT(left.position.x(), -1280 / 2.0) << i; // twice the visible half-width plus 6 m to each side
        EXPECT_GT(right.position.x(), 1280 * 1.5) << i;
        EXPECT_EQ(qAlpha(left.colour), 255);
        // Walking 10 m moves every texture point 10 m (640 pixels) further along: the ground flows past.
        EXPECT_NEAR(moved[std::size_t(i * columns)].texture.y() - left.texture.y(), 640, 1e-9);
        // Rows keep their place on screen; only the texture moves.
        EXPECT_DOUBLE_EQ(moved[std::size_t(i * columns)].position.y(), left.position.y());
    }
}

TEST(PatrolGroundMesh, trianglesTileEveryCellOnce)
{
    const auto &triangles = PatrolGroundMesh::triangles();
    // 96 × 7 cells of two triangles each.
    ASSERT_EQ(triangles.size(), 1344u);
    EXPECT_EQ(triangles[0], (TexturedMesh::Triangle{0, 1, 8}));
    EXPECT_EQ(triangles[1], (TexturedMesh::Triangle{1, 9, 8}));
    // Compares ordered triples, so the same corners listed in another order would count as
    // distinct.
    std::set<std::array<int, 3>> distinct(triangles.begin(), triangles.end());
    EXPECT_EQ(distinct.size(), triangles.size());
    for (const auto &t : triangles)
        for (int k : t)
            ASSERT_TRUE(k >= 0 && k < 776);
}

} // namespace
} // namespace velkor
