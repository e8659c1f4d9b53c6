#include "scene_kit/textured_mesh.h"

#include "scene_kit/mesh_reference.h"

#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace velkor;
using velkor::test::largestDifference;
using velkor::test::opaquePicture;
using velkor::test::referenceDraw;
using velkor::test::speckledPicture;

namespace {

// A picture whose every pixel is its own colour, so a misplaced texel shows.
QImage numberedPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x + y) % 256));
    return picture;
}

// A grid of `cells` × `cells` over `size`, each cell two triangles, texture points at the positions, with the
// inner vertices moved sideways by `shift`.
void grid(QSize size, int cells, double shift, std::vector<MeshVertex> &vertices,
          std::vector<TexturedMesh::Triangle> &triangles)
{
    const int n = cells + 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const QPointF texture(size.width() * double(j) / cells, size.height() * double(i) / cells);
            const bool inner = i > 0 && i < cells && j > 0 && j < cells;
            vertices.push_back({texture + QPointF(inner ? shift : 0, 0), texture});
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int a = i * n + j;
            triangles.push_back({a, a + 1, a + n});
            triangles.push_back({a + 1, a + n + 1, a + n});
        }
}

} // namespace

TEST(TexturedMesh, triangleMapTakesEachTexturePointOntoItsPosition)
{
    const struct {
        const char *name;
        MeshVertex a, b, c;
    } cases[] = {
        {"identity", {{0, 0}, {0, 0}}, {{10, 0}, {10, 0}}, {{0, 10}, {0, 10}}},
        {"shifted and sheared", {{5, 3}, {0, 0}}, {{17, 4}, {10, 0}}, {{6.5, 14}, {0, 10}}},
        {"scaled from a picture", {{0, 0}, {100, 50}}, {{40, 0}, {300, 50}}, {{40, 30}, {300, 200}}},
        {"mirrored", {{10, 0}, {0, 0}}, {{0, 0}, {10, 0}}, {{10, 10}, {0, 10}}},
    };
    for (const auto &c : cases) {
        const QTransform map = TexturedMesh::triangleMap(c.a, c.b, c.c);
        for (const MeshVertex *v : {&c.a, &c.b, &c.c}) {
            const QPointF p = map.map(v->texture);
            EXPECT_NEAR(p.x(), v->position.x(), 1e-9) << c.name;
            EXPECT_NEAR(p.y(), v->position.y(), 1e-9) << c.name;
        }
    }
    const MeshVertex a{{0, 0}, {0, 0}}, b{{5, 5}, {5, 5}}, c{{10, 10}, {10, 10}};
    EXPECT_TRUE(TexturedMesh::triangleMap(a, b, c).isIdentity()) << "texture points in one line";
}

// Triangles that share edges tile exactly: an unmoved mesh reproduces the picture pixel for pixel, and a mesh
// whose inner vertices move leaves no pixel of the ground showing between its triangles.
TEST(TexturedMesh, trianglesJoinWithoutSeams)
{
    const QSize size(120, 90);
    const QImage picture = numberedPicture(size);
    for (double shift : {0.0, 1.7}) {
        std::vector<MeshVertex> vertices;
        std::vector<TexturedMesh::Triangle> triangles;
        grid(size, 6, shift, vertices, triangles);
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(QColor(255, 0, 255, 255));
        {
            QPainter painter(&canvas);
            TexturedMesh::draw(painter, picture, vertices, triangles);
        }
        int ground = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ground += canvas.pixel(x, y) == qRgb(255, 0, 255);
        EXPECT_EQ(ground, 0) << shift;
        if (shift == 0)
            EXPECT_EQ(canvas.convertToFormat(picture.format()), picture);
    }
}

TEST(TexturedMesh, coverFitTakesTheCentredPartWithTheScenesAspect)
{
    EXPECT_EQ(TexturedMesh::coverSource(QSize(1920, 1080), QSizeF(960, 540)), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(TexturedMesh::coverSource(QSize(2000, 1000), QSizeF(500, 500)), QRectF(500, 0, 1000, 1000));
    EXPECT_EQ(TexturedMesh::coverSource(QSize(1000, 1000), QSizeF(1000, 500)), QRectF(0, 250, 1000, 500));
    EXPECT_TRUE(TexturedMesh::coverFitted(QImage(), QSize(10, 10)).isNull());
    EXPECT_EQ(TexturedMesh::coverFitted(numberedPicture(QSize(40, 20)), QSize(30, 30)).size(), QSize(30, 30));
}

namespace {

// A ground-like strip: rows narrowing towards a horizon, texture points far past the picture (so it repeats,
// also below zero), a colour fading row by row and transparent outer columns.
void groundStrip(std::vector<MeshVertex> &vertices, std::vector<TexturedMesh::Triangle> &triangles)
{
    const int rows = 5, columns = 4;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const double depth = 1.0 + i;
            const double m = 2.0 * j / (columns - 1) - 1;
            const QPointF position(48 + m * 60 / depth, 8 + 52 / depth);
            const QPointF texture(m * 37.3 - 11, 120.5 - 9.7 * depth);
            const int fade = 40 * i;
            const int alpha = (j == 0 || j == columns - 1) ? 0 : 255;
            vertices.push_back({position, texture, qRgba(255 - fade, 230 - fade / 2, 200, alpha)});
        }
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j + 1 < columns; ++j) {
            const int k = i * columns + j;
            triangles.push_back({k, k + 1, k + columns});
            triangles.push_back({k + 1, k + columns + 1, k + columns});
        }
}

} // namespace

// Vertex colours multiply the repeating texture, with alpha: the routine matches a plain per-pixel model of it,
// for translucent and opaque pictures (an opaque one under an even colour is stored without blending), for sides
// that wrap by a mask (powers of two) or by a comparison, and for the strip mirrored, whose rows walk the texture
// backwards from wherever they start in it.
TEST(TexturedMesh, colouredMeshMatchesTheReferenceImage)
{
    const struct {
        const char *name;
        QImage picture;
    } cases[] = {
        {"translucent", speckledPicture(QSize(13, 9))},
        {"translucent, powers of two", speckledPicture(QSize(16, 8))},
        {"opaque", opaquePicture(QSize(13, 9))},
        {"opaque, powers of two", opaquePicture(QSize(32, 16))},
        {"one texel", opaquePicture(QSize(1, 1))},
    };
    std::vector<MeshVertex> strip;
    std::vector<TexturedMesh::Triangle> triangles;
    groundStrip(strip, triangles);
    std::vector<MeshVertex> mirrored = strip;
    for (MeshVertex &vertex : mirrored)
        vertex.texture.rx() = -vertex.texture.x();
    for (const auto &c : cases) {
        for (const auto *mesh : {&strip, &mirrored}) {
            const std::vector<MeshVertex> &vertices = *mesh;
            const std::string name = std::string(c.name) + (mesh == &mirrored ? ", mirrored" : "");
            QImage drawn(96, 64, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(QColor(30, 60, 90));
            QImage expected = drawn;
            {
                QPainter painter(&drawn);
                TexturedMesh::draw(painter, c.picture, vertices, triangles);
            }
            referenceDraw(expected, c.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), vertices,
                          triangles);
            // The routine works in 8-bit steps and rounds down where the model rounds to nearest: a few levels apart
            // at most. A misplaced texel or a lost colour shows as tens of levels.
            EXPECT_LE(largestDifference(drawn, expected), 8) << name;
            int marked = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    marked += drawn.pixel(x, y) != qRgb(30, 60, 90);
            EXPECT_GT(marked, 1500) << name << ": the strip covers most of the lower canvas";
        }
    }
}

// A mesh over a large part of the screen is shared out between threads by stripes of rows: it draws the same pixels
// as when it is drawn piece by piece through small clips (one thread each), with no row lost or laid twice.
TEST(TexturedMesh, aLargeMeshDrawsTheSameOnTwoThreadsAsPieceByPiece)
{
    std::vector<MeshVertex> vertices;
    std::vector<TexturedMesh::Triangle> triangles;
    groundStrip(vertices, triangles);
    for (MeshVertex &vertex : vertices)
        vertex.position *= 12; // some 500 rows of 1152 pixels
    const QImage picture = speckledPicture(QSize(16, 16));
    const QSize size(1152, 768);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(QColor(30, 60, 90));
    QImage pieces = whole;
    {
        QPainter painter(&whole);
        TexturedMesh::draw(painter, picture, vertices, triangles);
    }
    for (int top = 0; top < size.height(); top += 128) {
        QPainter painter(&pieces);
        painter.setClipRect(QRect(0, top, size.width(), 128));
        TexturedMesh::draw(painter, picture, vertices, triangles);
    }
    EXPECT_EQ(whole, pieces);
    // Under a half-transparent painter the mesh goes through a layer of its own, shared out the same way.
    QImage faded(size, QImage::Format_ARGB32_Premultiplied);
    faded.fill(QColor(30, 60, 90));
    QImage fadedPieces = faded;
    {
        QPainter painter(&faded);
        painter.setOpacity(0.5);
        TexturedMesh::draw(painter, picture, vertices, triangles);
    }
    for (int top = 0; top < size.height(); top += 128) {
        QPainter painter(&fadedPieces);
        painter.setOpacity(0.5);
        painter.setClipRect(QRect(0, top, size.width(), 128));
        TexturedMesh::draw(painter, picture, vertices, triangles);
    }
    EXPECT_EQ(faded, fadedPieces);
    EXPECT_NE(faded, whole);
}

// Each stripe of a large mesh passes over the triangles that cannot reach its rows: thin bands whose top and
// bottom edges fall just above, on and just below pixel centres, wherever the stripes' edges lie, lose no row and
// lay none twice against the same bands drawn one at a time (each small enough for one thread).
TEST(TexturedMesh, thinBandsOverStripeEdgesDrawAsWhenDrawnOneByOne)
{
    const QSize size(1152, 768);
    const QImage picture = speckledPicture(QSize(16, 16));
    std::vector<MeshVertex> vertices;
    std::vector<TexturedMesh::Triangle> triangles;
    const double offsets[] = {0.49, 0.5, 0.51, 0.0};
    int band = 0;
    for (double top = 0; top < size.height(); top += 1.7, ++band) {
        const double y0 = std::floor(top) + offsets[band % 4];
        const double y1 = y0 + (band % 3 == 0 ? 1.0 : 1.5);
        const QRgb colour = qRgba(255, 200 - band % 100, 100 + band % 120, 140); // translucent: a row laid twice shows
        const int first = int(vertices.size());
        for (const QPointF corner : {QPointF(0, y0), QPointF(size.width(), y0), QPointF(size.width(), y1),
                                     QPointF(0, y1)})
            vertices.push_back({corner, corner, colour});
        triangles.push_back({first, first + 1, first + 2});
        triangles.push_back({first, first + 2, first + 3});
    }
    QImage together(size, QImage::Format_ARGB32_Premultiplied);
    together.fill(QColor(30, 60, 90));
    QImage oneByOne = together;
    {
        QPainter painter(&together);
        TexturedMesh::draw(painter, picture, vertices, triangles);
    }
    {
        QPainter painter(&oneByOne);
        for (std::size_t i = 0; i < triangles.size(); ++i)
            TexturedMesh::draw(painter, picture, vertices, std::span(triangles).subspan(i, 1));
    }
    EXPECT_EQ(together, oneByOne);
    int untouched = 0;
    for (int y = 0; y < size.height(); ++y)
        untouched += together.pixel(size.width() / 2, y) == qRgb(30, 60, 90);
    EXPECT_LT(untouched, size.height() / 3) << "the bands cover most rows";
}

// A coloured mesh of slanted triangles that tile the canvas lays every pixel exactly once: where an edge starts or
// ends at a vertex between rows, on a pixel centre or a hair either side of one, no row of a triangle is lost or laid
// by its neighbour too. Laid translucent over a plain ground, a gap shows the ground and an overlap a darker pixel.
TEST(TexturedMesh, slantedTrianglesThatTileTheCanvasLayEachPixelOnce)
{
    const QSize size(960, 540); // large enough to be shared by threads, so stripe edges cut triangles too
    const int cellsAcross = 40, cellsDown = 22;
    const double cellWidth = double(size.width()) / cellsAcross, cellHeight = double(size.height()) / cellsDown;
    // Where an inner vertex lands within its pixel row and column.
    const double within[] = {0.5, 0.0, 0.5 + 1e-9, 0.5 - 1e-9, 0.3, 0.75};
    const QRgb colour = qRgba(255, 255, 255, 128);
    std::vector<MeshVertex> vertices;
    unsigned seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int i = 0; i <= cellsDown; ++i)
        for (int j = 0; j <= cellsAcross; ++j) {
            QPointF at(j * cellWidth, i * cellHeight);
            if (i > 0 && i < cellsDown && j > 0 && j < cellsAcross) {
                at.rx() = std::floor(at.x() + int(next() % 13) - 6) + within[next() % 6];
                at.ry() = std::floor(at.y() + int(next() % 13) - 6) + within[next() % 6];
            }
            vertices.push_back({at, QPointF(0, 0), colour});
        }
    std::vector<TexturedMesh::Triangle> triangles;
    const int n = cellsAcross + 1;
    for (int i = 0; i < cellsDown; ++i)
        for (int j = 0; j < cellsAcross; ++j) {
            const int a = i * n + j, b = a + 1, c = a + n, d = a + n + 1;
            if ((i + j) % 2 == 0) {
                triangles.push_back({a, b, d});
                triangles.push_back({a, d, c});
            } else {
                triangles.push_back({a, b, c});
                triangles.push_back({b, d, c});
            }
        }
    QImage white(1, 1, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(0, 0, 255));
    {
        QPainter painter(&canvas);
        TexturedMesh::draw(painter, white, vertices, triangles);
    }
    // The colour laid once, as one rectangle over the whole canvas lays it.
    QImage once(size, QImage::Format_ARGB32_Premultiplied);
    once.fill(QColor(0, 0, 255));
    {
        const std::vector<MeshVertex> whole = {{{0, 0}, {0, 0}, colour},
                                               {{double(size.width()), 0}, {0, 0}, colour},
                                               {{double(size.width()), double(size.height())}, {0, 0}, colour},
                                               {{0, double(size.height())}, {0, 0}, colour}};
        const std::vector<TexturedMesh::Triangle> halves = {{0, 1, 2}, {0, 2, 3}};
        QPainter painter(&once);
        TexturedMesh::draw(painter, white, whole, halves);
    }
    const QRgb laidOnce = once.pixel(size.width() / 2, size.height() / 2);
    ASSERT_NE(laidOnce, qRgb(0, 0, 255));
    int gaps = 0, overlaps = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            gaps += pixel == qRgb(0, 0, 255);
            overlaps += pixel != laidOnce && pixel != qRgb(0, 0, 255);
        }
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(overlaps, 0);
}

// The coloured road draws through the painter like the plain one: under its transform, inside its clip, and a
// barely tinted mesh looks like the untinted one, repeats included.
TEST(TexturedMesh, colouredMeshFollowsThePainterAndAgreesWithThePlainRoad)
{
    std::vector<MeshVertex> vertices;
    std::vector<TexturedMesh::Triangle> triangles;
    groundStrip(vertices, triangles);
    for (MeshVertex &vertex : vertices)
        vertex.colour = 0xFFFFFFFE;
    const QImage picture = numberedPicture(QSize(11, 7));
    const auto render = [&](const std::vector<MeshVertex> &mesh, QPoint shift, QRect clip) {
        QImage canvas(120, 90, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        if (!clip.isEmpty())
            painter.setClipRect(clip);
        painter.translate(shift);
        TexturedMesh::draw(painter, picture, mesh, triangles);
        return canvas;
    };
    const QImage tinted = render(vertices, {}, {});
    std::vector<MeshVertex> plain = vertices;
    for (MeshVertex &vertex : plain)
        vertex.colour = 0xFFFFFFFF;
    const QImage untinted = render(plain, {}, {});
    int differing = 0;
    for (int y = 0; y < tinted.height(); ++y)
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb a = tinted.pixel(x, y), b = untinted.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                         || std::abs(qBlue(a) - qBlue(b)) > 3;
        }
    // Only pixels on the mesh's outer edge may fall differently (the plain fill rounds its own way there).
    EXPECT_LT(differing, 60);

    // A scaling painter takes the road through a layer of its own; the pixels are the same.
    std::vector<MeshVertex> halved = vertices;
    for (MeshVertex &vertex : halved)
        vertex.position /= 2;
    QImage scaled(120, 90, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::black);
    {
        QPainter painter(&scaled);
        painter.scale(2, 2);
        TexturedMesh::draw(painter, picture, halved, triangles);
    }
    EXPECT_EQ(scaled, tinted);

    const QImage moved = render(vertices, QPoint(17, 9), QRect(30, 20, 50, 40));
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x) {
            const bool inClip = QRect(30, 20, 50, 40).contains(x, y);
            const QRgb expected = inClip ? tinted.pixel(x - 17, y - 9) : qRgb(0, 0, 0);
            ASSERT_EQ(moved.pixel(x, y), expected) << x << "," << y;
        }
}

// What the routine keeps about a picture between draws (its premultiplied copy, whether it is opaque) follows the
// picture: one changed since, or several drawn in turn, is drawn as it is now.
TEST(TexturedMesh, aPictureChangedBetweenDrawsIsDrawnAsItIsNow)
{
    const std::vector<MeshVertex> vertices = {{{0, 0}, {0, 0}, 0xFFFFFFFE},
                                              {{20, 0}, {20, 0}, 0xFFFFFFFE},
                                              {{0, 20}, {0, 20}, 0xFFFFFFFE},
                                              {{20, 20}, {20, 20}, 0xFFFFFFFE}};
    const std::vector<TexturedMesh::Triangle> triangles = {{0, 1, 2}, {1, 3, 2}};
    const auto drawn = [&](const QImage &picture) {
        QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        TexturedMesh::draw(painter, picture, vertices, triangles);
        painter.end();
        return canvas.pixel(10, 10);
    };
    QImage first(8, 8, QImage::Format_ARGB32); // not premultiplied: converted for drawing
    first.fill(qRgba(250, 0, 0, 255));
    QImage second(8, 8, QImage::Format_ARGB32_Premultiplied);
    second.fill(qRgba(0, 0, 250, 255));
    // The corners' colour takes a level off at most.
    const auto near = [](QRgb pixel, QRgb expected) {
        return std::abs(qRed(pixel) - qRed(expected)) <= 1 && std::abs(qGreen(pixel) - qGreen(expected)) <= 1
               && std::abs(qBlue(pixel) - qBlue(expected)) <= 1 && qAlpha(pixel) == 255;
    };
    EXPECT_TRUE(near(drawn(first), qRgb(250, 0, 0)));
    EXPECT_TRUE(near(drawn(second), qRgb(0, 0, 250)));
    EXPECT_TRUE(near(drawn(first), qRgb(250, 0, 0)));
    first.fill(qRgba(0, 250, 0, 255));
    EXPECT_TRUE(near(drawn(first), qRgb(0, 250, 0)));
    // Now clear: nothing is laid over the white canvas, as if the picture were still opaque.
    second.fill(Qt::transparent);
    EXPECT_EQ(drawn(second), qRgb(255, 255, 255));
    first.fill(qRgba(0, 250, 0, 0));
    EXPECT_EQ(drawn(first), qRgb(255, 255, 255));
}

namespace {

// The pixels of `drawn` inside `area` that differ from `whole`, and those outside it that differ from `ground`.
int differencesFromClip(const QImage &drawn, const QImage &whole, const QRegion &area, const QImage &ground)
{
    int wrong = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            wrong += drawn.pixel(x, y) != (area.contains(QPoint(x, y)) ? whole : ground).pixel(x, y);
    return wrong;
}

} // namespace

// At any device pixel ratio a mesh with corner colours lands where the same mesh without them does: on the device
// pixels its logical positions scale to, the same pixels as drawn at ratio 1 under a painter scaled alike, straight
// into the picture or through a layer (a half-transparent painter), and inside a clip given in logical coordinates.
TEST(TexturedMesh, aColouredMeshLandsWhereAPlainOneDoesAtEveryPixelRatio)
{
    const QImage picture = opaquePicture(QSize(16, 16));
    const QRectF quad(20, 30, 80, 60);
    const auto mesh = [&](QRgb colour) {
        return std::vector<MeshVertex>{{quad.topLeft(), {0, 0}, colour},
                                       {quad.topRight(), {40, 0}, colour},
                                       {quad.bottomRight(), {40, 30}, colour},
                                       {quad.bottomLeft(), {0, 30}, colour}};
    };
    const std::vector<TexturedMesh::Triangle> triangles = {{0, 1, 2}, {0, 2, 3}};
    const QRgb ground = qRgb(255, 0, 255);
    const QSize logical(160, 120);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        const QSize pixels = (QSizeF(logical) * ratio).toSize();
        const auto render = [&](QRgb colour, double painterRatio, double opacity, QRectF clip) {
            QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(painterRatio);
            canvas.fill(ground);
            QPainter painter(&canvas);
            painter.scale(ratio / painterRatio, ratio / painterRatio);
            painter.setOpacity(opacity);
            if (!clip.isEmpty())
                painter.setClipRect(clip);
            TexturedMesh::draw(painter, picture, mesh(colour), triangles);
            painter.end();
            canvas.setDevicePixelRatio(1);
            return canvas;
        };
        const QImage tinted = render(0xFFFFFFFE, ratio, 1, {});
        const QImage plain = render(0xFFFFFFFF, ratio, 1, {});
        const QRect device(QPoint(int(20 * ratio), int(30 * ratio)), QPoint(int(100 * ratio) - 1, int(90 * ratio) - 1));
        int misplaced = 0, differing = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = tinted.pixel(x, y), b = plain.pixel(x, y);
                misplaced += (a != ground) != device.contains(x, y);
                differing += std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                             || std::abs(qBlue(a) - qBlue(b)) > 3;
            }
        EXPECT_EQ(misplaced, 0) << "ratio " << ratio;
        EXPECT_LT(differing, 2 * (device.width() + device.height())) << "ratio " << ratio << ": only the edges";
        const QRegion everywhere(QRect(QPoint(0, 0), pixels));
        EXPECT_EQ(differencesFromClip(tinted, render(0xFFFFFFFE, 1, 1, {}), everywhere, {}), 0) << "ratio " << ratio;
        EXPECT_EQ(differencesFromClip(render(0x80FFFFFE, ratio, 0.5, {}), render(0x80FFFFFE, 1, 0.5, {}), everywhere, {}),
                  0)
            << "ratio " << ratio << ", through a layer";

        const QRectF clip(50.5, 41, 70, 30);
        const QImage clipped = render(0xFFFFFFFE, ratio, 1, clip);
        const QRect inside(QPoint(int(std::round(clip.left() * ratio)), int(std::round(clip.top() * ratio))),
                           QPoint(int(std::round(clip.right() * ratio)) - 1, int(std::round(clip.bottom() * ratio)) - 1));
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                ASSERT_EQ(clipped.pixel(x, y), inside.contains(x, y) ? tinted.pixel(x, y) : ground)
                    << "ratio " << ratio << " at " << x << "," << y;
    }
}

// What a mesh lays inside a clip is what it lays there without one, to the bit: a clip that starts mid-row or
// mid-span, one of several rectangles, and a painter moved so that the clip cuts the spans elsewhere. A walk along
// a span that started at the clip's edge would land a sixteenth of a texel apart here and there; a colour that
// changes along a long span but not along its clipped part would be taken as even.
TEST(TexturedMesh, pixelsInsideAClipAreThosePaintedWithoutIt)
{
    std::vector<MeshVertex> varied;
    std::vector<TexturedMesh::Triangle> triangles;
    groundStrip(varied, triangles);
    for (MeshVertex &vertex : varied)
        vertex.position = QPointF(vertex.position.x() * 12 - 17.3, vertex.position.y() * 5 + 0.37);
    std::vector<MeshVertex> even = varied;
    for (MeshVertex &vertex : even)
        vertex.colour = qRgba(200, 180, 150, 255);
    const QSize size(1120, 320);
    const struct {
        const char *name;
        QRegion clip;
    } clips[] = {
        {"mid-row", QRegion(673, 40, 300, 200)},
        {"one column", QRegion(501, 0, 1, 320)},
        {"several rectangles", QRegion(3, 60, 200, 50) + QRegion(400, 100, 333, 80) + QRegion(777, 20, 301, 290)},
    };
    const struct {
        const char *name;
        QImage picture;
        const std::vector<MeshVertex> *mesh;
    } cases[] = {
        {"translucent, colours along the rows", speckledPicture(QSize(13, 9)), &varied},
        {"opaque, powers of two, one colour", opaquePicture(QSize(32, 16)), &even},
        {"opaque, one colour", opaquePicture(QSize(37, 23)), &even},
        {"translucent, powers of two, colours along the rows", speckledPicture(QSize(16, 16)), &varied},
    };
    QImage ground(size, QImage::Format_ARGB32_Premultiplied);
    ground.fill(QColor(30, 60, 90));
    for (const auto &c : cases) {
        for (const QPoint shift : {QPoint(0, 0), QPoint(-131, 7)}) {
            const auto render = [&](const QRegion &clip) {
                QImage canvas = ground;
                QPainter painter(&canvas);
                if (!clip.isEmpty())
                    painter.setClipRegion(clip);
                painter.translate(shift);
                TexturedMesh::draw(painter, c.picture, *c.mesh, triangles);
                return canvas;
            };
            const QImage whole = render({});
            for (const auto &clip : clips)
                EXPECT_EQ(differencesFromClip(render(clip.clip), whole, clip.clip, ground), 0)
                    << c.name << ", " << clip.name << ", moved by " << shift.x();
        }
    }
}
