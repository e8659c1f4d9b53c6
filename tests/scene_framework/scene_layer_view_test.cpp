#include "scene_framework/scene_layer_view.h"

#include "scene_framework/scene_painter.h"
#include "support/wait_limits.h"

#include <QPainter>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// Fills the area it names, or the whole layer when it names none.
class AreaPainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override
    {
        painter.fillRect(area ? area->boundingRect() : QRect(QPoint(0, 0), size.toSize()), Qt::white);
    }
    std::optional<QRegion> paintedArea(QSizeF) const override { return area; }

    std::optional<QRegion> area;
};

// The regions of the paint events a widget receives.
class PaintedRegions : public QObject {
public:
    explicit PaintedRegions(QWidget &widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted |= static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A live layer repaints where its painter drew at the last refresh, to clear it, and where it draws now; with a
// painter that does not say, or after a new painter, the whole layer.
TEST(SceneLayerView, aRefreshRepaintsWhereThePainterDrewAndWhereItDraws)
{
    SceneLayerView layer(SceneLayerView::Mode::live);
    layer.resize(400, 300);
    auto painter = std::make_shared<AreaPainter>();
    painter->area = QRegion(10, 10, 20, 20);
    layer.setPainter(painter);
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    PaintedRegions regions(layer);
    const auto refreshed = [&] {
        regions.painted = QRegion();
        layer.refresh();
        EXPECT_TRUE(test::waitFor([&] { return !regions.painted.isEmpty(); }));
        return regions.painted;
    };

    EXPECT_EQ(refreshed(), QRegion(layer.rect())) << "what the new painter replaced is not known";
    painter->area = QRegion(200, 100, 30, 30);
    QRegion painted = refreshed();
    EXPECT_TRUE(painted.contains(QRect(10, 10, 20, 20))) << "the old drawing is cleared";
    EXPECT_TRUE(painted.contains(QRect(200, 100, 30, 30)));
    EXPECT_FALSE(painted.contains(QPoint(350, 250)));

    painter->area = QRegion(300, 200, 10, 10);
    painted = refreshed();
    EXPECT_FALSE(painted.contains(QPoint(15, 15))) << "cleared at the last refresh";
    EXPECT_TRUE(painted.contains(QRect(200, 100, 30, 30)));

    painter->area = std::nullopt;
    EXPECT_EQ(refreshed(), QRegion(layer.rect()));
}

// A background that follows the model: a picture changing along both axes (so a pixel painted out of place
// shows) with a square moved by the model over it; it names the square as its moving part while `namesMovingArea`.
// Unless it `covers` the layer, its stripes leave gaps, where the layer must show black and never the square.
class MovingSquarePainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override
    {
        clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : QRect(QPoint(0, 0), size.toSize());
        for (int x = 0; x < size.width(); x += 10)
            painter.fillRect(QRect(x, 0, covers ? 10 : 7, int(size.height())), QColor(x % 256, (x / 3) % 256, 90));
        painter.fillRect(square, covers ? QColor(Qt::white) : QColor(255, 255, 255, 120));
    }
    bool followsModel() const override { return true; }
    bool coversItsArea() const override { return covers; }
    std::optional<QRegion> movingArea(QSizeF) const override
    {
        return namesMovingArea ? std::optional<QRegion>(QRegion(square)) : std::nullopt;
    }

    QRect square{20, 20, 30, 30};
    bool namesMovingArea = true;
    bool covers = false;
    QRect clip; // where the last paint could draw
};

QImage paintedWhole(MovingSquarePainter &painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

// A kept layer whose painter names its moving parts paints again only where they were at the last paint and
// where they are now, and the kept picture is then the one a whole paint gives, also after several moves between
// two paints. A painter that names none is painted whole again, as before. A painter covering the layer is not
// cleared to black first, one leaving gaps is.
TEST(SceneLayerView, aKeptLayerPaintsAgainOnlyWhereItsMovingPartsWereAndAre)
{
    for (const bool covers : {false, true}) {
        SCOPED_TRACE(covers ? "covering the layer" : "leaving gaps");
        SceneLayerView layer(SceneLayerView::Mode::kept);
        layer.resize(400, 300);
        auto painter = std::make_shared<MovingSquarePainter>();
        painter->covers = covers;
        layer.setPainter(painter);
        layer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
        const auto paintLayer = [&layer] { layer.grab(); };
        paintLayer();
        const int paints = layer.paints();
        QSignalSpy changed(&layer, &SceneLayerView::keptPictureChanged);
        QSignalSpy dropped(&layer, &SceneLayerView::keptPictureDropped);

        painter->square = QRect(200, 150, 30, 30);
        layer.invalidate();
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(dropped.count(), 0);
        const QRect told = changed.takeFirst().at(0).toRect();
        EXPECT_TRUE(told.contains(QRect(20, 20, 30, 30)) && told.contains(QRect(200, 150, 30, 30)));
        EXPECT_FALSE(told.contains(QPoint(350, 250)));
        paintLayer();
        EXPECT_EQ(layer.paints(), paints + 1);
        EXPECT_EQ(painter->clip, told) << "only the moving parts' old and new places are painted";
        EXPECT_EQ(layer.keptPicture(), paintedWhole(*painter, layer.size()));

        // Two moves before the next paint: the place it shows is cleared, the one passed in between never drawn.
        painter->square = QRect(300, 40, 30, 30);
        layer.invalidate();
        painter->square = QRect(100, 220, 30, 30);
        layer.invalidate();
        paintLayer();
        EXPECT_TRUE(painter->clip.contains(QRect(200, 150, 30, 30)));
        EXPECT_EQ(layer.keptPicture(), paintedWhole(*painter, layer.size()));

        EXPECT_EQ(dropped.count(), 0);

        painter->namesMovingArea = false;
        painter->square = QRect(10, 200, 30, 30);
        changed.clear();
        layer.invalidate();
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(dropped.count(), 1);
        paintLayer();
        EXPECT_EQ(painter->clip, layer.rect());
        EXPECT_EQ(layer.keptPicture(), paintedWhole(*painter, layer.size()));
    }
}

// Paints the layer white but for a hole it clears to transparent.
class HolePainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override
    {
        painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(hole, Qt::transparent);
    }

    QRect hole{40, 30, 50, 20};
};

// A kept layer lays its picture as it is over whatever the target held before, also where the picture is not
// opaque: the palette's grab, into a cleared picture, and a paint onto the window give the same pixels.
TEST(SceneLayerView, aKeptLayerShowsItsPictureWhateverLayBeneath)
{
    SceneLayerView layer(SceneLayerView::Mode::kept);
    layer.resize(200, 120);
    auto painter = std::make_shared<HolePainter>();
    layer.setPainter(painter);

    for (const QColor beneath : {QColor(Qt::transparent), QColor(Qt::red)}) {
        QImage target(layer.size(), QImage::Format_ARGB32_Premultiplied);
        target.fill(beneath);
        layer.render(&target, QPoint(), QRegion(layer.rect()), QWidget::DrawChildren);
        ASSERT_EQ(layer.keptPicture().size(), target.size());
        EXPECT_EQ(target.pixel(painter->hole.center()), 0u) << "beneath: " << beneath.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(target, layer.keptPicture()) << "beneath: " << beneath.name(QColor::HexArgb).toStdString();
    }
}

} // namespace
} // namespace velkor
