#pragma once

// Many textured meshes, each from its own picture, drawn in one go (a forest of pictures and their shadows): the
// scenes' rasteriser fills them in the order added into one layer that is laid once, or straight into a picture
// device, instead of one painter fill per picture. The painter's raster engine hands every fill of many rows to
// its worker threads and waits for them, which costs more than these fills; the batch fills its rows on the
// painting thread, with more threads only for a large area.
//
//     TexturedMeshBatch batch;
//     batch.addPicture(tree, source, target, sway, 1.0); // …for every pose, farthest first
//     batch.draw(painter);                              // before anything else is painted over them
//
// Pictures repeat beyond their edges as the mesh routine reads them: one drawn whole wants a transparent border
// (MeshTexture::padded gives one).

#include "scene_kit/mesh_raster.h"
#include "scene_kit/textured_mesh.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <span>
#include <vector>

class QPainter;

namespace velkor {

// A picture made ready once for drawing on every frame: premultiplied, with whether every texel is opaque and,
// per row, the columns that hold any alpha, so that a row's transparent ends are not filled.
class MeshTexture {
public:
    MeshTexture() = default;
    explicit MeshTexture(const QImage &picture);

    // `picture` with a transparent border of `margin` pixels round it.
    static QImage padded(const QImage &picture, int margin = 1);

    bool isNull() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }
    bool isOpaque() const { return m_opaque; }
    // Whether every texel is black at some alpha (a soft shadow), which is filled reading the alpha alone.
    bool isShadow() const { return m_shadow; }
    const MeshRowSpan *rows() const;

private:
    QImage m_image;
    bool m_opaque = false;
    bool m_shadow = false;
    std::shared_ptr<const std::vector<MeshRowSpan>> m_rows; // shared by the batches that hold this texture
};

class TexturedMeshBatch {
public:
    // Queues a mesh as TexturedMesh::draw takes it; positions are in the coordinates of the painter given to draw.
    void add(const MeshTexture &texture, std::span<const MeshVertex> vertices,
             std::span<const TexturedMesh::Triangle> triangles);
    // Queues `source` (pixels of the texture) drawn over the parallelogram that `transform` makes of `target`,
    // at `opacity` (0..1), its texels mixed by `fog` (0..1) towards `fogColour` while keeping their alpha.
    void addPicture(const MeshTexture &texture, const QRectF &source, const QRectF &target,
                    const QTransform &transform, double opacity, QRgb fogColour = 0, double fog = 0);

    // Queues the part `from` of the texture cross-fading into the part `to` (of the same size) by `share` (0..1),
    // as the two drawn adding up at 1 − share and share would be, and that sum laid at `opacity`: a walk's frame
    // blending into the next. Drawn as addPicture draws `from`.
    void addCrossFade(const MeshTexture &texture, const QRectF &from, const QRectF &to, double share,
                      const QRectF &target, const QTransform &transform, double opacity);

    // Says that the piece queued last sets every pixel of `core` (device pixels of the painter given to draw) to
    // its own opaque pixels, whatever lay under them: the pieces queued before it leave those pixels as they are.
    void coverLast(const QRect &core);

    bool isEmpty() const { return m_pieces.empty(); }
    // Draws everything queued through `painter`, under its transform, clip and opacity now, and empties the batch.
    // No piece touches the device pixels of `hidden` (what a later opaque drawing will cover anyway).
    void draw(QPainter &painter, std::span<const QRect> hidden = {});
    // Empties the batch without drawing.
    void clear();

private:
    struct Piece {
        MeshTexture texture;
        QRgb fogColour = 0;
        int fog = 0; // of 256
        QPointF fadeTexture[3]; // the first three corners in the part faded into
        int fade = 0;           // of 256
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
        std::size_t firstTriangle = 0;
        std::size_t triangleCount = 0;
        QRect core; // see coverLast
    };
    std::vector<Piece> m_pieces;
    std::vector<MeshVertex> m_vertices;
    std::vector<TexturedMesh::Triangle> m_triangles;
    std::vector<MeshPiece> m_drawn; // what draw hands the rasteriser, kept so that a frame allocates nothing
    std::vector<QRect> m_hidden;    // each drawn piece's hidden rectangles, one piece after another
    std::vector<std::size_t> m_hiddenEnds; // where each drawn piece's rectangles end in m_hidden
    std::vector<std::size_t> m_covers;     // the pieces given a core, in order

};

} // namespace velkor
