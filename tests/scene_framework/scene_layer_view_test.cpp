#include "scene_framework/scene_layer_view.h"

#include "calibration/camera_calibration.h"
#include "calibration/training_projection_palette_view.h"
#include "scene_framework/repaint_parts.h"
#include "scene_framework/scene_painter.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <span>
#include <vector>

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

// Two squares that the model moves over a picture changing along both axes, each named as a part of the moving area
// that a clip must not cut; the clip of every paint is kept.
class TwoSquaresPainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override
    {
        clips.push_back(painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                              : QRect(QPoint(0, 0), size.toSize()));
        for (int x = 0; x < size.width(); x += 10)
            painter.fillRect(QRect(x, 0, 10, int(size.height())), QColor(x % 256, (x / 3) % 256, 90));
        for (const QRect &square : squares)
            painter.fillRect(square, QColor(255, 255, 255, 120));
    }
    bool followsModel() const override { return true; }
    bool coversItsArea() const override { return true; }
    std::optional<QRegion> movingArea(QSizeF) const override { return QRegion(squares[0]) | squares[1]; }
    std::vector<QRect> movingParts(QSizeF) const override
    {
        std::vector<QRect> parts(squares.begin(), squares.end());
        mergeOverlappingRects(parts);
        return parts;
    }

    std::array<QRect, 2> squares{QRect(20, 20, 30, 30), QRect(300, 200, 40, 40)};
    std::vector<QRect> clips;
};

// A kept layer whose painter names the parts of its moving area paints them again one by one, each through a clip
// of its own that holds every named part whole, and keeps the picture between them; the palette is told the parts,
// not the rectangle round them. The picture stays the whole paint, also after two moves between paints.
TEST(SceneLayerView, aKeptLayerPaintsTheNamedPartsOfItsMovingAreaApart)
{
    SceneLayerView layer(SceneLayerView::Mode::kept);
    layer.resize(400, 300);
    auto painter = std::make_shared<TwoSquaresPainter>();
    layer.setPainter(painter);
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    layer.grab();
    const QPoint between(180, 130);
    QSignalSpy changed(&layer, &SceneLayerView::keptPictureChanged);
    const auto holdsWhole = [&](const QRect &square) {
        return std::ranges::any_of(painter->clips, [&](const QRect &clip) { return clip.contains(square); });
    };

    // The first square moves onto part of where it was, the second away.
    painter->squares = {QRect(32, 26, 30, 30), QRect(330, 240, 40, 40)};
    layer.invalidate();
    QRegion told;
    for (const QList<QVariant> &signal : changed) {
        EXPECT_FALSE(signal.at(0).toRect().contains(between));
        told |= signal.at(0).toRect();
    }
    for (const QRect &place : {QRect(20, 20, 30, 30), QRect(300, 200, 40, 40), painter->squares[0], painter->squares[1]})
        EXPECT_TRUE(told.contains(place));
    painter->clips.clear();
    layer.grab();
    EXPECT_GE(painter->clips.size(), 2u);
    for (const QRect &clip : painter->clips)
        EXPECT_FALSE(clip.contains(between)) << "the picture between the parts is kept";
    EXPECT_TRUE(holdsWhole(painter->squares[0]) && holdsWhole(painter->squares[1]));
    QImage whole(layer.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintedWhole = [&] {
        QPainter p(&whole);
        painter->paint(p, QSizeF(layer.size()));
        painter->clips.pop_back();
        return whole;
    };
    EXPECT_EQ(layer.keptPicture(), paintedWhole());

    // Two moves before the next paint: the squares meet and are one part.
    painter->squares = {QRect(100, 100, 30, 30), QRect(200, 100, 40, 40)};
    layer.invalidate();
    painter->squares = {QRect(110, 90, 40, 40), QRect(140, 110, 30, 30)};
    layer.invalidate();
    painter->clips.clear();
    layer.grab();
    EXPECT_TRUE(holdsWhole(painter->squares[0] | painter->squares[1]));
    EXPECT_EQ(layer.keptPicture(), paintedWhole());
}

// However the named parts and the rest of the area lie, the parts they are repainted by share no pixel, hold the
// whole area, hold each named part whole and are no more than asked for.
TEST(SceneLayerView, repaintPartsHoldTheAreaAndEveryNamedPartWhole)
{
    std::mt19937 random(83);
    std::uniform_int_distribution<int> place(0, 360), extent(1, 80);
    const auto someRect = [&] { return QRect(place(random), place(random), extent(random), extent(random)); };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<QRect> named(std::size_t(trial % 7));
        std::ranges::generate(named, someRect);
        QRegion area;
        for (int i = 0; i < trial % 9; ++i)
            area |= someRect();
        for (const QRect &part : named)
            area |= part;
        const std::size_t most = std::size_t(1 + trial % 6);
        const std::vector<QRect> parts = repaintParts(named, area, most);
        EXPECT_LE(parts.size(), std::max<std::size_t>(most, 1));
        QRegion held;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                ASSERT_FALSE(parts[i].intersects(parts[j])) << i << " and " << j;
            held |= parts[i];
        }
        EXPECT_TRUE(area.subtracted(held).isEmpty());
        for (const QRect &part : named)
            EXPECT_TRUE(std::ranges::any_of(parts, [&](const QRect &p) { return p.contains(part); }));
    }
}

// A square the model moves over stripes, which leaves every pixel it is told is covered as it is.
class CoverablePainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override
    {
        painter.save();
        if (!covered.isEmpty())
            painter.setClipRegion(QRegion(QRect(QPoint(0, 0), size.toSize())).subtracted(covered), Qt::IntersectClip);
        for (int x = 0; x < size.width(); x += 10)
            painter.fillRect(QRect(x, 0, 10, int(size.height())), QColor(x % 256, (x / 3) % 256, 90));
        painter.fillRect(square, Qt::white);
        painter.restore();
    }
    bool followsModel() const override { return true; }
    bool coversItsArea() const override { return true; }
    std::optional<QRegion> movingArea(QSizeF) const override { return QRegion(square); }
    bool leavesCoveredOut() const override { return leaves; }
    bool setCovered(std::span<const QRect> rects) override
    {
        covered = QRegion();
        for (const QRect &rect : rects)
            covered += rect;
        return !covered.isEmpty();
    }

    QRect square{20, 20, 30, 30};
    QRegion covered;
    bool leaves = true;
};

// A kept layer tells its painter where a layer above covers it, and paints the pixels the painter left out there
// again once they show, also where nothing moves any more; the picture is the whole paint wherever it is not
// covered.
TEST(SceneLayerView, aKeptLayerPaintsWhatItLeftOutUnderACoverOnceItShows)
{
    SceneLayerView layer(SceneLayerView::Mode::kept);
    layer.resize(400, 300);
    auto painter = std::make_shared<CoverablePainter>();
    layer.setPainter(painter);
    std::optional<QRegion> cover;
    int coverAsked = 0;
    layer.setCoveredArea([&] {
        ++coverAsked;
        return cover;
    });
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    layer.grab();
    QImage whole(layer.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintedWhole = [&] {
        QPainter p(&whole);
        painter->paint(p, QSizeF(layer.size()));
        return whole;
    };
    const auto sameBeside = [&](const QRegion &covered) {
        QImage kept = layer.keptPicture();
        QImage all = paintedWhole();
        for (QImage *image : {&kept, &all}) {
            QPainter p(image);
            for (const QRect &rect : covered)
                p.fillRect(rect, Qt::magenta);
        }
        return kept == all;
    };

    // The square moves twice under a cover that stays where it first was: its old place is left out both times.
    cover = QRegion(10, 10, 120, 60);
    const auto moveTo = [&](QRect square) {
        painter->square = square;
        layer.invalidate();
        layer.grab();
        EXPECT_TRUE(painter->covered.isEmpty()) << "the painter is told of the cover for the paint alone";
    };
    moveTo(QRect(60, 30, 30, 30));
    EXPECT_TRUE(sameBeside(*cover));
    EXPECT_NE(layer.keptPicture(), paintedWhole()) << "nothing was left out under the cover";
    moveTo(QRect(200, 150, 30, 30));
    EXPECT_TRUE(sameBeside(*cover));

    // The cover goes while the square moves elsewhere: what was left out is painted.
    cover.reset();
    moveTo(QRect(300, 200, 30, 30));
    EXPECT_EQ(layer.keptPicture(), paintedWhole());

    // A painter that leaves nothing out is not worked out a cover for.
    painter->leaves = false;
    cover = QRegion(10, 10, 120, 60);
    coverAsked = 0;
    moveTo(QRect(40, 40, 30, 30));
    EXPECT_EQ(coverAsked, 0);
    EXPECT_EQ(layer.keptPicture(), paintedWhole());
}

// Through the palette a kept layer is recoloured from its own picture, never rendered for it: frame after frame, as
// its square moves under a cover of opaque pixels laid above it and out again, the window shows the layer's whole
// paint recoloured with the cover over it, whether the palette lays its pixels itself or draws through a painter.
TEST(SceneLayerView, throughThePaletteAKeptLayerShowsItsWholePaintRecolouredUnderItsCover)
{
    CameraCalibration::instance().visuals().setPaletteEnabled(true);
    const QRect coverRect(40, 30, 150, 90);
    const QColor coverColour(250, 240, 20);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(format == QImage::Format_RGBA8888 ? "through a painter" : "laid by the palette");
        QWidget window;
        window.resize(400, 300);
        auto *layer = new SceneLayerView(SceneLayerView::Mode::kept);
        auto painter = std::make_shared<CoverablePainter>();
        layer->setPainter(painter);
        auto *palette = new TrainingProjectionPalette(layer, &window);
        palette->setKeepsChild(true);
        palette->resize(window.size());
        QObject::connect(layer, &SceneLayerView::keptPictureDropped, palette, &TrainingProjectionPalette::childChanged);
        QObject::connect(layer, &SceneLayerView::keptPictureChanged, palette,
                         &TrainingProjectionPalette::childPartChanged);
        auto *cover = new QWidget(&window);
        cover->setAttribute(Qt::WA_StyledBackground);
        cover->setStyleSheet(QStringLiteral("background: %1;").arg(coverColour.name()));
        std::optional<QRegion> covered;
        layer->setCoveredArea([&] { return covered; });
        PaintedRegions layerPaints(*layer);
        ASSERT_TRUE(palette->recolouring());

        const auto shown = [&] {
            QImage image(window.size(), format);
            image.fill(Qt::black);
            window.render(&image);
            return image;
        };
        const auto expected = [&] {
            QImage whole(window.size(), QImage::Format_ARGB32_Premultiplied);
            {
                QPainter p(&whole);
                painter->paint(p, QSizeF(window.size()));
            }
            QImage image(window.size(), format);
            image.fill(Qt::black);
            QPainter p(&image);
            p.drawImage(0, 0, palette->filter().apply(whole));
            if (!cover->isHidden())
                p.fillRect(cover->geometry(), coverColour);
            return image;
        };
        const struct {
            const char *name;
            QRect square;
            bool coverShows;
        } frames[] = {
            {"first", QRect(20, 20, 30, 30), false},
            {"under the cover", QRect(60, 40, 30, 30), true},
            {"moved under it", QRect(120, 70, 30, 30), true},
            {"out from under it", QRect(250, 150, 30, 30), true},
            {"the cover gone", QRect(260, 160, 30, 30), false},
        };
        bool leftOut = false;
        for (const auto &frame : frames) {
            SCOPED_TRACE(frame.name);
            cover->setGeometry(coverRect);
            cover->setVisible(frame.coverShows);
            covered = frame.coverShows ? std::optional<QRegion>(coverRect) : std::nullopt;
            painter->square = frame.square;
            layer->invalidate();
            const QImage image = shown();
            EXPECT_EQ(image, expected());
            leftOut |= !layer->pixelsLeftOut().isEmpty();
            if (frame.square == QRect(120, 70, 30, 30) && format == QImage::Format_ARGB32_Premultiplied)
                test::saveScreenshot(image, QStringLiteral("kept_layer_under_a_cover_through_the_palette"));
        }
        EXPECT_TRUE(leftOut) << "the cover left pixels out while it showed";
        EXPECT_TRUE(layerPaints.painted.isEmpty());
    }
    CameraCalibration::instance().visuals().setPaletteEnabled(false);
}

// A square the model moves, counting how often the layer asks where it draws and where it moves.
class CountingSquarePainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF) override { painter.fillRect(square, Qt::white); }
    bool followsModel() const override { return true; }
    std::optional<QRegion> paintedArea(QSizeF) const override
    {
        ++paintedAsks;
        return QRegion(square);
    }
    std::optional<QRegion> movingArea(QSizeF) const override
    {
        ++movingAsks;
        return QRegion(square);
    }

    QRect square{20, 20, 30, 30};
    mutable int paintedAsks = 0;
    mutable int movingAsks = 0;
};

// A frame asks the painter once where it draws (the live layer's refresh; the palette then reads the same answer)
// and once where it moves (the kept layer's invalidate(); its paint keeps that answer), and each answer follows the
// painter from frame to frame and after a resize.
TEST(SceneLayerView, aFrameAsksThePainterWhereItDrawsAndMovesOnce)
{
    SceneLayerView live(SceneLayerView::Mode::live);
    live.resize(400, 300);
    auto targets = std::make_shared<CountingSquarePainter>();
    live.setPainter(targets);
    SceneLayerView kept(SceneLayerView::Mode::kept);
    kept.resize(400, 300);
    auto background = std::make_shared<CountingSquarePainter>();
    kept.setPainter(background);
    for (SceneLayerView *layer : {&live, &kept}) {
        layer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(layer));
    }
    kept.grab();
    QImage whole(kept.size(), QImage::Format_ARGB32_Premultiplied);

    for (const QRect square : {QRect(100, 80, 30, 30), QRect(300, 200, 20, 20), QRect(0, 0, 50, 10)}) {
        SCOPED_TRACE(square.x());
        targets->square = square;
        background->square = square;
        targets->paintedAsks = 0;
        background->movingAsks = 0;
        live.refresh();
        EXPECT_EQ(live.paintedArea(), QRegion(square));
        EXPECT_EQ(live.paintedArea(), QRegion(square));
        EXPECT_EQ(targets->paintedAsks, 1);
        kept.invalidate();
        kept.grab();
        EXPECT_EQ(background->movingAsks, 1);
        whole.fill(Qt::black);
        QPainter p(&whole);
        background->paint(p, QSizeF(kept.size()));
        p.end();
        EXPECT_EQ(kept.keptPicture(), whole) << "the square's old place is painted again";
    }

    live.resize(200, 150);
    targets->square = QRect(10, 10, 5, 5);
    EXPECT_EQ(live.paintedArea(), QRegion(10, 10, 5, 5)) << "a resized layer asks again";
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
