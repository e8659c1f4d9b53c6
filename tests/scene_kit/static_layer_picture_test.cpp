#include "scene_kit/static_layer_picture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace velkor {
namespace {

const QSizeF stillScene(320, 200);

// A tall leg, a slanted strut and a beam, antialiased, two strokes over each other: what scenes keep still.
void frame(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    QPainterPath path;
    path.moveTo(0.2 * w, 0.9 * h);
    path.lineTo(0.23 * w, 0.2 * h);
    path.lineTo(0.7 * w, 0.2 * h);
    path.lineTo(0.75 * w, 0.9 * h);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(58, 65, 72), 8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.setPen(QPen(QColor(142, 152, 161, 200), 3));
    painter.drawPath(path);
}

QRectF frameBounds(QSizeF size)
{
    return QRectF(QPointF(0.2 * size.width() - 12, 0.2 * size.height() - 12),
                  QPointF(0.75 * size.width() + 12, 0.9 * size.height() + 12));
}

// A textured ground, so that a copy in the wrong place or a lost blend shows.
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, 90));
    return image;
}

int largestColourDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

struct Drawn {
    QImage direct;
    QImage kept;
};

// The frame drawn straight onto one canvas and through `picture` onto another, under `transform`.
Drawn drawBoth(StaticLayerPicture &picture, const QTransform &transform, QSizeF size, int *draws = nullptr)
{
    Drawn drawn{canvas(QSize(400, 260)), canvas(QSize(400, 260))};
    {
        QPainter p(&drawn.direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(transform);
        frame(p, size);
    }
    {
        QPainter p(&drawn.kept);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(transform);
        picture.paint(p, size, frameBounds(size), [&](QPainter &layer) {
            if (draws)
                ++*draws;
            frame(layer, size);
        });
    }
    return drawn;
}

TEST(StaticLayerPicture, copiesLookLikeTheShapesDrawnDirectly)
{
    struct Case {
        const char *name;
        QTransform transform;
    };
    const Case cases[] = {
        {"untransformed", QTransform()},
        {"offset within a pixel", QTransform::fromTranslate(10.25, 3.5)},
        {"scaled", QTransform::fromScale(1.2, 1.2)},
        {"turned: drawn directly", QTransform().translate(60, 0).rotate(12)},
    };
    for (const Case &c : cases) {
        StaticLayerPicture picture;
        for (int frameIndex = 0; frameIndex < 2; ++frameIndex) { // making the picture, then copying it
            const Drawn drawn = drawBoth(picture, c.transform, stillScene);
            EXPECT_LE(largestColourDifference(drawn.direct, drawn.kept), 2) << c.name << ", frame " << frameIndex;
        }
    }
}

TEST(StaticLayerPicture, drawsOncePerSizeAndFollowsWholePixelMoves)
{
    StaticLayerPicture picture;
    int draws = 0;
    drawBoth(picture, QTransform(), stillScene, &draws);
    drawBoth(picture, QTransform(), stillScene, &draws);
    EXPECT_EQ(draws, 1);

    // Moved by whole pixels: the same picture, copied to the new place.
    const Drawn moved = drawBoth(picture, QTransform::fromTranslate(17, 9), stillScene, &draws);
    EXPECT_EQ(draws, 1);
    EXPECT_LE(largestColourDifference(moved.direct, moved.kept), 2);

    // A new size or a new offset within a pixel draws it again, and the copy follows.
    const Drawn resized = drawBoth(picture, QTransform(), QSizeF(380, 240), &draws);
    EXPECT_EQ(draws, 2);
    EXPECT_LE(largestColourDifference(resized.direct, resized.kept), 2);
    const Drawn shifted = drawBoth(picture, QTransform::fromTranslate(0.5, 0), QSizeF(380, 240), &draws);
    EXPECT_EQ(draws, 3);
    EXPECT_LE(largestColourDifference(shifted.direct, shifted.kept), 2);
}

// The light guard's small copy of the window paints a layer at its own scale between two screen frames: the
// screen's picture stays, and so does the copy's, and each still looks like the shapes drawn at its scale.
TEST(StaticLayerPicture, aPaintAtASecondScaleKeepsThePictureOfTheFirst)
{
    StaticLayerPicture picture;
    int draws = 0;
    const QTransform screen;
    const QTransform copy = QTransform::fromScale(512.0 / 1920, 512.0 / 1920);
    drawBoth(picture, screen, stillScene, &draws);
    drawBoth(picture, copy, stillScene, &draws);
    EXPECT_EQ(draws, 2);
    for (int round = 0; round < 3; ++round) {
        const Drawn onScreen = drawBoth(picture, screen, stillScene, &draws);
        const Drawn inCopy = drawBoth(picture, copy, stillScene, &draws);
        EXPECT_LE(largestColourDifference(onScreen.direct, onScreen.kept), 2) << "round " << round;
        EXPECT_LE(largestColourDifference(inCopy.direct, inCopy.kept), 2) << "round " << round;
    }
    EXPECT_EQ(draws, 2);

    // A redraw makes both anew, each once; a third scale takes the place of the one painted longest ago.
    picture.redraw();
    drawBoth(picture, screen, stillScene, &draws);
    drawBoth(picture, copy, stillScene, &draws);
    drawBoth(picture, screen, stillScene, &draws);
    EXPECT_EQ(draws, 4);
    drawBoth(picture, QTransform::fromScale(0.5, 0.5), stillScene, &draws);
    drawBoth(picture, screen, stillScene, &draws);
    EXPECT_EQ(draws, 5);
    drawBoth(picture, copy, stillScene, &draws);
    EXPECT_EQ(draws, 6);
}

// Shapes that change in place (ferns swaying within their rectangle) are drawn again after redraw(), into the
// picture they had, and none of the earlier drawing is left in it.
TEST(StaticLayerPicture, redrawDrawsTheNewShapesWithNothingOfTheOld)
{
    StaticLayerPicture picture;
    const QRectF bounds(40, 30, 200, 120);
    int draws = 0;
    const auto paint = [&](QColor colour, double left) {
        QImage image(stillScene.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.paint(painter, stillScene, bounds, [&](QPainter &p) {
            ++draws;
            p.fillRect(QRectF(left, 50, 60.5, 40), colour);
        });
        return image;
    };
    paint(Qt::red, 60);
    paint(Qt::blue, 150); // kept: still the red one
    EXPECT_EQ(draws, 1);
    picture.redraw();
    const QImage moved = paint(Qt::blue, 150);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(moved.pixelColor(80, 70), QColor(Qt::transparent)) << "where the red one was";
    EXPECT_EQ(moved.pixelColor(180, 70), QColor(Qt::blue));
    paint(Qt::green, 100);
    EXPECT_EQ(draws, 2) << "drawn again once per redraw()";
}

} // namespace
} // namespace velkor
