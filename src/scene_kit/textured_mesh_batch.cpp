/*
 * Collects textured pieces and draws them with one call of drawMeshPieces, in the order they were
 * added. MeshTexture scans a picture once for its opacity and the filled part of each row; the add
 * methods append vertices and triangles to shared lists, and each piece remembers its ranges
 * there. Fog, cross-fade and cover cores are written onto the last piece, so they belong right
 * after the add they concern. draw works out which rectangles later covers hide from each piece,
 * hands everything over and empties the batch.
 */
#include "scene_kit/textured_mesh_batch.h"

#include "scene_kit/mesh_raster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The least part of a piece a later cover's core must hide to be cut out of it.
constexpr QSize minimumCut(24, 8);

} // namespace

MeshTexture::MeshTexture(const QImage &picture)
{
    if (picture.isNull())
        return;
    m_image = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_RGB32
                  ? picture
                  : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto rows = std::make_shared<std::vector<MeshRowSpan>>(std::size_t(m_image.height()));
    // RGB32 has no alpha: each row counts as full, the picture as opaque and never as a shadow.
    const bool hasAlpha = m_image.format() != QImage::Format_RGB32;
    bool opaque = true;
    bool shadow = hasAlpha;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(m_image.constScanLine(y));
        MeshRowSpan &span = (*rows)[std::size_t(y)];
        if (!hasAlpha) {
            span = {0, m_image.width()};
            continue;
        }
        // Trims clear pixels from both ends; end is exclusive. Alphas 0, 0, 255, 128, 0 give {2,
        // 4}, and a wholly clear row of five gives the empty span {5, 5}. Holes inside a row stay
        // in its span.
        int first = 0, end = m_image.width();
        while (first < end && (line[first] >> 24) == 0)
            ++first;
        while (end > first && (line[end - 1] >> 24) == 0)
            --end;
        span = {first, end};
        if (opaque)
            opaque = std::all_of(line, line + m_image.width(), [](quint32 pixel) { return (pixel >> 24) == 0xFF; });
        // A shadow has no colour in any pixel, only alpha. One coloured pixel settles it, and
        // later rows skip the test.
        if (shadow)
            shadow = std::all_of(line, line + m_image.width(), [](quint32 pixel) { return (pixel & 0xFFFFFF) == 0; });
    }
    m_opaque = opaque;
    m_shadow = shadow;
    m_rows = std::move(rows);
}

// Adds a clear border on each side: 100 by 50 with margin 2 becomes 104 by 54. As textures repeat,
// smooth filtering at a bare edge would blend in the opposite edge. Source rectangles for the
// framed picture must be shifted by the margin.
QImage MeshTexture::padded(const QImage &picture, int margin)
{
    QImage framed(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(margin, margin), picture);
    return framed;
}

const MeshRowSpan *MeshTexture::rows() const
{
    return m_rows ? m_rows->data() : nullptr;
}

// Triangle indices stay relative to the piece's own vertices, as draw gives each piece just its
// part of the list. Positions in the lists are stored instead of pointers, since growing vectors
// move their contents. Input turned away leaves the piece count unchanged, which the callers below
// test.
void TexturedMeshBatch::add(const MeshTexture &texture, std::span<const MeshVertex> vertices,
                            std::span<const TexturedMesh::Triangle> triangles)
{
    if (texture.isNull() || vertices.empty() || triangles.empty())
        return;
    Piece piece;
    piece.texture = texture;
    piece.firstVertex = m_vertices.size();
    piece.vertexCount = vertices.size();
    piece.firstTriangle = m_triangles.size();
    piece.triangleCount = triangles.size();
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_triangles.insert(m_triangles.end(), triangles.begin(), triangles.end());
    m_pieces.push_back(std::move(piece));
}

void TexturedMeshBatch::addPicture(const MeshTexture &texture, const QRectF &source, const QRectF &target,
                                   const QTransform &transform, double opacity, QRgb fogColour, double fog)
{
    // Written as a negation so that a NaN opacity is turned away too.
    if (!(opacity > 0) || source.isEmpty() || target.isEmpty())
        return;
    // Opacity travels as the alpha of white corners: 0.5 becomes 128, while 0.001 rounds to 0 and
    // adds nothing.
    const QRgb colour = qRgba(255, 255, 255, int(std::lround(std::min(opacity, 1.0) * 255)));
    if (qAlpha(colour) == 0)
        return;
    const MeshVertex corners[4] = {
        {transform.map(target.topLeft()), source.topLeft(), colour},
        {transform.map(target.topRight()), source.topRight(), colour},
        {transform.map(target.bottomRight()), source.bottomRight(), colour},
        {transform.map(target.bottomLeft()), source.bottomLeft(), colour},
    };
    // Both halves share the diagonal from corner 0 to corner 2. The first uses the top left, top
    // right and bottom right, the order addCrossFade relies on.
    static constexpr TexturedMesh::Triangle halves[2] = {{0, 1, 2}, {0, 2, 3}};
    const std::size_t pieces = m_pieces.size();
    add(texture, corners, halves);
    // The count shows whether add took the piece; without this test the fog would land on an
    // earlier one. Fog runs from 0 to 256, so 0.25 is stored as 64.
    if (m_pieces.size() > pieces && fog > 0) {
        m_pieces.back().fogColour = fogColour;
        m_pieces.back().fog = int(std::lround(std::min(fog, 1.0) * 256));
    }
}

void TexturedMeshBatch::addCrossFade(const MeshTexture &texture, const QRectF &from, const QRectF &to, double share,
                                     const QRectF &target, const QTransform &transform, double opacity)
{
    const std::size_t pieces = m_pieces.size();
    addPicture(texture, from, target, transform, opacity);
    const int fade = int(std::lround(std::clamp(share, 0.0, 1.0) * 256));
    if (m_pieces.size() == pieces || fade == 0)
        return;
    // Three points are enough, because the fourth corner of a rectangle follows from them. The
    // share has the same scale as fog: 0.5 is 128, and 256 is all of the second picture part.
    Piece &piece = m_pieces.back();
    piece.fadeTexture[0] = to.topLeft();
    piece.fadeTexture[1] = to.topRight();
    piece.fadeTexture[2] = to.bottomRight();
    piece.fade = fade;
}

// The core is in device pixels, as draw compares it with mapped positions. Pieces are only
// appended, so m_covers stays in ascending order, which the binary search in draw needs.
void TexturedMeshBatch::coverLast(const QRect &core)
{
    if (!m_pieces.empty() && !core.isEmpty()) {
        m_pieces.back().core = core;
        m_covers.push_back(m_pieces.size() - 1);
    }
}

void TexturedMeshBatch::draw(QPainter &painter, std::span<const QRect> hidden)
{
    if (m_pieces.empty())
        return;
    // Each piece is handed the cores of the pieces after it that reach its pixels, and the rectangles given.
    m_hidden.clear();
    m_hiddenEnds.clear();
    const QTransform toDevice = painter.combinedTransform();
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        m_hidden.insert(m_hidden.end(), hidden.begin(), hidden.end());
        // Finds the first cover added after piece p. With covers 2 and 5, piece 2 gets only 5, so
        // a piece is never cut by its own core.
        const auto later = std::upper_bound(m_covers.begin(), m_covers.end(), p);
        if (later != m_covers.end()) {
            const Piece &piece = m_pieces[p];
            double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
            for (std::size_t i = 0; i < piece.vertexCount; ++i) {
                const QPointF at = toDevice.map(m_vertices[piece.firstVertex + i].position);
                left = std::min(left, at.x());
                top = std::min(top, at.y());
                right = std::max(right, at.x());
                bottom = std::max(bottom, at.y());
            }
            // The pixels whose centres the piece may reach (any not finite: none cut).
            if (left <= right && top <= bottom && std::isfinite(left + top + right + bottom)) {
                // Pixel x has its centre at x + 0.5, hence the shift by half; rounding goes
                // outward. Positions from 10.2 to 20.2 give pixels 9 to 20, both included.
                const QRect reach(QPoint(int(std::floor(left - 0.5)), int(std::floor(top - 0.5))),
                                  QPoint(int(std::ceil(right - 0.5)), int(std::ceil(bottom - 0.5))));
                // A core that hides only a sliver of the piece costs its rows more in cut spans than it saves.
                for (auto cover = later; cover != m_covers.end(); ++cover) {
                    const QRect &core = m_pieces[*cover].core;
                    const QRect cut = core & reach;
                    // An overlap of 30 by 10 passes, one of 30 by 6 does not. The whole core is
                    // passed on, not just the overlap.
                    if (cut.width() >= minimumCut.width() && cut.height() >= minimumCut.height())
                        m_hidden.push_back(core);
                }
            }
        }
        // Recorded for every piece, even one with nothing hidden, so that index and piece match.
        // Ends of 1, 3, 3 mean piece 1 owns entries 1 and 2, and piece 2 owns none.
        m_hiddenEnds.push_back(m_hidden.size());
    }
    std::vector<MeshPiece> &pieces = m_drawn;
    pieces.clear();
    // These spans point into the batch's lists, which must not change until drawMeshPieces
    // returns.
    const std::span<const MeshVertex> vertices(m_vertices);
    const std::span<const TexturedMesh::Triangle> triangles(m_triangles);
    for (const Piece &piece : m_pieces) {
        const QImage &image = piece.texture.image();
        MeshPiece drawn;
        drawn.picture.bits = image.constBits();
        drawn.picture.stride = image.bytesPerLine();
        drawn.picture.width = image.width();
        drawn.picture.height = image.height();
        drawn.picture.opaque = piece.texture.isOpaque();
        drawn.picture.shadowOnly = piece.texture.isShadow();
        drawn.picture.rows = piece.texture.rows();
        drawn.vertices = vertices.subspan(piece.firstVertex, piece.vertexCount);
        drawn.triangles = triangles.subspan(piece.firstTriangle, piece.triangleCount);
        drawn.fog = {piece.fogColour, piece.fog};
        drawn.crossFade = {{piece.fadeTexture[0], piece.fadeTexture[1], piece.fadeTexture[2]}, piece.fade};
        // pieces.size() is the index of the present piece, since it is pushed only at the end of
        // the loop.
        const std::size_t hiddenFirst = pieces.empty() ? 0 : m_hiddenEnds[pieces.size() - 1];
        drawn.hidden = std::span<const QRect>(m_hidden).subspan(hiddenFirst, m_hiddenEnds[pieces.size()] - hiddenFirst);
        pieces.push_back(drawn);
    }
    drawMeshPieces(painter, pieces);
    // Must follow the drawing: the pieces being cleared hold the images whose pixels were handed
    // over.
    clear();
}

// The vectors keep their capacity, so a batch filled again each frame seldom allocates. The hidden
// lists are emptied at the start of draw instead.
void TexturedMeshBatch::clear()
{
    m_pieces.clear();
    m_vertices.clear();
    m_triangles.clear();
    m_covers.clear();
}

} // namespace velkor
