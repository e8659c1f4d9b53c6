#include "scene_kit/textured_mesh_batch.h"

#include "scene_kit/mesh_reference.h"
#include "support/cpu_path_test.h"
#include "support/differing_pixels.h"
#include "support/painting_widget.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace velkor;
using velkor::test::largestDifference;
using velkor::test::opaquePicture;
using velkor::test::PaintingWidget;
using velkor::test::referenceDraw;
using velkor::test::speckledPicture;

namespace {

const QColor background(30, 60, 90);
constexpr QRgb fogColour = 0xFFB2C1A5;

// A tree-like picture: smooth translucent waves (see opaquePicture) with transparent ends on every row, of a width
// that changes from row to row, a transparent row across the middle and holes inside.
QImage holedPicture(QSize size)
{
    QImage picture = opaquePicture(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            picture.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), int(190 + 60 * std::sin(0.3 * (x + y)))));
        }
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const int margin = 2 + (y * 3) % 7;
        for (int x = 0; x < size.width(); ++x)
            if (x < margin || x >= size.width() - margin || y == size.height() / 2 || (x * 7 + y * 3) % 11 == 0)
                picture.setPixel(x, y, 0);
    }
    return picture;
}

// A soft shadow: black at an alpha that falls off from the middle.
QImage shadowPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double dx = (x + 0.5) / size.width() - 0.5, dy = (y + 0.5) / size.height() - 0.5;
            picture.setPixel(x, y, qRgba(0, 0, 0, std::max(0, int(255 * (1 - 4 * (dx * dx + dy * dy))))));
        }
    return picture;
}

// `picture` (premultiplied) mixed towards `colour` by `share`, keeping each texel's alpha.
QImage fogged(const QImage &picture, QRgb colour, double share)
{
    QImage mixed = picture;
    for (int y = 0; y < mixed.height(); ++y)
        for (int x = 0; x < mixed.width(); ++x) {
            const QRgb p = mixed.pixel(x, y);
            const double alpha = qAlpha(p) / 255.0;
            const auto mix = [&](int texel, int fog) {
                return int(std::lround(texel * (1 - share) + fog * alpha * share));
            };
            mixed.setPixel(x, y, qRgba(mix(qRed(p), qRed(colour)), mix(qGreen(p), qGreen(colour)),
                                       mix(qBlue(p), qBlue(colour)), qAlpha(p)));
        }
    return mixed;
}

// The four vertices and two triangles addPicture makes of `source` drawn over `target` under `transform`.
void quad(const QRectF &source, const QRectF &target, const QTransform &transform, double opacity,
          std::vector<MeshVertex> &vertices, std::vector<TexturedMesh::Triangle> &triangles)
{
    const QRgb colour = qRgba(255, 255, 255, int(std::lround(opacity * 255)));
    const int first = int(vertices.size());
    vertices.push_back({transform.map(target.topLeft()), source.topLeft(), colour});
    vertices.push_back({transform.map(target.topRight()), source.topRight(), colour});
    vertices.push_back({transform.map(target.bottomRight()), source.bottomRight(), colour});
    vertices.push_back({transform.map(target.bottomLeft()), source.bottomLeft(), colour});
    triangles.push_back({first, first + 1, first + 2});
    triangles.push_back({first, first + 2, first + 3});
}

QTransform leaning(QPointF foot, double sway, bool flip)
{
    return QTransform::fromTranslate(-foot.x(), -foot.y()) * QTransform::fromScale(flip ? -1 : 1, 1)
           * QTransform(1, 0, sway, 1, 0, 0) * QTransform::fromTranslate(foot.x(), foot.y());
}

// Premultiplied pixels of every kind for something to be laid over: opaque, translucent and clear.
QImage mottledPicture(QSize size)
{
    std::mt19937 random(11);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int kind = int(random() % 4);
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : int(random() % 256);
            const auto channel = [&] { return alpha == 0 ? 0 : int(random() % unsigned(alpha + 1)); };
            row[x] = qRgba(channel(), channel(), channel(), alpha);
        }
    }
    return picture;
}

} // namespace

// A picture queued whole lands as the plain per-pixel model draws its two triangles: magnified (a texel serves
// several pixels) and reduced, leaning, mirrored, at an opacity, with transparent row ends and holes, in fog (as
// the model draws the picture mixed with the fog beforehand), and a soft shadow read by its alpha alone.
TEST(TexturedMeshBatch, picturesMatchTheReferenceImage)
{
    const struct {
        const char *name;
        QImage picture;
        QRectF target;
        double sway;
        bool flip;
        double opacity;
        double fog = 0;
    } cases[] = {
        {"magnified, leaning", MeshTexture::padded(holedPicture(QSize(12, 10))), QRectF(20, 10, 60, 48), 0.2, false, 1},
        {"reduced", MeshTexture::padded(holedPicture(QSize(90, 70))), QRectF(10, 6, 50, 40), 0, false, 1},
        {"reduced, mirrored, leaning", MeshTexture::padded(holedPicture(QSize(90, 70))), QRectF(30, 6, 50, 40), -0.3,
         true, 1},
        {"at half opacity", MeshTexture::padded(speckledPicture(QSize(17, 13))), QRectF(12, 8, 70, 50), 0.1, false,
         0.5},
        {"opaque", MeshTexture::padded(opaquePicture(QSize(20, 20))), QRectF(12, 8, 70, 50), 0, true, 1},
        {"a shadow", MeshTexture::padded(shadowPicture(QSize(30, 12))), QRectF(5, 20, 86, 30), 0, false, 0.25},
        {"reduced, in fog", MeshTexture::padded(holedPicture(QSize(90, 70))), QRectF(10, 6, 50, 40), 0.1, false, 1,
         0.4},
        {"magnified, in fog, faded", MeshTexture::padded(holedPicture(QSize(12, 10))), QRectF(20, 10, 60, 48), 0,
         true, 0.6, 0.3},
    };
    for (const auto &c : cases) {
        const MeshTexture texture(c.picture);
        const QRectF source(1, 1, c.picture.width() - 2, c.picture.height() - 2);
        const QTransform lean = leaning(QPointF(c.target.center().x(), c.target.bottom()), c.sway, c.flip);
        QImage drawn(96, 64, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(background);
        QImage expected = drawn;
        {
            QPainter painter(&drawn);
            TexturedMeshBatch batch;
            batch.addPicture(texture, source, c.target, lean, c.opacity, fogColour, c.fog);
            batch.draw(painter);
            EXPECT_TRUE(batch.isEmpty()) << c.name << ": drawing empties the batch";
        }
        std::vector<MeshVertex> vertices;
        std::vector<TexturedMesh::Triangle> triangles;
        quad(source, c.target, lean, c.opacity, vertices, triangles);
        referenceDraw(expected, fogged(texture.image(), fogColour, c.fog), vertices, triangles);
        // As for meshes, a few levels apart at most; the holes' edges step by some 190 levels, where a sixteenth
        // of a texel between the fixed-point walk and the model makes a dozen. A misplaced texel or a pixel left
        // out shows as tens of levels.
        EXPECT_LE(largestDifference(drawn, expected), 12) << c.name;
        EXPECT_NE(drawn, [] {
            QImage blank(96, 64, QImage::Format_ARGB32_Premultiplied);
            blank.fill(background);
            return blank;
        }()) << c.name << ": something is drawn";
    }
}

// A part of a sheet cross-fading into another lands as the model draws the two parts mixed beforehand: the sum of
// the first at 1 − share and the second at share, laid at the opacity. The parts keep a clear margin, so the filter
// reads the same around them in the sheet and in the mixed picture.
TEST(TexturedMeshBatch, aCrossFadeMatchesTheTwoPartsMixedBeforehand)
{
    const QSize part(16, 12);
    const QImage first = holedPicture(part), second = opaquePicture(part);
    QImage sheet(2 * part.width() + 4, part.height() + 2, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter onto(&sheet);
        onto.setCompositionMode(QPainter::CompositionMode_Source);
        onto.drawImage(QPoint(1, 1), MeshTexture::padded(first).copy(1, 1, part.width(), part.height()));
        onto.drawImage(QPoint(part.width() + 3, 1), second);
    }
    // The parts with their one-texel margins, as the sheet holds them.
    const QRectF from(0, 0, part.width() + 2, part.height() + 2);
    const QRectF to(part.width() + 2, 0, part.width() + 2, part.height() + 2);
    const MeshTexture texture(sheet);
    for (const double share : {0.25, 0.7}) {
        QImage mixed(from.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < mixed.height(); ++y)
            for (int x = 0; x < mixed.width(); ++x) {
                const QRgb a = sheet.pixel(x, y), b = sheet.pixel(x + int(to.left()), y);
                const auto mix = [&](int p, int q) { return int(std::lround(p * (1 - share) + q * share)); };
                mixed.setPixel(x, y, qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                           mix(qAlpha(a), qAlpha(b))));
            }
        const QRectF target(14, 6, 64, 50);
        QImage drawn(96, 64, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(background);
        QImage expected = drawn;
        {
            QPainter painter(&drawn);
            TexturedMeshBatch batch;
            batch.addCrossFade(texture, from, to, share, target, QTransform(), 0.8);
            batch.draw(painter);
        }
        std::vector<MeshVertex> vertices;
        std::vector<TexturedMesh::Triangle> triangles;
        quad(QRectF(QPointF(0, 0), from.size()), target, QTransform(), 0.8, vertices, triangles);
        referenceDraw(expected, mixed, vertices, triangles);
        EXPECT_LE(largestDifference(drawn, expected), 12) << share;
    }
}

// Pictures are laid in the order they were queued, each over the ones before; a painter that is not a plain
// picture (here one that fades what it paints) gets them through one layer, with the same pixels faded.
TEST(TexturedMeshBatch, laysPicturesInOrderStraightOrThroughALayer)
{
    const MeshTexture red(MeshTexture::padded([] {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        return picture;
    }()));
    const MeshTexture blue(MeshTexture::padded([] {
        QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::blue);
        return picture;
    }()));
    const QRectF source(1, 1, 8, 8);
    const auto paint = [&](double opacity) {
        QImage canvas(60, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setOpacity(opacity);
        TexturedMeshBatch batch;
        batch.addPicture(red, source, QRectF(5, 5, 30, 30), QTransform(), 1);
        batch.addPicture(blue, source, QRectF(20, 5, 30, 30), QTransform(), 1);
        batch.draw(painter);
        return canvas;
    };
    const QImage straight = paint(1);
    EXPECT_EQ(straight.pixelColor(12, 20), QColor(Qt::red));
    EXPECT_EQ(straight.pixelColor(27, 20), QColor(Qt::blue)) << "the later picture lies on top";
    EXPECT_EQ(straight.pixelColor(55, 20), QColor(Qt::white));

    const QImage faded = paint(0.5);
    for (const QPoint at : {QPoint(12, 20), QPoint(27, 20), QPoint(55, 20)}) {
        const QColor full = straight.pixelColor(at), half = faded.pixelColor(at);
        EXPECT_NEAR(half.red(), (full.red() + 255) / 2, 2) << at.x();
        EXPECT_NEAR(half.blue(), (full.blue() + 255) / 2, 2) << at.x();
    }
}

// A core given for a piece is left out of the pieces queued before it that reach it, and of no other: not of the
// piece itself, not of those queued after it, not of the next batch. Drawn under a painter moved by a fraction of a
// pixel, so the core is in device pixels. With an opaque cover the frame is the one drawn without the core; with a
// cover that lets what lies under it show, the core shows what the earlier pieces left there: the ground alone.
TEST(TexturedMeshBatch, aCoverCoreIsLeftOutOfThePiecesQueuedBeforeIt)
{
    const MeshTexture under(MeshTexture::padded(holedPicture(QSize(40, 30))));
    const MeshTexture shadow(MeshTexture::padded(shadowPicture(QSize(30, 12))));
    const MeshTexture cover(MeshTexture::padded(opaquePicture(QSize(20, 20))));
    const MeshTexture over(MeshTexture::padded(speckledPicture(QSize(17, 13))));
    const QRect core(37, 21, 26, 18); // well inside the cover's pixels
    const auto source = [](const MeshTexture &texture) {
        return QRectF(1, 1, texture.image().width() - 2, texture.image().height() - 2);
    };
    const auto drawn = [&](bool underneath, double coverOpacity, bool withCore) {
        QImage canvas(96, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(background);
        QPainter painter(&canvas);
        painter.translate(0.4, 0.3);
        TexturedMeshBatch batch;
        if (underneath) {
            batch.addPicture(under, source(under), QRectF(8, 6, 70, 50), QTransform(), 1);
            batch.addPicture(shadow, source(shadow), QRectF(20, 30, 60, 20), QTransform(), 0.6);
        }
        batch.addPicture(cover, source(cover), QRectF(30, 14, 40, 32), QTransform(), coverOpacity);
        if (withCore)
            batch.coverLast(core);
        batch.addPicture(over, source(over), QRectF(45, 25, 30, 30), QTransform(), 0.8);
        batch.draw(painter);
        // A batch drawn after it knows nothing of the core.
        batch.addPicture(over, source(over), QRectF(33, 17, 20, 15), QTransform(), 0.5);
        batch.draw(painter);
        return canvas;
    };
    EXPECT_EQ(drawn(true, 1, true), drawn(true, 1, false));

    const QImage cut = drawn(true, 0.5, true);
    const QImage whole = drawn(true, 0.5, false);
    const QImage withoutUnder = drawn(false, 0.5, false);
    int differing = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            differing += cut.pixel(x, y) != (core.contains(x, y) ? withoutUnder : whole).pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(whole.copy(core), withoutUnder.copy(core)) << "the pieces before the cover reach its core";
}

// A shadow is filled reading its alpha alone, yet lays the very pixels of the same black texels read as any
// picture: one that differs only by a coloured texel outside the part drawn. Magnified, shrunk, sheared, at an
// opacity and off the pixel grid.
TEST(TexturedMeshBatch, aShadowReadByItsAlphaDrawsAsTheSameTexelsReadWhole)
{
    const QImage shadow = shadowPicture(QSize(40, 20));
    QImage marked = shadow;
    marked.setPixel(39, 19, qRgba(200, 0, 0, 255));
    const MeshTexture asShadow(MeshTexture::padded(shadow));
    const MeshTexture asPicture(MeshTexture::padded(marked));
    ASSERT_TRUE(asShadow.isShadow());
    ASSERT_FALSE(asPicture.isShadow());
    const QRectF source(1, 1, 30, 12); // well clear of the marked texel, also for the filter's neighbours
    QTransform shear;
    shear.shear(0.3, 0);
    const struct {
        const char *name;
        QRectF target;
        QTransform transform;
        double opacity;
    } cases[] = {
        {"magnified", QRectF(3.37, 4.21, 83.3, 30.6), QTransform(), 1},
        {"shrunk", QRectF(10.6, 40.2, 19.4, 8.3), QTransform(), 1},
        {"sheared, at an opacity", QRectF(2.8, 12.45, 61.7, 25.2), shear, 0.6},
    };
    for (const auto &c : cases) {
        const auto paint = [&](const MeshTexture &texture) {
            QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(background);
            QPainter painter(&canvas);
            TexturedMeshBatch batch;
            batch.addPicture(texture, source, c.target, c.transform, c.opacity);
            batch.draw(painter);
            return canvas;
        };
        const QImage drawn = paint(asShadow);
        EXPECT_EQ(drawn, paint(asPicture)) << c.name;
        QImage blank(drawn.size(), drawn.format());
        blank.fill(background);
        EXPECT_NE(drawn, blank) << c.name;
    }
}

// What the rasteriser is told about a picture: whether it is opaque or a shadow, and each row's span of texels
// with any alpha; a padded picture has a clear border.
TEST(TexturedMeshBatch, texturesKnowTheirOpaqueShadowAndRowSpans)
{
    const MeshTexture holed(holedPicture(QSize(20, 6)));
    EXPECT_FALSE(holed.isOpaque());
    EXPECT_FALSE(holed.isShadow());
    const MeshTexture opaque(opaquePicture(QSize(5, 5)));
    EXPECT_TRUE(opaque.isOpaque());
    EXPECT_TRUE(MeshTexture(shadowPicture(QSize(9, 5))).isShadow());
    EXPECT_TRUE(MeshTexture().isNull());

    const QImage padded = MeshTexture::padded(opaquePicture(QSize(5, 4)));
    ASSERT_EQ(padded.size(), QSize(7, 6));
    EXPECT_EQ(qAlpha(padded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(padded.pixel(6, 3)), 0);
    EXPECT_EQ(qAlpha(padded.pixel(1, 1)), 255);
}

// Pictures with clear row ends (whose spans are narrowed to the texels that show), a cross-fade and a shadow lay
// inside a clip the very pixels they lay there without one: a clip that starts mid-span, and the same under a
// painter moved by a fraction of a pixel.
TEST(TexturedMeshBatch, picturesInsideAClipAreThosePaintedWithoutIt)
{
    const MeshTexture holed(MeshTexture::padded(holedPicture(QSize(90, 70))));
    const MeshTexture small(MeshTexture::padded(holedPicture(QSize(12, 10))));
    const MeshTexture shadow(MeshTexture::padded(shadowPicture(QSize(30, 12))));
    const QRectF holedSource(1, 1, 90, 70), smallSource(1, 1, 12, 10);
    const QSize size(640, 200);
    for (const QPointF shift : {QPointF(0, 0), QPointF(-37.25, 3.5)}) {
        const auto render = [&](const QRect &clip) {
            QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(background);
            QPainter painter(&canvas);
            if (!clip.isEmpty())
                painter.setClipRect(clip);
            painter.translate(shift);
            TexturedMeshBatch batch;
            batch.addPicture(shadow, QRectF(1, 1, 30, 12), QRectF(40, 150, 560, 40), QTransform(), 0.4);
            batch.addPicture(holed, holedSource, QRectF(30.3, 10.6, 590, 150),
                             leaning(QPointF(320, 160), 0.07, false), 1, fogColour, 0.3);
            batch.addPicture(small, smallSource, QRectF(100.2, 40.1, 460, 120), leaning(QPointF(330, 160), 0, true),
                             0.7);
            batch.addCrossFade(holed, QRectF(1, 1, 45, 70), QRectF(46, 1, 45, 70), 0.35, QRectF(70.7, 5, 480, 170),
                               QTransform(), 0.9);
            batch.draw(painter);
            painter.end();
            return canvas;
        };
        const QImage whole = render({});
        for (const QRect clip : {QRect(333, 0, 300, 200), QRect(101, 37, 217, 61)}) {
            const QImage clipped = render(clip);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    wrong += clipped.pixel(x, y) != (clip.contains(x, y) ? whole.pixel(x, y) : background.rgb());
            EXPECT_EQ(wrong, 0) << "clip at " << clip.x() << "," << clip.y() << ", moved by " << shift.x();
        }
    }
}

// Through a painter whose device is not the picture it paints (a widget rendered into one, as a scene layer is
// grabbed) the pictures land as one layer drawn by the raster engine: what they lay over clear pixels, laid by the
// engine over what the picture held, inside the part rendered. Translucent pictures over each other and over pixels
// of every alpha, across many stripes of rows, shifted into the picture, under a painter that scales and moves by a
// fraction of a pixel, and rendered through a region of two rectangles, on every path of the span loops.
class TexturedMeshBatchPaths : public velkor::test::CpuPathTest {};

TEST_P(TexturedMeshBatchPaths, throughAWidgetPicturesLandAsOneLayerLaidByThePainter)
{
    const MeshTexture holed(MeshTexture::padded(holedPicture(QSize(90, 70))));
    const MeshTexture solid(MeshTexture::padded(opaquePicture(QSize(40, 30))));
    const MeshTexture shadow(MeshTexture::padded(shadowPicture(QSize(30, 12))));
    const QSize size(700, 420);
    const QImage under = mottledPicture(size + QSize(20, 12));
    const auto drawBatch = [&](QPainter &painter, const QTransform &transform) {
        painter.setTransform(transform);
        TexturedMeshBatch batch;
        batch.addPicture(shadow, QRectF(1, 1, 30, 12), QRectF(20, 330, 640, 80), QTransform(), 0.4);
        batch.addPicture(holed, QRectF(1, 1, 90, 70), QRectF(10.3, 8.6, 660, 380),
                         leaning(QPointF(340, 390), 0.07, false), 1, fogColour, 0.3);
        batch.addPicture(solid, QRectF(1, 1, 40, 30), QRectF(250.5, 120.25, 200, 150), QTransform(), 1);
        batch.addPicture(holed, QRectF(1, 1, 90, 70), QRectF(100.2, 40.1, 500, 300),
                         leaning(QPointF(350, 340), 0, true), 0.6);
        batch.addCrossFade(holed, QRectF(1, 1, 45, 70), QRectF(46, 1, 45, 70), 0.35, QRectF(60.7, 5, 560, 400),
                           QTransform(), 0.8);
        batch.draw(painter);
    };
    const struct {
        const char *name;
        QPoint offset;  // where the region's top left corner lands in the picture
        QRegion region; // of the widget; empty: all of it
        QTransform transform;
    } cases[] = {
        {"whole", QPoint(0, 0), QRegion(), QTransform()},
        {"shifted into the picture", QPoint(13, 7), QRegion(), QTransform()},
        {"a part from mid-stripe", QPoint(5, 3), QRegion(QRect(97, 61, 411, 203)), QTransform()},
        {"scaled and moved", QPoint(13, 7), QRegion(),
         QTransform::fromScale(0.8, 0.9) * QTransform::fromTranslate(30.4, 11.7)},
        {"two rectangles", QPoint(2, 9), QRegion(QRect(0, 0, 300, 150)) | QRegion(QRect(350, 200, 300, 200)),
         QTransform()},
    };
    for (const auto &c : cases) {
        QImage layer(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            drawBatch(painter, c.transform);
        }
        const QRegion region = c.region.isEmpty() ? QRegion(QRect(QPoint(), size)) : c.region;
        // The region's top left corner lands at the offset.
        const QPoint shift = c.offset - region.boundingRect().topLeft();
        QImage expected = under;
        {
            QPainter painter(&expected);
            painter.setClipRegion(region.translated(shift));
            painter.drawImage(shift, layer);
        }
        PaintingWidget widget([&](QPainter &painter) { drawBatch(painter, c.transform); });
        widget.resize(size);
        QImage rendered = under;
        widget.render(&rendered, c.offset, region, QWidget::DrawChildren);
        EXPECT_EQ(test::differingPixels(rendered, expected), 0)
            << c.name << ", " << cpuPathName(path());
    }
}

// Through a widget rendered by a painter that scales it (the light guard's small copy of the window), the pictures
// land as drawn straight at that scale, not at the widget's size and scaled after: the bytes of a plain painter
// drawing them under the widget's transform and that scale onto a clear layer, laid by the engine over what the
// picture held, inside the part rendered.
TEST_P(TexturedMeshBatchPaths, throughAWidgetRenderedAtAScalePicturesLandAsDrawnAtThatScale)
{
    const MeshTexture holed(MeshTexture::padded(holedPicture(QSize(90, 70))));
    const MeshTexture solid(MeshTexture::padded(opaquePicture(QSize(40, 30))));
    const QSize size(700, 420);
    const auto drawBatch = [&](QPainter &painter, const QTransform &transform) {
        painter.setTransform(transform);
        TexturedMeshBatch batch;
        batch.addPicture(holed, QRectF(1, 1, 90, 70), QRectF(10.3, 8.6, 660, 380),
                         leaning(QPointF(340, 390), 0.07, false), 1, fogColour, 0.3);
        batch.addPicture(solid, QRectF(1, 1, 40, 30), QRectF(250.5, 120.25, 200, 150), QTransform(), 1);
        batch.addPicture(holed, QRectF(1, 1, 90, 70), QRectF(100.2, 40.1, 500, 300),
                         leaning(QPointF(350, 340), 0, true), 0.6);
        batch.draw(painter);
    };
    const struct {
        const char *name;
        double scale;
        QRegion region; // of the widget; empty: all of it
        QTransform transform;
    } cases[] = {
        {"half size", 0.5, QRegion(), QTransform()},
        {"a scale of no whole pixels", 512.0 / 1920, QRegion(), QTransform()},
        {"half size, a part", 0.5, QRegion(QRect(100, 60, 400, 200)), QTransform()},
        {"scaled and moved within", 0.5, QRegion(), QTransform::fromScale(0.8, 0.9) * QTransform::fromTranslate(30.4, 11.7)},
    };
    for (const auto &c : cases) {
        const QSize scaled(int(std::ceil(size.width() * c.scale)), int(std::ceil(size.height() * c.scale)));
        const QImage under = mottledPicture(scaled);
        const QRegion region = c.region.isEmpty() ? QRegion(QRect(QPoint(), size)) : c.region;
        // The region's top left corner lands at the picture's.
        const QPoint corner = region.boundingRect().topLeft();
        const QTransform toPicture =
            QTransform::fromTranslate(-corner.x(), -corner.y()) * QTransform::fromScale(c.scale, c.scale);
        QImage layer(scaled, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            drawBatch(painter, c.transform * toPicture);
        }
        QImage expected = under;
        {
            QPainter painter(&expected);
            painter.setClipRect(toPicture.mapRect(QRectF(region.boundingRect())));
            painter.drawImage(0, 0, layer);
        }
        PaintingWidget widget([&](QPainter &painter) { drawBatch(painter, c.transform); });
        widget.resize(size);
        QImage rendered = under;
        {
            QPainter painter(&rendered);
            painter.scale(c.scale, c.scale);
            widget.render(&painter, QPoint(), region, QWidget::DrawChildren);
        }
        EXPECT_EQ(test::differingPixels(rendered, expected), 0) << c.name << ", " << cpuPathName(path());
    }
}

VELKOR_EVERY_CPU_PATH(TexturedMeshBatchPaths);
