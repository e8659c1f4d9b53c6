#pragma once

// Triangles textured from a picture by a per-triangle affine map, the one way the scenes draw a picture warped over
// a mesh (QPainter has no textured mesh of its own).
//
// A scene keeps its picture cover-fitted at the scene's size (coverFitted) and blits it whole; only the triangles
// that move are then drawn again over that blit, each textured from the same picture. Fills are not antialiased,
// so triangles that share an edge tile exactly: no seam and no double-drawn line shows between them.
//
// The texture repeats in both directions beyond the picture, so texture points may run past its size (a ground
// that scrolls keeps adding to them). A vertex may carry a colour: the texture is then multiplied by the colour
// and its alpha, interpolated across each triangle from its three corners (a ground that fades into haze, a strip
// whose edges fade out). Plain white corners keep the picture as it is.
//
//     std::vector<MeshVertex> vertices = …;       // positions on the scene, texture points in `picture` pixels
//     TexturedMesh::draw(painter, picture, vertices, triangles);

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <array>
#include <span>

class QPainter;

namespace velkor {

// One corner of a triangle: where it is drawn (in the painter's coordinates), which point of the texture
// picture (in its pixels) it shows and the colour (not premultiplied) that multiplies the texture there.
struct MeshVertex {
    QPointF position;
    QPointF texture;
    QRgb colour = 0xFFFFFFFF;
};

class TexturedMesh {
public:
    using Triangle = std::array<int, 3>; // indices into the vertex list

    // The affine map that takes the texture points of a, b, c onto their positions; nothing useful (identity)
    // when the texture points are in one line.
    static QTransform triangleMap(const MeshVertex &a, const MeshVertex &b, const MeshVertex &c);

    // Each triangle filled with `texture` under its own map, filtered bilinearly. Texture points are pixels of
    // `texture`, which should have a device pixel ratio of 1; the painter's current transform applies to the
    // positions. When any vertex has a colour other than opaque white, every triangle is drawn modulated: the
    // premultiplied texel times the premultiplied colour interpolated over the triangle. Those meshes are
    // rasterised here (QPainter has no per-vertex colour) into one layer that is then drawn through the painter,
    // so its clip, opacity and composition mode still apply. A texture kept as ARGB32_Premultiplied or RGB32 is
    // read as it is (any other is converted, once for as long as the same picture comes back), and one whose sides
    // are powers of two repeats cheapest. A mesh over a large part of the screen is shared by up to four
    // threads, stripe by stripe of rows; the pixels are the same as from one.
    static void draw(QPainter &painter, const QImage &texture, std::span<const MeshVertex> vertices,
                     std::span<const Triangle> triangles);

    // The centred part of `picture` with the aspect ratio of `size`, scaled to `size` (in device pixels) with
    // smooth filtering. A null picture or an empty size gives a null image.
    static QImage coverFitted(const QImage &picture, QSize size);
    // The source rectangle of that fit, in the picture's pixels.
    static QRectF coverSource(QSize pictureSize, QSizeF size);
};

} // namespace velkor
