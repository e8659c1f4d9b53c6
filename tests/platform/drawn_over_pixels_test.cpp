#include "platform/drawn_over_pixels.h"
#include "support/noise_picture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velkor {
namespace {

// A widget that fills `drawn` and says its drawing lies within `bounds`, keeping its result over the pixels beneath
// as a kept look does.
class FillingWidget : public QWidget {
public:
    using QWidget::QWidget;

    QRectF bounds;
    QRectF drawn;
    QColor colour = QColor(200, 40, 90, 170);
    bool keeping = true;
    int laid = 0;
    int drawings = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!keeping) {
            painter.fillRect(drawn, colour);
            return;
        }
        const std::optional<DrawnOverPixels::Place> place = DrawnOverPixels::placeOf(painter, bounds);
        ASSERT_TRUE(place.has_value());
        if (colour == m_keptColour && m_kept.lay(*place)) {
            ++laid;
            return;
        }
        m_kept.keepBeneath(*place);
        painter.fillRect(drawn, colour);
        ++drawings;
        m_kept.keepResult(*place);
        m_keptColour = colour;
    }

private:
    DrawnOverPixels m_kept;
    QColor m_keptColour;
};

// Rendered at the guard's scale over noise, three times: a drawing within the bounds it gives is written again over
// the same pixels; one that reaches past them, where the widget's clip does not cut them, is never kept, since the pixels
// written again would leave out what it laid beyond. A drawing filling its widget is kept: where the clip cuts the
// bounds, the pixels beyond are not the drawing's to reach.
TEST(DrawnOverPixels, keepsOnlyADrawingThatStaysWithinItsBoundsOrTheClip)
{
    struct Case {
        const char *name;
        QRectF bounds;
        QRectF drawn;
        bool kept;
    };
    const Case cases[] = {
        {"within its bounds", QRectF(20, 10, 60, 30), QRectF(24, 12, 40, 20), true},
        {"past its bounds", QRectF(20, 10, 60, 30), QRectF(24, 12, 90, 20), false},
        {"filling its widget", QRectF(0, 0, 160, 60), QRectF(0, 0, 160, 60), true},
    };
    const double scale = 512.0 / 1920;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(400, 200);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *widget = new FillingWidget(&window);
        widget->setGeometry(37, 41, 160, 60);
        widget->bounds = row.bounds;
        widget->drawn = row.drawn;
        window.show();
        const QImage beneath = test::opaqueNoise(QSize(107, 54), 11, QImage::Format_RGBA8888);
        QImage first;
        for (int copy = 0; copy < 3; ++copy) {
            QImage picture = beneath;
            QPainter painter(&picture);
            painter.scale(scale, scale);
            window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            // The first copy is drawn; the others show its pixels, written again or drawn.
            if (copy == 0)
                first = picture;
            EXPECT_TRUE(picture == first) << "copy " << copy;
        }
        EXPECT_FALSE(first == beneath);
        EXPECT_EQ(widget->laid, row.kept ? 2 : 0);
        EXPECT_EQ(widget->drawings, row.kept ? 1 : 3);
    }
}

// Pixels beneath that change on every copy (rain under a widget) are drawn over correctly on each, however long it
// lasts; once they hold still, the result is written again within a pause's length and on every copy after. A single
// change beneath is kept again at once.
TEST(DrawnOverPixels, drawsOverPixelsThatKeepChangingAndLaysAgainOnceTheyHoldStill)
{
    const double scale = 512.0 / 1920;
    QWidget keptWindow, ownWindow;
    FillingWidget *widgets[2];
    for (QWidget *window : {&keptWindow, &ownWindow}) {
        window->resize(400, 200);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        auto *widget = new FillingWidget(window);
        widget->setGeometry(37, 41, 160, 60);
        widget->bounds = QRectF(20, 10, 60, 30);
        widget->drawn = QRectF(24, 12, 40, 20);
        widget->keeping = window == &keptWindow;
        widgets[window == &ownWindow] = widget;
        window->show();
    }
    FillingWidget &kept = *widgets[0];
    const QImage still = test::opaqueNoise(QSize(107, 54), 11, QImage::Format_RGBA8888);
    // A drop of rain: one pixel changed within the drawing's bounds (device pixels 15-32 by 13-22), somewhere else
    // on each copy.
    const auto rained = [&](int copy) {
        QImage picture = still;
        picture.setPixel(16 + copy % 13, 14 + copy % 7, qRgb(255, 255, 255));
        return picture;
    };
    const auto copyOver = [&](const QImage &beneath) {
        std::pair<QImage, QImage> copies{beneath, beneath};
        for (auto [window, picture] : {std::pair{&keptWindow, &copies.first}, std::pair{&ownWindow, &copies.second}}) {
            QPainter painter(picture);
            painter.scale(scale, scale);
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return copies;
    };

    constexpr int rainyCopies = 60;
    for (int copy = 0; copy < rainyCopies; ++copy) {
        const auto [keptCopy, ownCopy] = copyOver(rained(copy));
        ASSERT_TRUE(keptCopy == ownCopy) << "rainy copy " << copy;
    }
    EXPECT_EQ(kept.laid, 0);
    EXPECT_EQ(kept.drawings, rainyCopies);

    // Held still: drawn until a kept drawing is written again, then written again on every copy.
    std::vector<bool> laid;
    for (int copy = 0; copy < 2 * DrawnOverPixels::maxDrawingsUnkept + 4; ++copy) {
        const int before = kept.laid;
        const auto [keptCopy, ownCopy] = copyOver(still);
        ASSERT_TRUE(keptCopy == ownCopy) << "still copy " << copy;
        laid.push_back(kept.laid > before);
    }
    const auto firstLaid = std::find(laid.begin(), laid.end(), true);
    ASSERT_NE(firstLaid, laid.end());
    EXPECT_LE(firstLaid - laid.begin(), DrawnOverPixels::maxDrawingsUnkept + 1);
    EXPECT_TRUE(std::all_of(firstLaid, laid.end(), [](bool l) { return l; }));

    // One change beneath after a result was written again: drawn once, then written again.
    const int laidBefore = kept.laid, drawnBefore = kept.drawings;
    for (int copy = 0; copy < 3; ++copy) {
        const auto [keptCopy, ownCopy] = copyOver(rained(5));
        ASSERT_TRUE(keptCopy == ownCopy) << "changed copy " << copy;
    }
    EXPECT_EQ(kept.drawings - drawnBefore, 1);
    EXPECT_EQ(kept.laid - laidBefore, 2);
}

} // namespace
} // namespace velkor
