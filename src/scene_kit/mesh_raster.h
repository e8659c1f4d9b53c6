#pragma once

// The scenes' own triangle rasteriser behind TexturedMesh and TexturedMeshBatch: textured triangles, filtered
// bilinearly from a repeating picture and modulated by corner colours, laid source-over into device pixels. Its
// callers own the pictures; this only reads them.

#include "scene_kit/textured_mesh.h"

#include <QRect>
#include <QtGlobal>

#include <span>

class QPainter;

namespace velkor {

// The columns [first, end) of one picture row that hold any alpha; first == end for a transparent row.
struct MeshRowSpan {
    qint32 first = 0;
    qint32 end = 0;
};

// A premultiplied picture as the rasteriser reads it.
struct MeshPicture {
    const uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;               // every texel has alpha 255
    bool shadowOnly = false;           // every texel is black at some alpha (a soft shadow)
    const MeshRowSpan *rows = nullptr; // when known, one per row: a row's transparent ends are not filled
};

// Whether a triangle's three indices name vertices of a list of `count`.
inline bool validMeshTriangle(const TexturedMesh::Triangle &triangle, int count)
{
    return triangle[0] >= 0 && triangle[1] >= 0 && triangle[2] >= 0 && triangle[0] < count && triangle[1] < count
           && triangle[2] < count;
}

// A colour that a piece's texels are mixed towards, keeping their alpha (far pictures taking on the haze).
struct MeshFog {
    QRgb colour = 0; // its alpha is not used
    int amount = 0;  // 0 (none) to 256 (all fog)
};

// A second part of the same picture that a piece cross-fades into (the next frame of a walk): the texture points of
// the piece's first three corners in that part, and its share.
struct MeshCrossFade {
    QPointF texture[3];
    int share = 0; // 0 (none) to 256 (all of the second part)
};

// The triangles of one picture; vertex positions are in the painter's coordinates. Fog and cross-fade apply to a
// piece that is one parallelogram under one colour (see TexturedMeshBatch::addPicture) and are ignored on any other.
// `hidden` are device rectangles whose pixels the piece leaves as they are (a nearer opaque picture drawn later
// sets them all); every other pixel comes out as without them.
struct MeshPiece {
    MeshPicture picture;
    std::span<const MeshVertex> vertices;
    std::span<const TexturedMesh::Triangle> triangles;
    MeshFog fog;
    MeshCrossFade crossFade;
    std::span<const QRect> hidden;
};

// Every piece's triangles in order, modulated by their corner colours, rasterised into one layer over the part of
// the device they cover, which the painter then lays untransformed (so its clip, opacity and composition mode still
// apply); straight into the pixels when the device is a plain picture painted source-over (see painterPixels). Rows
// of a large area are shared by up to four threads. The span loops are AVX2 ones where cpuPath() allows them, else
// SSE2 ones (plain ones on a build without SSE2, so a cap below SSE2 takes the SSE2 loops): the same bytes.
void drawMeshPieces(QPainter &painter, std::span<const MeshPiece> pieces);

} // namespace velkor
