// The kit's own work shared between threads, stressed: a large fill in row stripes, a large mesh cut into stripes
// by the mesh rasteriser and a crowd's walkers blended side by side, painted many times with the pool's threads
// sharing the work, give the bytes of one thread's paint.

#include "scene_kit/city_atlas.h"
#include "scene_kit/row_stripes.h"
#include "scene_kit/textured_mesh.h"
#include "scene_kit/walker_frame_painter.h"

#include "scene_kit/mesh_reference.h"
#include "support/pool_shared_rows.h"
#include "walker_sheet_fixture.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

const QSize frameSize(1280, 720);

QImage blank()
{
    QImage image(frameSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 60, 90, 220));
    return image;
}

// Cells of a picture moved sideways by a fraction of a pixel at every inner vertex: every triangle is textured,
// and the stripes' edges cross them.
void warpedGrid(std::vector<MeshVertex> &vertices, std::vector<TexturedMesh::Triangle> &triangles)
{
    constexpr int cells = 9;
    constexpr int n = cells + 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const QPointF at(frameSize.width() * double(j) / cells, frameSize.height() * double(i) / cells);
            const bool inner = i > 0 && i < cells && j > 0 && j < cells;
            // Coloured, so that the mesh goes through the scenes' rasteriser rather than the painter.
            vertices.push_back({at + QPointF(inner ? 7.3 * ((i + j) % 3 - 1) : 0, inner ? 2.6 : 0),
                                QPointF(j * 60.0 / cells, i * 40.0 / cells), qRgb(255 - 9 * i, 230 + 2 * j, 200)});
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int a = i * n + j;
            triangles.push_back({a, a + 1, a + n});
            triangles.push_back({a + 1, a + n + 1, a + n});
        }
}

TEST(SharedRows, aFillInRowStripesIsTheFillOfOneThread)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    const QImage picture = test::speckledPicture(QSize(310, 230));
    test::expectSharedRowsArePlain([&] {
        QImage image = blank();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area(QPointF(0, 0), QSizeF(frameSize));
        paintInRowStripes(painter, area, [&](QPainter &p) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(area.adjusted(-7.3, -5.6, 9.2, 4.4), picture, QRectF(3.5, 2.25, 300, 220));
            QLinearGradient veil(area.topLeft(), area.bottomLeft());
            veil.setColorAt(0, QColor::fromRgba(0x880A1720));
            veil.setColorAt(1, QColor::fromRgba(0x5509141A));
            p.fillRect(area, veil);
        });
        painter.end();
        return image;
    });
}

TEST(SharedRows, aLargeMeshIsTheMeshOfOneThreadStraightAndThroughItsLayer)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    std::vector<MeshVertex> vertices;
    std::vector<TexturedMesh::Triangle> triangles;
    warpedGrid(vertices, triangles);
    const QImage picture = test::speckledPicture(QSize(60, 40));
    for (const double opacity : {1.0, 0.6}) {
        SCOPED_TRACE(opacity == 1 ? "straight into the pixels" : "through a layer at an opacity");
        test::expectSharedRowsArePlain([&] {
            QImage image = blank();
            QPainter painter(&image);
            painter.setOpacity(opacity);
            TexturedMesh::draw(painter, picture, vertices, triangles);
            painter.end();
            return image;
        });
    }
}

TEST(SharedRows, aCrowdBlendedSideBySideIsTheCrowdOfOneThread)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    test::WalkerSheet large(256, 512);
    large.walkers();
    const CityAtlas atlas(large.image());
    // Walkers cross-fading between two frames, blended side by side into layers of their own, most larger than
    // their cells: several hundred thousand blended pixels.
    std::vector<SheetWalker> crowd;
    for (int i = 0; i < 24; ++i) {
        const double height = 300 + 17.3 * i;
        const QRectF box(53.7 * i - 40.2, 710 - height + 3.1 * i, height / 2, height);
        const int frame = (3 * i) % 16;
        WalkerFrames frames{frame, 0.05 + 0.09 * (i % 10), atlas.frameRect(box, frame), atlas.frameRect(box, frame + 1),
                            1 - 0.02 * i, i % 3 == 1, box.center().x(), atlas.figureBounds(frame),
                            atlas.figureBounds(frame + 1)};
        if (i % 2 == 0) {
            frames.currentRuns = atlas.figureRuns(frame);
            frames.nextRuns = atlas.figureRuns(frame + 1);
        }
        crowd.push_back({&atlas.image(), frames});
    }
    test::expectSharedRowsArePlain([&] {
        QImage image = blank();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        WalkerFramePainter walkers; // anew: no layer of an earlier round is left to show
        walkers.paintCrowd(painter, crowd, [&](std::size_t i) {
            const QRectF box = crowd[i].frames.current;
            painter.fillRect(QRectF(box.left(), box.bottom() - 12, box.width(), 14), QColor(0, 0, 0, 70));
        });
        painter.end();
        return image;
    });
}

} // namespace
} // namespace velkor
