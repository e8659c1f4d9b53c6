#include "scene_kit/textured_mesh.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace velkor;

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
