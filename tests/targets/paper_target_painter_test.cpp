#include "targets/paper_target_painter.h"

#include "platform/image_blur.h"
#include "support/widget_probe.h"
#include "targets/bullet_hole_painter.h"
#include "targets/moving_object_painter.h"
#include "targets/mounted_target_painter.h"
#include "targets/obstacle_target_painter.h"
#include "targets/silhouette_target_painter.h"
#include "targets/target_materials.h"
#include "targets/ts9_francuz_target_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace velkor;
using namespace velkor::test;

namespace {

using Paint = std::function<void(QPainter &, QSizeF)>;

// `paint` into a transparent picture of `size` (rounded up to whole pixels), in straight RGBA.
QImage paintImage(QSizeF size, const Paint &paint)
{
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(painter, size);
    }
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QImage paintTarget(PaperTargetStyle style, QSizeF size, double gong = 8)
{
    return paintImage(size, [style, gong](QPainter &p, QSizeF s) { PaperTargetPainter(style, gong).paint(p, s); });
}

// Luminance of the colour over a white backdrop, so that transparent pixels count as light.
double luminance(QColor c)
{
    const double a = c.alphaF();
    return (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) * a + 255 * (1 - a);
}

// The point of the segment from `a` to `b` (pixels) where the picture is darkest (or lightest), sampled every
// quarter pixel.
QPointF extremeAlong(const QImage &image, QPointF a, QPointF b, bool lightest = false)
{
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int steps = int(length * 4);
    QPointF best = a;
    double bestValue = lightest ? -1 : std::numeric_limits<double>::max();
    for (int i = 0; i <= steps; ++i) {
        const QPointF p = a + (b - a) * (double(i) / steps);
        const QColor c = image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
        const double value = luminance(c);
        if (lightest ? value > bestValue : value < bestValue) {
            bestValue = value;
            best = QPointF(std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5);
        }
    }
    return best;
}

QColor colourAt(const QImage &image, QPointF point)
{
    return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
}

// A horizontal scan in design units across one drawn zone line, with the scores the geometry gives just inside
// and just outside that line.
struct ZoneLine {
    const char *name;
    PaperTargetStyle style;
    double y, fromX, toX; // the scan, design units
    double lineX;         // where the line is drawn and where scoring changes
    const char *left;     // score name a little left of the line
    const char *right;    // and a little right of it
};

} // namespace

TEST(PaperTargetPainter, zoneLinesLieOnTheScoringBoundaries)
{
    const ZoneLine cases[] = {
        {"IPSC scoring outline", PaperTargetStyle::ipsc, 285, 2.5, 9, 5, "MISS", "D"},
        {"IPSC C zone", PaperTargetStyle::ipsc, 250, 65, 85, 75, "D", "C"},
        {"IPSC A zone", PaperTargetStyle::ipsc, 250, 140, 160, 150, "C", "A"},
        {"IPSC A zone, right", PaperTargetStyle::ipsc, 250, 290, 310, 300, "A", "C"},
        {"IDPA perimeter", PaperTargetStyle::idpa, 20, 0.2, 0.6, 0.375, "MISS", "-3"},
        {"IDPA head circle", PaperTargetStyle::idpa, 3.375, 10.3, 11.8, 11.0625, "-0 HEAD", "-1"},
        {"IDPA body circle", PaperTargetStyle::idpa, 13.375, 12.3, 13.8, 13.0625, "-0 BODY", "-1"},
        {"IDPA -1 octagon", PaperTargetStyle::idpa, 12, 14.3, 15.8, 15.0625, "-1", "-3"},
        {"plate outline", PaperTargetStyle::plate, 100, 26, 42, 34, "MISS", "STEEL"},
        {"gong outline", PaperTargetStyle::gong, 145, 38, 54, 46, "MISS", "HIT"},
    };
    for (const ZoneLine &line : cases) {
        SCOPED_TRACE(line.name);
        const QSizeF design = PaperTargetPainter::gSize(line.style);
        // Each axis stretched by its own factor, as a target view on a host's rectangle is.
        const double sx = 700 / design.width();
        const double sy = 900 / design.height();
        const QImage image = paintTarget(line.style, QSizeF(700, 900));
        const QPointF found = extremeAlong(image, QPointF(line.fromX * sx, line.y * sy), QPointF(line.toX * sx, line.y * sy));
        EXPECT_NEAR(found.x(), line.lineX * sx, 1.0);

        const TargetGeometry geometry(line.style);
        const double step = 0.02 * (line.toX - line.fromX);
        const auto scoreAt = [&](double x) {
            return geometry.score(QPointF(x / design.width(), line.y / design.height())).name.toStdString();
        };
        EXPECT_EQ(scoreAt(line.lineX - step), line.left);
        EXPECT_EQ(scoreAt(line.lineX + step), line.right);
    }
}

TEST(PaperTargetPainter, ringLinesLieOnTheRingBoundariesInTheirColours)
{
    const double scale = 4;
    const QImage image = paintTarget(PaperTargetStyle::precision, QSizeF(520, 520) * scale);
    const QPointF centre(260 * scale, 260 * scale);
    const QPointF diagonal(std::sqrt(0.5), std::sqrt(0.5)); // between the numbers, which stand on the axes
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const double radius = 25.0 * i;
        const bool light = i <= 4; // inside the black aiming mark
        if (i == 4)
            continue; // the 4 line is the aiming mark's edge: half on black, half on paper
        const QPointF found = extremeAlong(image, centre + diagonal * (radius - 8) * scale,
                                           centre + diagonal * (radius + 8) * scale, light);
        EXPECT_NEAR(std::hypot(found.x() - centre.x(), found.y() - centre.y()), radius * scale, 1.0);
        EXPECT_TRUE(colorNear(colourAt(image, found), QColor::fromRgba(light ? 0xFFCAC8B6 : 0xFF555548), 24))
            << colourAt(image, found).name().toStdString();
        // The band inside the line is worth one more than the band outside it.
        EXPECT_EQ(TargetGeometry::ringScore((radius - 1) / 250), 11 - i);
        EXPECT_EQ(TargetGeometry::ringScore((radius + 1) / 250), i == 10 ? 0 : 10 - i);
    }
    // The aiming mark between the 8 and 7 lines, and "10" in light type on it at the very centre.
    EXPECT_TRUE(colorNear(colourAt(image, centre + diagonal * 87.5 * scale), QColor::fromRgba(0xFF242722), 3));
    int lightPixels = 0;
    const int reach = int(0.02 * 250 * scale);
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (luminance(image.pixelColor(int(centre.x()) + dx, int(centre.y()) + dy)) > 150)
                ++lightPixels;
        }
    }
    EXPECT_GT(lightPixels, 8);
}

TEST(PaperTargetPainter, ts2DiffersFromPrecisionOnlyInItsCaption)
{
    const QImage precision = paintTarget(PaperTargetStyle::precision, QSizeF(520, 520));
    const QImage ts2 = paintTarget(PaperTargetStyle::ts2, QSizeF(520, 520));
    int differing = 0;
    int highest = 520;
    for (int y = 0; y < 520; ++y) {
        for (int x = 0; x < 520; ++x) {
            if (precision.pixel(x, y) != ts2.pixel(x, y)) {
                ++differing;
                highest = std::min(highest, y);
            }
        }
    }
    EXPECT_GT(differing, 0);
    EXPECT_GE(highest, 500); // the caption sits at 0.982 of the height
}

TEST(PaperTargetPainter, gongDiameterSetsTheDrawnCircle)
{
    const double scale = 2;
    for (const auto &[inches, diameter] : {std::pair{8.0, 118.0}, std::pair{10.0, 147.5}, std::pair{12.0, 177.0}}) {
        SCOPED_TRACE(inches);
        const QImage image = paintTarget(PaperTargetStyle::gong, QSizeF(210, 290) * scale, inches);
        const double left = 105 - diameter / 2;
        const QPointF found = extremeAlong(image, QPointF((left - 6) * scale, 145 * scale),
                                           QPointF((left + 6) * scale, 145 * scale));
        EXPECT_NEAR(found.x(), left * scale, 1.0);
        // Just outside the circle only the shadow shows: nothing opaque.
        EXPECT_LT(colourAt(image, QPointF((left - 4) * scale, 145 * scale)).alpha(), 200);
        EXPECT_EQ(colourAt(image, QPointF((left + 4) * scale, 145 * scale)).alpha(), 255);
    }
}

TEST(PaperTargetPainter, stretchesToTheCanvasAspect)
{
    // On a square canvas the IPSC octagon's top edge spans the middle third of the width.
    const QImage image = paintTarget(PaperTargetStyle::ipsc, QSizeF(300, 300));
    EXPECT_EQ(image.pixelColor(150, 3).alpha(), 255);
    EXPECT_EQ(image.pixelColor(103, 3).alpha(), 255);
    EXPECT_LT(image.pixelColor(94, 3).alpha(), 128);
    EXPECT_LT(image.pixelColor(206, 3).alpha(), 128);
    // The octagon's lower corners reach the bottom edge.
    EXPECT_EQ(image.pixelColor(150, 298).alpha(), 255);
}

TEST(PaperTargetPainter, grainStaysOnTheFace)
{
    // The IPSC sheet's top left corner lies far outside the octagon, beyond the reach of its shadow.
    const QImage image = paintTarget(PaperTargetStyle::ipsc, QSizeF(900, 1140));
    int painted = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x + y < 120; ++x)
            painted += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    EXPECT_EQ(painted, 0);
}

TEST(PaperTargetPainter, everyPaintOfTheSameInputsIsIdentical)
{
    const std::pair<const char *, Paint> painters[] = {
        {"ipsc", [](QPainter &p, QSizeF s) { IpscTargetPainter.paint(p, s); }},
        {"idpa", [](QPainter &p, QSizeF s) { IdpaTargetPainter.paint(p, s); }},
        {"precision", [](QPainter &p, QSizeF s) { PrecisionRingTargetPainter.paint(p, s); }},
        {"ts2", [](QPainter &p, QSizeF s) { Ts2TargetPainter.paint(p, s); }},
        {"plate", [](QPainter &p, QSizeF s) { SteelPlateTargetPainter.paint(p, s); }},
        {"gong 12", [](QPainter &p, QSizeF s) { PaperTargetPainter(PaperTargetStyle::gong, 12).paint(p, s); }},
        {"ts9", [](QPainter &p, QSizeF s) { Ts9FrancuzTargetPainter().paint(p, s); }},
        {"silhouette", [](QPainter &p, QSizeF s) { SilhouetteTargetPainter().paint(p, s); }},
        {"obstacle", [](QPainter &p, QSizeF s) { ObstacleTargetPainter().paint(p, s); }},
        {"bullet hole", [](QPainter &p, QSizeF s) { BulletHolePainter().paint(p, s); }},
        {"animal", [](QPainter &p, QSizeF s) { MovingObjectPainter(MovingObjectKind::trainingAnimal).paint(p, s); }},
        {"vehicle", [](QPainter &p, QSizeF s) { MovingObjectPainter(MovingObjectKind::vehicle).paint(p, s); }},
        {"stand", [](QPainter &p, QSizeF s) { MountedTargetPainter().paint(p, s * 0.7); }},
    };
    for (const auto &[name, paint] : painters) {
        SCOPED_TRACE(name);
        const QImage first = paintImage(QSizeF(228.947, 290), paint);
        const QImage second = paintImage(QSizeF(228.947, 290), paint);
        EXPECT_TRUE(first == second);
        bool painted = false;
        for (int y = 0; y < first.height() && !painted; ++y) {
            for (int x = 0; x < first.width() && !painted; ++x)
                painted = first.pixelColor(x, y).alpha() > 0;
        }
        EXPECT_TRUE(painted);
    }
}

TEST(PaperTargetPainter, repaintsOnlyForANewStyleOrGong)
{
    const double nan = std::nan("");
    struct Case {
        PaperTargetPainter now, old;
        bool repaint;
    };
    const Case cases[] = {
        {PaperTargetPainter(PaperTargetStyle::gong, 8), PaperTargetPainter(PaperTargetStyle::gong, 10), true},
        {PaperTargetPainter(PaperTargetStyle::gong, 8), PaperTargetPainter(PaperTargetStyle::gong, 8), false},
        {IpscTargetPainter, IpscTargetPainter, false},
        {IpscTargetPainter, IdpaTargetPainter, true},
        {PaperTargetPainter(PaperTargetStyle::gong, nan), PaperTargetPainter(PaperTargetStyle::gong, nan), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.now.shouldRepaint(c.old), c.repaint);
    EXPECT_FALSE(MovingObjectPainter(MovingObjectKind::vehicle).shouldRepaint(MovingObjectPainter(MovingObjectKind::vehicle)));
    EXPECT_TRUE(MovingObjectPainter(MovingObjectKind::vehicle).shouldRepaint(MovingObjectPainter(MovingObjectKind::trainingAnimal)));
    EXPECT_FALSE(MountedTargetPainter().shouldRepaint(MountedTargetPainter()));
}

TEST(TargetMaterials, paperGrainStaysInsideItsPathAndCardboardOnlyRecolours)
{
    QPainterPath path;
    path.addEllipse(QRectF(20, 20, 160, 100));
    const auto grain = [&path](bool cardboard) {
        return paintImage(QSizeF(200, 140), [&](QPainter &p, QSizeF) {
            p.setRenderHint(QPainter::Antialiasing);
            drawPaperGrain(p, path, cardboard);
        });
    };
    const QImage paper = grain(false);
    const QImage cardboard = grain(true);
    int painted = 0;
    bool sameCoverage = true;
    bool colourDiffers = false;
    // The two colours differ in alpha too (0x18 and 0x24): the same stroke coverage scales each alpha alike.
    for (int y = 0; y < paper.height(); ++y) {
        for (int x = 0; x < paper.width(); ++x) {
            const QColor a = paper.pixelColor(x, y);
            const QColor b = cardboard.pixelColor(x, y);
            if (a.alpha() > 0) {
                ++painted;
                EXPECT_TRUE(path.intersects(QRectF(x, y, 1, 1))) << x << "," << y;
            }
            sameCoverage = sameCoverage && std::abs(a.alpha() / 24.0 - b.alpha() / 36.0) < 0.1;
            colourDiffers = colourDiffers || (a.alpha() > 0 && a.rgb() != b.rgb());
        }
    }
    EXPECT_GT(painted, 300);
    EXPECT_TRUE(sameCoverage);
    EXPECT_TRUE(colourDiffers);
}

TEST(TargetMaterials, standPostsReachTheGroundBelowTheTarget)
{
    const QRectF target(50, 20, 100, 100);
    const double ground = target.top() + 1.28 * target.height();
    const QImage image = paintImage(QSizeF(200, 200), [&](QPainter &p, QSizeF) {
        p.setRenderHint(QPainter::Antialiasing);
        drawTargetStand(p, target, ground);
    });
    for (const double post : {100 - 32.0, 100 + 32.0}) {
        SCOPED_TRACE(post);
        // Foot on the ground line, wood below the target's bottom edge, nothing above the post's top.
        EXPECT_TRUE(colorNear(colourAt(image, {post, ground}), QColor::fromRgba(0xFF3B4545), 6));
        const QColor wood = colourAt(image, {post, target.bottom() + 10});
        EXPECT_EQ(wood.alpha(), 255);
        EXPECT_TRUE(wood.red() > wood.green() && wood.green() > wood.blue()) << wood.name().toStdString();
        EXPECT_EQ(colourAt(image, {post, target.top() + 0.18 * target.height() - 3}).alpha(), 0);
        // The blurred shadow spreads past the foot's ends on the ground.
        EXPECT_GT(colourAt(image, {post - 0.15 * target.width(), ground + 2}).alpha(), 0);
    }
}

// Alpha-weighted mean column of row `y` between columns `from` and `to`.
double alphaCentre(const QImage &image, int y, int from, int to)
{
    double sum = 0;
    double weight = 0;
    for (int x = from; x < to; ++x) {
        const double a = image.pixelColor(x, y).alphaF();
        sum += a * x;
        weight += a;
    }
    return weight > 0 ? sum / weight : -1;
}

// Stands are reused as pictures: one moved by a fraction of a pixel must still move, and one drawn under a scaled
// painter must be drawn at that scale, not taken from an earlier unscaled picture of the same rectangle.
TEST(TargetMaterials, standFollowsFractionalPlacesAndThePainterScale)
{
    const QRectF target(40, 20, 100, 100);
    const double ground = 150;
    const auto standAt = [&](double dx, double scale) {
        return paintImage(QSizeF(400, 400), [&](QPainter &p, QSizeF) {
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            drawTargetStand(p, target.translated(dx, 0), ground);
        });
    };
    // The left post in the row 10 pixels under the target, centred 32 % of the width left of the middle.
    const double base = alphaCentre(standAt(0, 1), 130, 40, 100);
    ASSERT_NEAR(base, 90 - 32, 1);
    for (const double dx : {0.25, 0.5, 0.75, 3.4, -7.6}) {
        SCOPED_TRACE(dx);
        EXPECT_NEAR(alphaCentre(standAt(dx, 1), 130, 40, 100) - base, dx, 0.15);
    }

    // Twice the scale: the post twice as far from the origin and twice as wide.
    const QImage doubled = standAt(0, 2);
    EXPECT_NEAR(alphaCentre(doubled, 260, 100, 180), 2 * base + 0.5, 1);
    double width = 0;
    for (int x = 100; x < 180; ++x)
        width += doubled.pixelColor(x, 260).alphaF();
    EXPECT_NEAR(width, 2 * 3.6, 1);
}

// Shadows are reused as blurred pictures whichever fraction of a pixel they sit at: each copy must be the blur of
// the shape at its own place (to the eighth of a pixel the copy may be off by), and a copy under a scaled painter
// must be blurred at that scale, not taken from an earlier picture of the same path.
TEST(TargetMaterials, blurredShapeMovedByFractionsIsTheShapeBlurredInPlace)
{
    QPainterPath oval;
    oval.addEllipse(QPointF(60.3, 50.6), 30, 9);
    const QColor black(0, 0, 0, 255);
    const auto blurredAt = [&](QPointF offset, double scale) {
        return paintImage(QSizeF(300, 200), [&](QPainter &p, QSizeF) {
            p.scale(scale, scale);
            drawBlurredShape(p, oval, offset, 3, black);
        });
    };
    const auto inPlace = [&](QPointF offset, double scale) {
        QImage shape(QSize(300, 200), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.fillPath(oval.translated(offset), black);
        }
        return gaussianBlur(shape, 3 * scale).convertToFormat(QImage::Format_RGBA8888);
    };
    const QImage first = blurredAt({}, 1); // the path's first picture
    ASSERT_GT(first.pixelColor(60, 50).alpha(), 200);
    struct Case
    {
        QPointF offset;
        double scale;
    };
    for (const auto &[offset, scale] : {Case{{0, 0}, 1}, Case{{0.25, 0}, 1}, Case{{0.4, 0.7}, 1}, Case{{13.6, -7.15}, 1},
                                        Case{{-0.5, 0.33}, 1}, Case{{0.3, 0.2}, 2}}) {
        SCOPED_TRACE(testing::Message() << offset.x() << "," << offset.y() << " ×" << scale);
        const QImage drawn = blurredAt(offset, scale);
        const QImage expected = inPlace(offset, scale);
        int largest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                largest = std::max(largest, std::abs(drawn.pixelColor(x, y).alpha() - expected.pixelColor(x, y).alpha()));
        // A blur of sigma 3 changes by at most 34 levels a pixel across an edge; an eighth of a pixel is 5 of them.
        EXPECT_LE(largest, 6);
        const int row = int(std::round(scale * (50.6 + offset.y())));
        EXPECT_NEAR(alphaCentre(drawn, row, 0, 300), alphaCentre(expected, row, 0, 300), 0.15);
    }
}

// A black shadow is blurred through its alpha alone; a shadow of any other colour through all four channels. The
// blur treats each channel alike, so the two must give the same alpha to the bit, for tall and wide shapes, shapes
// too small to be cut in strips and shapes under a scaled painter.
TEST(TargetMaterials, blackBlurredShapeHasTheAlphaOfAColouredOne)
{
    QPainterPath tall;
    tall.moveTo(40, 10);
    tall.lineTo(90, 12);
    tall.lineTo(110, 60);
    tall.lineTo(95, 230);
    tall.lineTo(30, 228);
    tall.lineTo(12, 90);
    tall.closeSubpath();
    QPainterPath wide;
    wide.addEllipse(QPointF(150, 60), 130, 11);
    QPainterPath small;
    small.addEllipse(QPointF(40, 40), 6, 4);
    struct Case
    {
        const char *name;
        const QPainterPath &path;
        double sigma;
        double scale;
    };
    for (const auto &[name, path, sigma, scale] : {Case{"tall", tall, 3, 1}, Case{"tall, soft", tall, 14, 1},
                                                   Case{"wide", wide, 5, 1}, Case{"wide, scaled", wide, 2.5, 1.6},
                                                   Case{"small", small, 4, 1}}) {
        SCOPED_TRACE(name);
        const auto blurred = [&](QColor colour) {
            return paintImage(QSizeF(520, 420), [&](QPainter &p, QSizeF) {
                p.scale(scale, scale);
                drawBlurredShape(p, path, QPointF(4.3, 6.6), sigma, colour);
            });
        };
        const QImage black = blurred(QColor(0, 0, 0, 120));
        const QImage blue = blurred(QColor(0, 0, 255, 120));
        int differing = 0;
        int painted = 0;
        for (int y = 0; y < black.height(); ++y)
            for (int x = 0; x < black.width(); ++x) {
                differing += black.pixelColor(x, y).alpha() != blue.pixelColor(x, y).alpha();
                painted += black.pixelColor(x, y).alpha() > 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(painted, 100);
        EXPECT_EQ(black.pixelColor(int(scale * (path.boundingRect().center().x() + 4.3)),
                                   int(scale * (path.boundingRect().center().y() + 6.6)))
                      .rgb() & 0xFFFFFF,
                  0u);
    }
}

TEST(Ts9FrancuzTargetPainter, drawsTheFigureOnADarkFramedSheet)
{
    const QImage image = paintImage(QSizeF(255, 300), [](QPainter &p, QSizeF s) { Ts9FrancuzTargetPainter().paint(p, s); });
    EXPECT_TRUE(colorNear(image.pixelColor(127, 12), QColor::fromRgba(0xFF151515), 3));
    EXPECT_TRUE(colorNear(image.pixelColor(0, 150), QColor::fromRgba(0xFFE8E8E8), 40));
    EXPECT_TRUE(colorNear(image.pixelColor(84, 210), QColor::fromRgba(0xFFF4F4F0), 3)); // torso
    EXPECT_TRUE(colorNear(image.pixelColor(51, 30), QColor::fromRgba(0xFFF4F4F0), 3));  // left disc
}

TEST(BulletHolePainter, blackHoleInAGlowingScorch)
{
    for (const double diameter : {18.0, 30.0, 80.0}) {
        SCOPED_TRACE(diameter);
        const QImage image = paintImage(QSizeF(diameter, diameter), [](QPainter &p, QSizeF s) {
            BulletHolePainter().paint(p, s);
        });
        const QColor centre = image.pixelColor(int(diameter / 2) + 1, int(diameter / 2) + 1);
        EXPECT_LT(luminance(centre), 30);
        EXPECT_EQ(centre.alpha(), 255);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(PaperTargetPainter, screenshotOfTheCardboardAndSteelFaces)
{
    const QSizeF size(450, 570);
    QImage sheet(1360, 580, QImage::Format_RGBA8888);
    sheet.fill(QColor(0x3a, 0x44, 0x3c));
    QPainter painter(&sheet);
    painter.drawImage(0, 5, paintTarget(PaperTargetStyle::ipsc, size));
    painter.drawImage(460, 5, paintTarget(PaperTargetStyle::idpa, QSizeF(336, 570)));
    painter.drawImage(810, 5, paintTarget(PaperTargetStyle::plate, QSizeF(255, 375)));
    painter.drawImage(1075, 5, paintTarget(PaperTargetStyle::gong, QSizeF(262, 362), 12));
    painter.end();
    saveScreenshot(sheet, QStringLiteral("targets_cardboard_and_steel_faces"));
}
