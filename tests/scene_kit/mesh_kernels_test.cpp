#include "scene_kit/mesh_raster.h"
#include "scene_kit/textured_mesh_batch.h"

#include "scene_kit/mesh_reference.h"
#include "support/cpu_path_test.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

using namespace velkor;
using velkor::test::opaquePicture;
using velkor::test::speckledPicture;

namespace {

// A ground of every colour and alpha, so that a pixel blended differently or laid where it should be skipped shows.
QImage groundPicture(QSize size)
{
    QImage ground(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ground.setPixel(x, y, qPremultiply(qRgba((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256,
                                                     (x * 3 + y * 5) % 256)));
    return ground;
}

// Translucent texels with clear ends of a width that changes from row to row and clear texels inside, so that
// runs of a span come out wholly clear, wholly opaque and mixed.
QImage treePicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const int margin = 1 + (y * 5) % 6;
        for (int x = 0; x < size.width(); ++x) {
            const bool clear = x < margin || x >= size.width() - margin || (x * 5 + y * 3) % 13 == 0;
            const int alpha = (x / 3 + y) % 3 == 0 ? 255 : 120 + (x * 11 + y * 7) % 136;
            picture.setPixel(x, y, clear ? 0u : qPremultiply(qRgba((x * 29) % 256, (y * 17) % 256, 90, alpha)));
        }
    }
    return picture;
}

// A soft shadow: black at an alpha that falls off from the middle, in rings.
QImage ringedShadowPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double dx = (x + 0.5) / size.width() - 0.5, dy = (y + 0.5) / size.height() - 0.5;
            const double fall = 1 - 4 * (dx * dx + dy * dy);
            picture.setPixel(x, y, qRgba(0, 0, 0, std::max(0, int(255 * fall * (0.7 + 0.3 * std::sin(9 * fall))))));
        }
    return picture;
}

// A floor of level texture rows: rows of vertices at one texture v each, narrowing towards a horizon so that the
// near rows are magnified and the far ones shrunk, with the texture running `across` texels per row (negative:
// mirrored), under `colour` at the near rows and `farColour` at the far ones; `edgeAlpha`, when given, is the alpha
// at both outer columns, so that the colour changes along every row.
void floorMesh(QSizeF size, double across, QRgb colour, QRgb farColour, std::vector<MeshVertex> &vertices,
               std::vector<TexturedMesh::Triangle> &triangles, int edgeAlpha = -1)
{
    const int rows = 9, columns = 5;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const double depth = 1.0 + 0.6 * i;
            const double m = 2.0 * j / (columns - 1) - 1;
            const QPointF position(size.width() / 2 + m * 1.3 * size.width() / depth,
                                   size.height() * (0.25 + 0.75 / depth) + 0.37);
            const QPointF texture(m * across / 2 + 3.3, 57.7 - 11.3 * depth);
            QRgb here = i < rows / 2 ? colour : farColour;
            if (edgeAlpha >= 0 && (j == 0 || j == columns - 1))
                here = qRgba(qRed(here), qGreen(here), qBlue(here), edgeAlpha);
            vertices.push_back({position, texture, here});
        }
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j + 1 < columns; ++j) {
            const int k = i * columns + j;
            triangles.push_back({k, k + 1, k + columns});
            triangles.push_back({k + 1, k + columns + 1, k + columns});
        }
}

// Pictures of every width from a pixel to a few tens, so that a span ends at every place in a run of wide
// registers: magnified and shrunk, some mirrored and some leaning.
void pictureRows(TexturedMeshBatch &batch, const MeshTexture &texture, QSizeF size, double opacity, QRgb fogColour,
                 double fog)
{
    const QRectF source(0.5, 0.5, texture.image().width() - 1, texture.image().height() - 1);
    double x = 2.3, y = 1.7;
    for (int width = 1; width <= 44; ++width) {
        const double height = 6 + width % 9;
        if (x + width > size.width()) {
            x = 2.3;
            y += 13;
        }
        QTransform transform;
        if (width % 3 == 0) // mirrored
            transform = QTransform(-1, 0, 0, 1, 2 * x + width, 0);
        else if (width % 5 == 0) // leaning: texture rows no longer level
            transform = QTransform(1, 0.08, 0, 1, 0, -0.08 * x);
        batch.addPicture(texture, source, QRectF(x, y, width, height), transform, opacity, fogColour, fog);
        x += width + 0.6;
    }
}

// Walker frames cross-fading into the next, at an opacity: a second texture walk beside the first.
void addCrossFadeRows(TexturedMeshBatch &batch, const MeshTexture &texture, QSizeF size)
{
    const double cell = texture.image().width() / 2.0;
    const QRectF from(0.5, 0.5, cell - 1, texture.image().height() - 1), to = from.translated(cell, 0);
    double x = 1.6;
    for (int width = 3; x + width < size.width(); width += 7) {
        batch.addCrossFade(texture, from, to, 0.1 + 0.02 * width, QRectF(x, 4.4 + width % 5, width, 3 * width),
                           QTransform(), width % 2 ? 1.0 : 0.6);
        x += width + 1.3;
    }
}

// One way of drawing a mesh for each of the rasteriser's span loops; each draws through a batch, leaving the
// device pixels of `hidden` alone.
struct MeshCase {
    const char *name;
    std::function<void(QPainter &, QSizeF, std::span<const QRect> hidden)> paint;
};

// The pictures the cases read, made once.
struct CaseTextures {
    MeshTexture opaqueFloor{opaquePicture(QSize(64, 32))};
    MeshTexture unevenFloor{opaquePicture(QSize(45, 38))};
    MeshTexture speckledFloor{speckledPicture(QSize(40, 24))};
    MeshTexture speckledSquareFloor{speckledPicture(QSize(32, 16))};
    MeshTexture tree{MeshTexture::padded(treePicture(QSize(23, 17)))};
    MeshTexture bigTree{MeshTexture::padded(treePicture(QSize(70, 50)))};
    MeshTexture shadow{MeshTexture::padded(ringedShadowPicture(QSize(61, 9)))};
    MeshTexture walkerFrames{treePicture(QSize(34, 19))};
};

// Opaque floors stored under an even colour, translucent colours and pictures blended, fog with and without a
// colour short of white, shadows, cross-fades, and spans of every length so that each lays its last pixels apart.
std::vector<MeshCase> meshCases(const CaseTextures &t)
{
    const auto floorDrawn = [](const MeshTexture &texture, double across, QRgb colour, QRgb farColour,
                               int edgeAlpha = -1) {
        return [&texture, across, colour, farColour, edgeAlpha](QPainter &painter, QSizeF size,
                                                                std::span<const QRect> hidden) {
            std::vector<MeshVertex> vertices;
            std::vector<TexturedMesh::Triangle> triangles;
            floorMesh(size, across, colour, farColour, vertices, triangles, edgeAlpha);
            TexturedMeshBatch batch;
            batch.add(texture, vertices, triangles);
            batch.draw(painter, hidden);
        };
    };
    const auto picturesDrawn = [](const MeshTexture &texture, double opacity, QRgb fogColour = 0, double fog = 0) {
        return [&texture, opacity, fogColour, fog](QPainter &painter, QSizeF size, std::span<const QRect> hidden) {
            TexturedMeshBatch batch;
            pictureRows(batch, texture, size, opacity, fogColour, fog);
            batch.draw(painter, hidden);
        };
    };
    const auto crossFadesDrawn = [](const MeshTexture &texture) {
        return [&texture](QPainter &painter, QSizeF size, std::span<const QRect> hidden) {
            TexturedMeshBatch batch;
            addCrossFadeRows(batch, texture, size);
            batch.draw(painter, hidden);
        };
    };
    const MeshTexture &opaqueFloor = t.opaqueFloor, &unevenFloor = t.unevenFloor, &speckledFloor = t.speckledFloor;
    const MeshTexture &speckledSquareFloor = t.speckledSquareFloor, &tree = t.tree, &bigTree = t.bigTree;
    const MeshTexture &shadow = t.shadow;
    return {
        {"opaque floor, a side a power of two", floorDrawn(opaqueFloor, 70, qRgb(230, 210, 190), qRgb(230, 210, 190))},
        {"opaque floor, mirrored", floorDrawn(opaqueFloor, -70, qRgb(255, 255, 254), qRgb(120, 140, 160))},
        {"opaque floor, other sides", floorDrawn(unevenFloor, 50, qRgb(200, 220, 240), qRgb(90, 80, 70))},
        {"opaque floor, translucent", floorDrawn(unevenFloor, 50, qRgba(200, 220, 240, 170), qRgba(90, 80, 70, 60))},
        {"translucent floor, white", floorDrawn(speckledFloor, 33, qRgb(255, 255, 255), qRgba(255, 255, 255, 254))},
        {"translucent floor, coloured", floorDrawn(speckledFloor, -33, qRgba(140, 250, 90, 200), qRgb(70, 60, 50))},
        // Rows shrunk by half or more, over several repeats: read straight from the picture, or by the wide loops
        // from the whole texture row mixed once, its first texel again after its last.
        {"opaque floor shrunk, a side a power of two",
         floorDrawn(opaqueFloor, 900, qRgb(230, 210, 190), qRgb(230, 210, 190))},
        {"opaque floor shrunk, other sides", floorDrawn(unevenFloor, -700, qRgb(200, 220, 240), qRgb(90, 80, 70))},
        {"translucent floor shrunk, a side a power of two",
         floorDrawn(speckledSquareFloor, 800, qRgba(140, 250, 90, 200), qRgb(255, 255, 255))},
        {"translucent floor shrunk, other sides",
         floorDrawn(speckledFloor, -600, qRgb(255, 255, 255), qRgba(70, 60, 50, 90))},
        // A colour that changes along the rows: blended pixel by pixel.
        {"opaque floor, clear edges", floorDrawn(opaqueFloor, 50, qRgb(230, 210, 190), qRgb(120, 140, 160), 0)},
        {"translucent floor, half-clear edges, mirrored",
         floorDrawn(speckledFloor, -30, qRgba(140, 250, 90, 230), qRgb(255, 255, 255), 90)},
        {"opaque floor shrunk, clear edges", floorDrawn(opaqueFloor, 900, qRgb(255, 255, 255), qRgb(90, 80, 70), 0)},
        {"translucent floor shrunk, clear edges",
         floorDrawn(speckledFloor, -600, qRgb(200, 220, 240), qRgba(70, 60, 50, 200), 0)},
        {"pictures", picturesDrawn(tree, 1)},
        {"pictures at an opacity", picturesDrawn(tree, 0.55)},
        {"pictures in fog", picturesDrawn(tree, 1, 0xFFB2C1A5, 0.4)},
        {"pictures in fog at an opacity", picturesDrawn(bigTree, 0.7, 0xFF405060, 0.25)},
        {"large pictures shrunk", picturesDrawn(bigTree, 1)},
        {"shadows", picturesDrawn(shadow, 1)},
        {"shadows at an opacity", picturesDrawn(shadow, 0.45)},
        {"walker frames cross-fading", crossFadesDrawn(t.walkerFrames)},
    };
}

} // namespace

// The tests below run once on every path of the span loops the machine has: the plain loops (capped at scalar),
// the SSE2 ones, and the SSE2 ones with the AVX2 ones along level rows.
class MeshKernelPaths : public velkor::test::CpuPathTest {};

// Each path's loops lay the very bytes the plain loops lay, on every span the rasteriser hands them: opaque floors
// stored under an even colour, translucent colours and pictures blended, fog with and without a colour short of
// white, shadows, cross-fades, spans clipped mid-way, and spans of every length so that each lays its last pixels
// apart.
TEST_P(MeshKernelPaths, layThePlainLoopsBytes)
{
    const QSize canvas(181, 131);
    const CaseTextures textures;
    ASSERT_TRUE(textures.shadow.isShadow());
    const std::vector<MeshCase> cases = meshCases(textures);
    const QImage ground = groundPicture(canvas);
    // Whole, and through clips that cut the spans mid-way (a picture painted through a clip of one rectangle still
    // takes the spans straight into its pixels) and under a painter moved by a fraction of a pixel.
    const QRect clips[] = {QRect(QPoint(0, 0), canvas), QRect(37, 11, 101, 97), QRect(3, 0, 5, 131)};
    for (const auto &c : cases)
        for (const QRect &clip : clips)
            for (const QPointF shift : {QPointF(0, 0), QPointF(0.37, 0.61)}) {
                const auto drawn = [&] {
                    QImage image = ground;
                    QPainter painter(&image);
                    painter.setClipRect(clip);
                    painter.translate(shift);
                    c.paint(painter, QSizeF(canvas), {});
                    return image;
                };
                const QImage plain = velkor::test::onCpuPath(CpuPath::scalar, drawn);
                const QImage laid = drawn();
                EXPECT_NE(plain, ground) << c.name << ": something is drawn";
                int differing = 0;
                for (int y = 0; y < canvas.height(); ++y)
                    for (int x = 0; x < canvas.width(); ++x)
                        differing += plain.pixel(x, y) != laid.pixel(x, y);
                EXPECT_EQ(differing, 0) << c.name << " within " << clip.x() << "," << clip.y() << " "
                                        << clip.width() << "x" << clip.height() << " moved by " << shift.x() << ", "
                                        << cpuPathName(path());
            }
}

// Rectangles a piece is told to leave alone are cut out of its spans: every other pixel comes out as drawn without
// them, on every span loop and both kernels, and the pixels inside keep what the picture held (its ground, varied
// so that any pixel written shows). The rectangles cut rows at their start, in the middle (overlapping and a single
// pixel) and past their end, cover whole rows, and hold on a picture at a fractional pixel ratio, where they are
// the picture's own pixels, and through a clip.
TEST_P(MeshKernelPaths, hiddenRectanglesAreLeftAsTheyAreAndTheRestAsDrawnWhole)
{
    const QSize canvas(181, 131);
    const CaseTextures textures;
    const std::vector<MeshCase> cases = meshCases(textures);
    const QImage ground = groundPicture(canvas);
    std::vector<QRect> hiddenRects{QRect(-4, 20, 34, 15),  QRect(70, 3, 9, 100),  QRect(74, 50, 20, 10),
                                   QRect(60, 62, 1, 1),    QRect(150, 40, 60, 30), QRect(-10, 90, 220, 6),
                                   QRect(101, 107, 3, 24)};
    // And small ones strewn over the canvas, so that spans of every kind are cut somewhere along them.
    for (int i = 0; i < 40; ++i)
        hiddenRects.push_back(QRect((11 + 37 * i) % 178, (5 + 29 * i) % 128, 1 + i % 4, 2 + i % 3));
    std::vector<bool> hidden(std::size_t(canvas.width() * canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            hidden[std::size_t(y * canvas.width() + x)] = std::any_of(
                hiddenRects.begin(), hiddenRects.end(), [&](const QRect &rect) { return rect.contains(x, y); });
    const struct {
        const char *name;
        double ratio;
        QRect clip; // in the painter's coordinates; empty: none
    } ways[] = {
        {"straight into the picture", 1, QRect()},
        {"through a clip", 1, QRect(37, 11, 101, 97)},
        {"at a pixel ratio of 1.25", 1.25, QRect()},
    };
    for (const auto &c : cases)
        for (const auto &way : ways)
            for (const QPointF shift : {QPointF(0, 0), QPointF(0.37, 0.61)}) {
                const auto drawn = [&](std::span<const QRect> hidden) {
                    QImage image = ground;
                    image.setDevicePixelRatio(way.ratio);
                    QPainter painter(&image);
                    if (!way.clip.isEmpty())
                        painter.setClipRect(way.clip);
                    painter.translate(shift);
                    c.paint(painter, QSizeF(canvas) / way.ratio, hidden);
                    painter.end();
                    image.setDevicePixelRatio(1);
                    return image;
                };
                const QImage whole = drawn({});
                const QImage cut = drawn(hiddenRects);
                int changedOutside = 0, writtenInside = 0, drawnInside = 0;
                for (int y = 0; y < canvas.height(); ++y)
                    for (int x = 0; x < canvas.width(); ++x) {
                        if (hidden[std::size_t(y * canvas.width() + x)]) {
                            writtenInside += cut.pixel(x, y) != ground.pixel(x, y);
                            drawnInside += whole.pixel(x, y) != ground.pixel(x, y);
                        } else {
                            changedOutside += cut.pixel(x, y) != whole.pixel(x, y);
                        }
                    }
                const auto where = [&] {
                    return std::string(c.name) + ", " + way.name + ", " + cpuPathName(path()) + ", moved by "
                           + std::to_string(shift.x());
                };
                EXPECT_GT(drawnInside, 0) << where() << ": the rectangles lie on what is drawn";
                EXPECT_EQ(writtenInside, 0) << where();
                EXPECT_EQ(changedOutside, 0) << where();
            }
}

// The rasteriser finds a span's place in a repeating picture one way where it lies inside the first repeat and
// another elsewhere; both must give the same place to the last bit. Every coordinate here is a short binary
// fraction, so a mesh whose texture points are moved by whole repeats maps each pixel to exactly the same texel
// place, and its pixels must come out byte for byte as before: pictures drawn whole (their rows narrowed to the
// texels that show), mirrored, shrunk over several repeats, and a triangle under changing corner colours, on
// pictures with and without sides that are powers of two, through each kernel. The texture points lie one step
// of the walk short of a sixteenth of a texel, where the filter's weights change: a place found a step off shows.
TEST_P(MeshKernelPaths, texturePointsMovedByWholeRepeatsLayTheSameBytes)
{
    const QSize canvas(96, 56);
    const QImage ground = groundPicture(canvas);
    const MeshTexture squareSided(MeshTexture::padded(treePicture(QSize(14, 6))));  // 16 × 8
    const MeshTexture unevenSided(MeshTexture::padded(treePicture(QSize(22, 10)))); // 24 × 12
    constexpr double justShort = 1.0 / 65536;
    const auto rectangle = [](QPointF texture, QPointF across, QPointF down, QRgb colour) {
        // 64 × 32 pixels at (10, 6): twice its triangles' area is a power of two.
        const QPointF at(10, 6);
        texture -= QPointF(justShort, justShort);
        return std::vector<MeshVertex>{{at, texture, colour},
                                       {at + QPointF(64, 0), texture + across, colour},
                                       {at + QPointF(64, 32), texture + across + down, colour},
                                       {at + QPointF(0, 32), texture + down, colour}};
    };
    const std::vector<TexturedMesh::Triangle> halves{{0, 1, 2}, {0, 2, 3}};
    const std::vector<TexturedMesh::Triangle> corner{{0, 1, 3}};
    const struct {
        const char *name;
        std::vector<MeshVertex> vertices;
        const std::vector<TexturedMesh::Triangle> &triangles;
    } meshes[] = {
        {"a picture drawn whole", rectangle({0.5, 0.5}, {16, 0}, {0, 8}, qRgba(255, 255, 255, 255)), halves},
        {"a picture at an opacity, magnified", rectangle({2.25, 1.5}, {8, 0}, {0, 4}, qRgba(200, 200, 200, 200)),
         halves},
        {"a mirrored picture", rectangle({16.5, 0.5}, {-16, 0}, {0, 8}, qRgba(255, 255, 255, 255)), halves},
        {"a picture shrunk over several repeats", rectangle({0.5, 0.5}, {96, 0}, {0, 8}, qRgba(255, 255, 255, 255)),
         halves},
        {"a triangle under changing colours",
         {{QPointF(10, 6), QPointF(0.5 - justShort, 0.5 - justShort), qRgba(255, 255, 255, 255)},
          {QPointF(74, 6), QPointF(16.5 - justShort, 0.5 - justShort), qRgba(120, 200, 90, 180)},
          {QPointF(74, 38), QPointF(16.5 - justShort, 8.5 - justShort), qRgba(255, 255, 255, 255)},
          {QPointF(10, 38), QPointF(0.5 - justShort, 8.5 - justShort), qRgba(40, 60, 250, 255)}},
         corner},
    };
    for (const MeshTexture *texture : {&squareSided, &unevenSided})
        for (const auto &mesh : meshes) {
            const QSize repeat = texture->image().size();
            const auto drawn = [&](int across, int down) {
                std::vector<MeshVertex> moved = mesh.vertices;
                for (MeshVertex &vertex : moved)
                    vertex.texture += QPointF(across * repeat.width(), down * repeat.height());
                QImage image = ground;
                QPainter painter(&image);
                TexturedMeshBatch batch;
                batch.add(*texture, moved, mesh.triangles);
                batch.draw(painter);
                return image;
            };
            const QImage first = drawn(0, 0);
            const std::string where =
                std::string(mesh.name) + ", " + std::to_string(repeat.width()) + " wide, " + cpuPathName(path());
            EXPECT_NE(first, ground) << where << ": something is drawn";
            for (const QPoint by : {QPoint(1, 0), QPoint(3, 2), QPoint(-2, -1), QPoint(-1, 5)})
                EXPECT_EQ(drawn(by.x(), by.y()), first) << where << ", moved by " << by.x() << "," << by.y();
        }
}

VELKOR_EVERY_CPU_PATH(MeshKernelPaths);

// The wide kernel's rasteriser rounds by the processor's instruction where the narrow one truncates: on edges and
// texture points that fall exactly on whole pixels, pixel centres and whole texels (where the two could part by a
// row, a column or a texel), on slivers thinner than a pixel and on triangles cut by the canvas's left and top
// sides, both fill the same pixels from the same texels.
TEST(MeshKernels, bothKernelsRoundEdgesAndTexturePointsAlike)
{
    if (!cpuHasPath(CpuPath::avx2))
        GTEST_SKIP() << "AVX2 skipped: this machine does not run it";
    const QSize canvas(64, 48);
    const QImage ground = groundPicture(canvas);
    const MeshTexture speckled(speckledPicture(QSize(20, 12)));
    const MeshTexture square(speckledPicture(QSize(16, 8)));
    const auto triangle = [](QPointF a, QPointF b, QPointF c, QPointF ta, QPointF tb, QPointF tc,
                             QRgb colour = qRgba(255, 255, 255, 255)) {
        return std::vector<MeshVertex>{{a, ta, colour}, {b, tb, colour}, {c, tc, colour}};
    };
    const struct {
        const char *name;
        std::vector<MeshVertex> vertices;
    } meshes[] = {
        {"corners on whole pixels, texels on whole texels",
         triangle({4, 4}, {40, 4}, {4, 40}, {0, 0}, {18, 0}, {0, 18})},
        {"edges through pixel centres",
         triangle({3.5, 2.5}, {50.5, 10.5}, {9.5, 44.5}, {0.5, 0.5}, {23.5, 4.5}, {3.5, 21.5})},
        {"a sliver thinner than a pixel", triangle({2, 3}, {60, 45}, {2.3, 3.4}, {0, 0}, {29, 21}, {0.15, 0.2})},
        {"cut by the left and top sides",
         triangle({-9.5, -7.5}, {30.5, 5}, {-3, 33}, {-4.5, -3.5}, {15.5, 2.75}, {-1, 16.5})},
        {"mirrored, texture points below zero",
         triangle({5, 5}, {55, 5}, {5, 40}, {-0.5, -0.5}, {-25.5, -0.5}, {-0.5, -18}, qRgba(200, 180, 90, 210))},
        {"corner colours changing", {{QPointF(1.5, 1.5), QPointF(0, 0), qRgba(255, 255, 255, 255)},
                                     {QPointF(62.5, 6.5), QPointF(30.5, 2.5), qRgba(40, 200, 90, 170)},
                                     {QPointF(8.5, 46.5), QPointF(3.5, 22.5), qRgba(250, 60, 40, 255)}}},
    };
    const std::vector<TexturedMesh::Triangle> one{{0, 1, 2}};
    for (const MeshTexture *texture : {&speckled, &square})
        for (const auto &mesh : meshes)
            for (const QPointF shift : {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(-0.25, 0.75)}) {
                const auto drawn = [&](CpuPath path) {
                    const ScopedCpuCap cap(path);
                    QImage image = ground;
                    QPainter painter(&image);
                    painter.translate(shift);
                    TexturedMeshBatch batch;
                    batch.add(*texture, mesh.vertices, one);
                    batch.draw(painter);
                    return image;
                };
                const QImage narrow = drawn(CpuPath::sse2);
                const std::string where = std::string(mesh.name) + ", " + std::to_string(texture->image().width())
                                          + " wide, moved by " + std::to_string(shift.x()) + ","
                                          + std::to_string(shift.y());
                EXPECT_NE(narrow, ground) << where << ": something is drawn";
                EXPECT_EQ(drawn(CpuPath::avx2), narrow) << where;
            }
}
