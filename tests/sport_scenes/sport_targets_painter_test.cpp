#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_targets_painter.h"

#include "l10n/app_language.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::colorNear;
using test::pixelAt;

QImage canvas(QSize size = QSize(200, 120))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath square(QRectF rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The smallest rectangle holding every pixel that is not transparent.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class SportTargetsPainterTest : public ::testing::Test {
protected:
    SportModel model{SportKind::texas};
    SportTargetsPainter painter{model, false};
};

TEST_F(SportTargetsPainterTest, steelShadowBodyAndOutlineInTheirColours)
{
    struct Case {
        const char *name;
        bool dark;
        bool gold;
        QRgb topLeft;     // the gradient's first stop
        QRgb bottomRight; // its last stop
    };
    const Case cases[] = {
        {"light", false, false, 0xFFF0EEE0, 0xFFD4D5C6},
        {"dark", true, false, 0xFF4F5955, 0xFF252D2B},
        {"gold", false, true, 0xFFFFD780, 0xFFA8712C},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = canvas();
        {
            QPainter p(&image);
            // Half-pixel edges: the 1-wide outline then fills whole pixels.
            painter.steel(p, square(QRectF(20.5, 20.5, 100, 60)), c.dark, c.gold);
        }
        // The shadow shows where the plate moved by (2, 3) is not covered by the plate itself.
        EXPECT_EQ(image.pixel(121, 50), SportTargetsPainter::shadowColour);
        EXPECT_EQ(image.pixel(60, 82), SportTargetsPainter::shadowColour);
        EXPECT_EQ(qAlpha(image.pixel(123, 50)), 0);
        EXPECT_EQ(qAlpha(image.pixel(60, 19)), 0);
        // The outline runs along the path, the body shades from corner to corner.
        EXPECT_EQ(image.pixel(70, 20), 0xFF737A6Cu);
        EXPECT_TRUE(colorNear(pixelAt(image, QPoint(22, 23)), QColor::fromRgba(c.topLeft), 12));
        EXPECT_TRUE(colorNear(pixelAt(image, QPoint(117, 77)), QColor::fromRgba(c.bottomRight), 12));
        if (!c.dark && !c.gold)
            EXPECT_TRUE(colorNear(pixelAt(image, QPoint(70, 50)), QColor::fromRgba(0xFFB9BDB0), 12));
    }
}

TEST_F(SportTargetsPainterTest, steelScratchesMarkThePlateAndStayInsideIt)
{
    // A plate 4 pixels wide: every scratch runs 2 to 5 pixels to the right, most of it beyond the plate.
    QImage image = canvas();
    {
        QPainter p(&image);
        painter.steel(p, square(QRectF(40, 10, 4, 100)), false, false);
    }
    const QRect ink = inkBounds(image);
    EXPECT_LE(ink.right(), 46); // plate, outline and shadow; nothing of the scratches
    EXPECT_GE(ink.left(), 39);

    // On a wide plate the scratches darken a few pixels of the smooth body.
    QImage plain = canvas();
    QImage scratched = canvas();
    {
        QPainter p(&scratched);
        painter.steel(p, square(QRectF(10, 10, 180, 100)));
    }
    {
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QPointF(10, 10), QPointF(190, 110));
        gradient.setColorAt(0, QColor::fromRgba(0xFFF0EEE0));
        gradient.setColorAt(0.5, QColor::fromRgba(0xFFB9BDB0));
        gradient.setColorAt(1, QColor::fromRgba(0xFFD4D5C6));
        p.fillRect(QRectF(10, 10, 180, 100), gradient);
    }
    int marked = 0;
    for (int y = 12; y < 108; ++y)
        for (int x = 12; x < 188; ++x)
            marked += qGray(scratched.pixel(x, y)) + 4 < qGray(plain.pixel(x, y)) ? 1 : 0;
    EXPECT_GE(marked, 40);
    EXPECT_LE(marked, 45 * 12);
}

TEST_F(SportTargetsPainterTest, beamAndFootDrawBodyHighlightAndSoftShadow)
{
    QImage image = canvas();
    {
        QPainter p(&image);
        SportTargetsPainter::beam(p, QPointF(20, 30), QPointF(180, 30), 20);
        painter.foot(p, QPointF(80, 80), 40);
    }
    EXPECT_EQ(image.pixel(100, 35), 0xFF343F3C);   // body, 20 wide
    EXPECT_EQ(image.pixel(100, 28), 0xFF89938B);   // highlight 1 up and 1 left, 3.6 wide
    EXPECT_EQ(qAlpha(image.pixel(100, 41)), 0x70); // shadow 2 right and 3 down, 22 wide
    EXPECT_EQ(qAlpha(image.pixel(18, 30)), 0);     // flat ends
    EXPECT_EQ(image.pixel(80, 81), 0xFF343F3C);    // the foot's bar, 6 wide
    // The shadow oval: 120 wide and 16 high around (88, 84), blurred; black, never as dark as its colour.
    const QRgb oval = image.pixel(135, 84);
    EXPECT_GT(qAlpha(oval), 0x10);
    EXPECT_LT(qAlpha(oval), 0x60);
    EXPECT_EQ(qRed(oval), 0);
    EXPECT_GT(qAlpha(image.pixel(135, 84)), qAlpha(image.pixel(135, 96)));
    EXPECT_EQ(qAlpha(image.pixel(170, 84)), 0);

    // For a person to look at: the kit drawing a stand with three plates.
    QImage kit = canvas(QSize(420, 260));
    {
        QPainter p(&kit);
        p.fillRect(kit.rect(), QColor(0x5d, 0x6b, 0x55));
        SportTargetsPainter::beam(p, QPointF(210, 210), QPointF(210, 90), 12);
        painter.foot(p, QPointF(210, 210), 50);
        for (int i = 0; i < 3; ++i) {
            QPainterPath plate;
            plate.addEllipse(QPointF(110 + 100 * i, 90), 36, 36);
            painter.steel(p, plate, i == 0, i == 2);
        }
        SportTargetsPainter::text(p, QStringLiteral("TWÓJ TOR"), QPointF(210, 14), 18, QColor::fromRgba(0xFFB1EDD9));
    }
    test::saveScreenshot(kit, QStringLiteral("sport_steel_kit"));

    // The shadow is kept: a second foot of the same width looks the same.
    QImage again = canvas();
    {
        QPainter p(&again);
        painter.foot(p, QPointF(80, 80), 40);
    }
    QImage footOnly = canvas();
    {
        QPainter p(&footOnly);
        SportTargetsPainter fresh(model, false);
        fresh.foot(p, QPointF(80, 80), 40);
    }
    EXPECT_EQ(again, footOnly);
}

TEST_F(SportTargetsPainterTest, textIsCentredOnTheXWithItsTopAtThePoint)
{
    QImage image = canvas(QSize(300, 100));
    {
        QPainter p(&image);
        SportTargetsPainter::text(p, QStringLiteral("YOUR LANE"), QPointF(150, 30), 24);
    }
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 150, 3);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LE(ink.top(), 30 + 24 / 3);
    EXPECT_LE(ink.bottom(), 30 + 24);
    EXPECT_GT(ink.width(), 100); // bold capitals of 24 pixels
    bool labelColour = false;
    for (int x = ink.left(); x <= ink.right(); ++x)
        labelColour = labelColour || image.pixel(x, ink.center().y()) == SportTargetsPainter::labelColour;
    EXPECT_TRUE(labelColour);

    QImage small = canvas(QSize(300, 100));
    {
        QPainter p(&small);
        SportTargetsPainter::text(p, QStringLiteral("YOUR LANE"), QPointF(150, 30), 12, Qt::white);
    }
    EXPECT_NEAR(inkBounds(small).width(), ink.width() / 2.0, 4);
}

TEST(SportTargetsPainterLanguage, labelsFollowTheLanguageTheyWereMadeIn)
{
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    SportModel model(SportKind::duel);

    language.setValue(QLocale(QLocale::English));
    SportTargetsPainter english(model);
    language.setValue(QLocale(QLocale::Polish));
    SportTargetsPainter polish(model);
    language.setValue(before);

    EXPECT_TRUE(english.english());
    EXPECT_EQ(english.playerLaneLabel(), QStringLiteral("YOUR LANE"));
    EXPECT_EQ(english.rivalLaneLabel(), QStringLiteral("OPPONENT"));
    EXPECT_EQ(english.coverLabel(), QStringLiteral("BARRIER"));
    EXPECT_FALSE(polish.english());
    EXPECT_EQ(polish.playerLaneLabel(), QStringLiteral("TWÓJ TOR"));
    EXPECT_EQ(polish.rivalLaneLabel(), QStringLiteral("RYWAL"));
    EXPECT_EQ(polish.coverLabel(), QStringLiteral("PRZESŁONA"));
}

} // namespace
} // namespace velkor
