#include "scene_framework/scene_layer_view.h"

#include "scene_framework/scene_painter.h"
#include "support/wait_limits.h"

#include <QPainter>
#include <QPaintEvent>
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

} // namespace
} // namespace velkor
