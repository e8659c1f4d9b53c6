#pragma once

// The forest patrol's ground as two triangle meshes, rebuilt for every paint: the forest floor reaching far to
// both sides and the soil strip of the path over it. Rows run from 180 m ahead to 1.1 m in geometric steps (dense
// near the camera), eight columns across; texture points are world metres (one picture per 4 m), so the ground
// scrolls towards the viewer as the walked distance grows. Far rows fade towards the haze; the soil strip's outer
// columns are transparent, so its edges melt into the floor.

#include "scene_kit/textured_mesh.h"

#include <QSize>
#include <QSizeF>

#include <functional>
#include <vector>

namespace velkor {

class PatrolGroundMesh {
public:
    static constexpr int rows = 97;
    static constexpr int columns = 8;
    static constexpr double farthest = 180;   // metres ahead of the first row
    static constexpr double nearest = 1.1;    // metres ahead of the last row
    static constexpr double metresPerRepeat = 4;
    static constexpr QRgb litGround = 0xFFCECCAF;
    static constexpr QRgb haze = 0xFF77836C;

    // Where a ground point (x across, z metres ahead of the camera) lies on the scene.
    using Projection = std::function<QPointF(double x, double z)>;

    struct View {
        double distance = 0; // metres walked
        double cameraX = 0;  // the camera's lateral position
        double focal = 1;    // pixels
        QSizeF size;         // the painted area
    };

    // The depth of row i (0..rows − 1).
    static double rowDepth(int row);
    // The vertex colour of a row at depth z: the lit ground near, fading towards the haze (at most 78 %) from 25 m.
    static QRgb rowColour(double depth, bool transparent);

    // The vertices of the floor (soil false) or of the soil strip, vertex k = columns × row + column, texture
    // points in pixels of a picture of `picture` size.
    static void build(std::vector<MeshVertex> &vertices, bool soil, const View &view, QSize picture,
                      const Projection &project);

    // The 1,344 triangles of the grid: two per cell, (k, k+1, k+8) and (k+1, k+9, k+8).
    static const std::vector<TexturedMesh::Triangle> &triangles();
};

} // namespace velkor
