#include "qualification/qualification_target_painter.h"

#include "qualification/qit99_geometry.h"
#include "qualification/qualification_stage.h"
#include "qualification_fixtures.h"
#include "support/widget_probe.h"
#include "training/training_timer_settings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

const QColor boardEdge(0x80, 0x6B, 0x4C);
const QColor holeColour(0x17, 0x1C, 0x18);
const QColor tornPaper(0xD0, 0xBE, 0x92);

QImage paintOn(QualificationTargetPainter &painter, QSize size, QColor background = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(size));
    canvas.end();
    return image;
}

ArenaShot shotAt(double x, double y, int number)
{
    ArenaShot shot;
    shot.x = x;
    shot.y = y;
    shot.number = number;
    shot.source = QStringLiteral("mouse");
    return shot;
}

// Distance between two colours, the largest channel difference.
int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

TEST(QualificationTargetPainter, cardPlacesTheBoardAboveItsStand)
{
    const QRectF board = QualificationTargetPainter::defaultBoard(QSizeF(300, 200));
    EXPECT_DOUBLE_EQ(board.height(), 104);
    EXPECT_NEAR(board.width(), 68.3, 0.05);
    EXPECT_NEAR(board.center().x(), 150, 1e-9);
    EXPECT_NEAR(board.center().y(), 90, 1e-9);

    QualificationTargetPainter card(std::nullopt, {}, true);
    const QImage image = paintOn(card, QSize(300, 200));
    test::saveScreenshot(image, QStringLiteral("qualification_target_card"));

    // The board's 3-pixel edge frames the paper (board 115.8..184.2 × 38..142); beyond it the canvas stays clear.
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {114, 90}), boardEdge, 12));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {185, 90}), boardEdge, 12));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {150, 36}), boardEdge, 12));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {150, 143}), boardEdge, 12));
    EXPECT_LT(test::pixelAt(image, {110, 90}).alpha(), 16);
    EXPECT_LT(test::pixelAt(image, {150, 31}).alpha(), 16);
    // Paper inside, posts below the board down to the floor at 162.8, nothing between the posts above the shadow.
    const QColor paper = test::pixelAt(image, {140, 60});
    EXPECT_GT(paper.lightness(), 190);
    for (const int x : {128, 172}) {
        const QColor post = test::pixelAt(image, {x, 152});
        EXPECT_EQ(post.alpha(), 255) << x;
        EXPECT_GT(post.red(), post.blue() + 20) << "wood is brown: " << x;
    }
    EXPECT_LT(test::pixelAt(image, {150, 150}).alpha(), 40);

    QualificationTargetPainter bare(std::nullopt, {}, false);
    const QImage withoutStand = paintOn(bare, QSize(300, 200));
    EXPECT_LT(test::pixelAt(withoutStand, {128, 152}).alpha(), 16);
}

TEST(QualificationTargetPainter, stagePictureDrawsHolesThatStayVisibleOnASmallBoard)
{
    const QRectF board(QPointF(20, 5), QPointF(165, 225));
    EXPECT_DOUBLE_EQ(QualificationTargetPainter::holeRadius(board.width()), 1.8) << "0.008 × 145 is only 1.16";
    EXPECT_DOUBLE_EQ(QualificationTargetPainter::holeRadius(400), 3.2);

    // (0.5, 0.4) lands on (92.5, 93); a shot off the board is cut off; one without a position is not drawn.
    ArenaShot noPosition = shotAt(0, 0, 3);
    noPosition.x.reset();
    noPosition.y.reset();
    QualificationTargetPainter picture(board, {shotAt(0.5, 0.4, 1), shotAt(1.3, 0.4, 2), noPosition}, false);
    const QImage image = paintOn(picture, QSize(180, 240), QColor(0x1b2129));
    test::saveScreenshot(image, QStringLiteral("qualification_target_stage_picture"));

    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {92, 93}), holeColour, 10));
    // Torn paper rings the hole out to 1.5 × 1.8 = 2.7 px: the pixel 2..3 px above is mostly torn paper.
    const QColor ring = test::pixelAt(image, {92, 90});
    const QColor paperNearby = test::pixelAt(image, {92, 86});
    EXPECT_LT(colourDistance(ring, tornPaper), colourDistance(paperNearby, tornPaper));
    // Off the board the background stays; the board's top-left paper has no hole.
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, {175, 93}), QColor(0x1b2129), 6));
    EXPECT_FALSE(test::colorNear(test::pixelAt(image, {25, 12}), holeColour, 40));
}

TEST(QualificationTargetPainter, paintsTheSamePixelsEveryTime)
{
    const TrainingTimerSettings settings{};
    const QRectF board = Qit99Geometry::board(QSizeF(1280, 720), settings, qualificationCourse()[0].metres());
    std::vector<ArenaShot> shots;
    for (int i = 0; i < 8; ++i)
        shots.push_back(shotAt(0.3 + 0.05 * i, 0.2 + 0.08 * i, i + 1));
    QualificationTargetPainter first(board, shots, true);
    QualificationTargetPainter second(board, shots, true);
    const QImage a = paintOn(first, QSize(1280, 720), QColor(0x30, 0x38, 0x30));
    const QImage b = paintOn(second, QSize(1280, 720), QColor(0x30, 0x38, 0x30));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, paintOn(first, QSize(1280, 720), QColor(0x30, 0x38, 0x30)));
    test::saveScreenshot(a, QStringLiteral("qualification_target_scene_3yd"));

    // The outline's ink sits on the top edge of the neck, at grid row 2.
    const QPointF onTopEdge(board.left() + 23.0 / 46 * board.width(), board.top() + 2.0 / 35 * board.height());
    EXPECT_LT(test::pixelAt(a, onTopEdge.toPoint()).lightness(), 150);

    // The stand reaches the floor 0.2 board heights below the board: its feet stand there under each post.
    const double floor = board.bottom() + 0.2 * board.height();
    for (const int side : {-1, 1}) {
        const QPoint foot(int(board.center().x() + side * 0.32 * board.width()), int(floor));
        EXPECT_TRUE(test::colorNear(test::pixelAt(a, foot), QColor(0x3B, 0x45, 0x45), 12)) << side;
    }
}

TEST(QualificationTargetPainter, aBoardWithoutASizePaintsNothing)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    for (const QRectF &board : {QRectF(10, 10, 0, 50), QRectF(10, 10, -40, 60), QRectF(notANumber, 0, 40, 60)}) {
        QualificationTargetPainter painter(board, {shotAt(0.5, 0.5, 1)}, true);
        QImage empty(100, 100, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        EXPECT_EQ(paintOn(painter, QSize(100, 100)), empty);
    }
}
