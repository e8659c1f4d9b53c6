#include "targets/target_kind_painting.h"

#include "support/test_environment.h"
#include "target_view_fixtures.h"
#include "targets/active_target_view.h"
#include "targets/boar_walk_sprite_target_view.h"
#include "targets/target_picture_cache.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

class TargetKindPainting : public PaletteOff {};

// A host widget of `size` holding `target` with its box at `box`, rendered onto transparent pixels.
// Also gives the area the widget covers.
QImage renderPlaced(ActiveTarget *target, QRectF box, QSize size, QRect *area)
{
    QWidget host;
    host.resize(size);
    target->setParent(&host);
    target->placeBox(box);
    *area = target->geometry();
    QImage image = renderOnTransparent(host);
    target->setParent(nullptr);
    return image;
}

// A view clips what it draws to its widget; the entry point clips nothing, so a comparison clips to `clip`.
QImage paintDirect(QRectF box, QSize size, const TargetTypeDefinition &type, const GongDefinition &gong,
                   const TargetKindPaintOptions &options, QRect clip = {})
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!clip.isNull())
        painter.setClipRect(clip);
    paintTargetKind(painter, box, type, gong, options);
    return image;
}

// Pixels of `a` and `b` whose channels differ by more than `tolerance`, outside `ignored`.
int differingPixelsBeyond(const QImage &a, const QImage &b, int tolerance, const QRegion &ignored = {})
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (ignored.contains(QPoint(x, y)))
                continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance || std::abs(p.alpha() - q.alpha()) > tolerance)
                ++count;
        }
    }
    return count;
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

// Every kind, standing and bare, at a scaled box off the pixel grid: the entry point paints what the target's view
// shows, pixel for pixel.
TEST_F(TargetKindPainting, paintsTheSamePixelsAsTheTargetView)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(20, 160, 60));
    const QString customPath = testHome() + QStringLiteral("/painting-custom.png");
    ASSERT_TRUE(picture.save(customPath, "PNG"));

    std::vector<TargetTypeDefinition> types;
    for (const TargetKind kind : allTargetKinds())
        types.push_back(targetTypeOf(kind));
    types.push_back(targetTypeOf(TargetKind::customImage, customPath));
    types.push_back(targetTypeOf(TargetKind::customImage, testHome() + QStringLiteral("/not-there.png")));

    const QSize canvas(420, 520);
    TargetPictureCache pictures;
    for (const TargetTypeDefinition &type : types) {
        for (const bool stand : {true, false}) {
            SCOPED_TRACE(type.name.toStdString() + (stand ? " standing" : " bare"));
            auto *view = new ActiveTarget(type, gongOf(10), stand);
            const QSizeF natural = targetKindBox(type);
            EXPECT_EQ(view->box(), natural);
            EXPECT_EQ(view->overhang(), targetKindOverhang(type, stand));
            const QRectF box(30.5, 20.25, natural.width() * 0.73, natural.height() * 0.73);
            QRect area;
            const QImage fromView = renderPlaced(view, box, canvas, &area);
            TargetKindPaintOptions options;
            options.stand = stand;
            options.pictures = &pictures;
            const QImage direct = paintDirect(box, canvas, type, gongOf(10), options, area);
            // A standing view paints the body in a child widget of the box's whole pixels, which cuts the edge
            // strokes' outer half pixel; the entry point keeps them. Only that ring may differ.
            const QRect bodyPixels(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                                   QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(box.bottom())) - 1));
            const QRegion edgeRing = view->drawsStand()
                                         ? QRegion(bodyPixels.adjusted(-2, -2, 2, 2)) - QRegion(bodyPixels)
                                         : QRegion();
            EXPECT_EQ(differingPixelsBeyond(fromView, direct, 1, edgeRing), 0);
            if (type.kind != TargetKind::photoZone && (type.kind != TargetKind::customImage || type.imageSource == customPath))
                EXPECT_GT(opaquePixels(direct), 1000);
            delete view;
        }
    }
}

// The stage gives the frame from its clock; the view keeps its own. Both show the same frame of the sheet.
TEST_F(TargetKindPainting, walkingBoarPaintsTheFrameOfItsClock)
{
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0)};
    QImage sheet(160, 20, QImage::Format_ARGB32);
    for (int x = 0; x < 160; ++x) {
        for (int y = 0; y < 20; ++y)
            sheet.setPixelColor(x, y, colours[x / 40]);
    }
    const QString sheetPath = testHome() + QStringLiteral("/painting-walk.png");
    ASSERT_TRUE(sheet.save(sheetPath, "PNG"));
    BoarWalkSpriteTarget view(nullptr, sheetPath);
    const QRectF box(0, 0, 420, 210);
    view.placeBox(box);
    TargetPictureCache pictures;
    pictures.put(QString::fromLatin1(boarWalkSheetAsset), sheet);

    struct Case {
        qint64 elapsedMs;
        int frame;
    };
    for (const Case c : {Case{0, 0}, Case{169, 0}, Case{170, 1}, Case{345, 2}, Case{510, 3}, Case{680, 0},
                         Case{-5, 0}}) {
        SCOPED_TRACE(c.elapsedMs);
        TargetKindPaintOptions options;
        options.pictures = &pictures;
        options.spriteFrame = boarWalkFrameAt(c.elapsedMs);
        EXPECT_EQ(options.spriteFrame, c.frame);
        const QImage direct =
            paintDirect(box, QSize(420, 210), targetTypeOf(TargetKind::boarWalkSprite), gongOf(8), options);
        EXPECT_TRUE(colorNear(direct.pixelColor(210, 60), colours[c.frame], 6));
        while (view.frame() != c.frame)
            view.advanceFrame();
        EXPECT_EQ(differingPixelsBeyond(renderOnTransparent(view), direct, 1), 0);
    }
}

TEST_F(TargetKindPainting, picturesAreDecodedOnceNotPerPaint)
{
    TargetPictureCache pictures;
    TargetKindPaintOptions options;
    options.pictures = &pictures;
    QImage image(200, 200, QImage::Format_RGBA8888);
    QPainter painter(&image);
    for (int paint = 0; paint < 5; ++paint) {
        paintTargetKind(painter, QRectF(0, 0, 100, 60), targetTypeOf(TargetKind::vehicleSide), gongOf(8), options);
        paintTargetKind(painter, QRectF(0, 0, 85, 100), targetTypeOf(TargetKind::ts9Francuz), gongOf(8), options);
        paintTargetKind(painter, QRectF(0, 0, 80, 60),
                        targetTypeOf(TargetKind::customImage, testHome() + QStringLiteral("/missing.png")), gongOf(8),
                        options);
    }
    EXPECT_EQ(pictures.decodedCount(), 3); // the unreadable file is remembered too
    pictures.clear();
    paintTargetKind(painter, QRectF(0, 0, 100, 60), targetTypeOf(TargetKind::vehicleSide), gongOf(8), options);
    EXPECT_EQ(pictures.decodedCount(), 4);
}
