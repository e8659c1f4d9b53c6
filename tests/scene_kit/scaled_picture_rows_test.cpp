#include "scene_kit/scaled_picture_rows.h"

#include "scene_kit/row_stripes.h"
#include "support/cpu_path_test.h"
#include "support/differing_pixels.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace velkor {
namespace {

using test::differingPixels;

// An opaque picture whose every pixel differs from its neighbours, so that a sample mixed from other pixels, with
// other weights or from a row or column off by one shows.
QImage noisyPicture(QSize size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = 0xFF000000 | (random() & 0xFFFFFF);
    }
    return picture;
}

struct Place {
    QPoint shift;
    std::optional<QRect> clip; // in the scene's pixels before the shift
    bool antialiased = false;
};

QImage plainScene(QSize size)
{
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(20, 200, 90));
    return pixels;
}

// `draw` through a smoothing painter at `place` over a copy of `under`.
QImage drawn(const QImage &under, const Place &place, const std::function<void(QPainter &)> &draw)
{
    QImage shown = under.copy();
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing, place.antialiased);
    painter.translate(place.shift);
    if (place.clip)
        painter.setClipRect(*place.clip);
    draw(painter);
    painter.end();
    return shown;
}

// The comparisons with the painter run once on every path of the mixing and fading loops the machine has.
class ScaledRowsPaths : public test::CpuPathTest {};

// Enlarged a little (a backdrop pushed in), shrunk by up to half, at places a fraction of a pixel apart, shifted,
// clipped, antialiased, sampling a part of the picture that starts between pixels or reaches its edges, and over a
// scene wider than the engine's fetch of one run: the rows come out as the painter's smooth drawImage lays them.
TEST_P(ScaledRowsPaths, rowsMixedStraightAreThePaintersSmoothScaling)
{
    const QImage picture = noisyPicture(QSize(700, 400), 3);
    struct Case {
        const char *name;
        QSize scene;
        QRectF target;
        QRectF source;
        Place place;
    };
    const Case cases[] = {
        {"pushed in", {640, 360}, {-9.37, -8.61, 672.4, 380.9}, {0, 0, 700, 400}, {}},
        {"barely enlarged", {640, 360}, {-6.02, -6.45, 652.3, 372.1}, {0, 0, 640, 370}, {}},
        {"shrunk by a third", {400, 240}, {-3.3, -2.7, 410.2, 250.6}, {10.5, 3.25, 615, 375.9}, {}},
        {"shrunk to just over half", {330, 190}, {-1.6, -1.3, 333.7, 193.1}, {2.75, 1.5, 666, 380}, {}},
        {"shifted and clipped", {640, 360}, {-9.9, -7.2, 680, 382}, {0, 0, 700, 400}, {{7, -4}, QRect(30, 40, 500, 200)}},
        {"antialiased", {640, 360}, {-8.3, -8.3, 660, 380}, {4.4, 6.6, 690, 390}, {{}, std::nullopt, true}},
        {"the part's edges", {500, 300}, {-2.2, -2.9, 506.6, 306.1}, {0.5, 0.5, 699.5, 399.5}, {}},
        {"wider than one fetch", {2600, 300}, {-5.4, -4.6, 2620.2, 310.8}, {0, 0, 700, 80}, {}},
        {"shrunk to half", {340, 190}, {-2, -2, 344, 194}, {0, 0, 688, 388}, {}},
        {"shrunk to half between pixels", {340, 190}, {-2.25, -1.5, 346.5, 196}, {1.5, 0.75, 693, 392}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage under = plainScene(c.scene);
        const QImage expected =
            drawn(under, c.place, [&](QPainter &p) { p.drawImage(c.target, picture, c.source); });
        bool straight = false;
        const QImage shown = drawn(under, c.place, [&](QPainter &p) {
            straight = drawScaledOpaqueRows(p, c.target, picture, c.source);
        });
        EXPECT_TRUE(straight);
        EXPECT_EQ(differingPixels(shown, expected), 0);
    }

    // Shrunk by nearly half along runs of a whole fetch, where the last pixels of a run sample the last columns mixed
    // for it.
    {
        const QImage wide = noisyPicture(QSize(4500, 40), 5);
        const QImage under = plainScene(QSize(2200, 20));
        const QRectF target(-1.3, -1.2, 2250.6, 22.4);
        const QRectF source(0.25, 0, 4499.5, 40);
        const QImage expected = drawn(under, {}, [&](QPainter &p) { p.drawImage(target, wide, source); });
        bool straight = false;
        const QImage shown =
            drawn(under, {}, [&](QPainter &p) { straight = drawScaledOpaqueRows(p, target, wide, source); });
        EXPECT_TRUE(straight);
        EXPECT_EQ(differingPixels(shown, expected), 0);
    }

    // Many scales and places a fraction of a pixel apart, as a walking camera's push-in and sway give them.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0, 1);
    const QImage under = plainScene(QSize(480, 270));
    for (int round = 0; round < 60; ++round) {
        const double scale = 0.72 + 0.43 * unit(random);
        const QRectF target(-3 - 2 * unit(random), -3 - 2 * unit(random), 490, 280);
        const QRectF source(unit(random) * 3, unit(random) * 3, 490 / scale, 280 / scale);
        ASSERT_TRUE(QRectF(picture.rect()).contains(source));
        SCOPED_TRACE(testing::Message() << "round " << round << ", scale " << scale);
        const QImage expected = drawn(under, {}, [&](QPainter &p) { p.drawImage(target, picture, source); });
        const QImage shown = drawn(under, {}, [&](QPainter &p) {
            ASSERT_TRUE(drawScaledOpaqueRows(p, target, picture, source));
        });
        ASSERT_EQ(differingPixels(shown, expected), 0);
    }
}

// Stripes of rows drawn at once on pool threads, each through a painter of its own, give the one drawing's pixels.
TEST(ScaledOpaqueRows, stripesOnSeveralThreadsAreOneDrawing)
{
    const QImage picture = noisyPicture(QSize(1920, 1080), 5);
    const QImage under = plainScene(QSize(1920, 1080));
    const QRectF target(-7.31, -6.77, 1934.9, 1088.4);
    const QRectF source(0, 0, 1920, 1080);
    const QRectF area(0, 0, 1920, 1080);
    const QImage expected = drawn(under, {}, [&](QPainter &p) { p.drawImage(target, picture, source); });
    const QImage striped = drawn(under, {}, [&](QPainter &p) {
        paintInRowStripes(p, area, [&](QPainter &stripe) {
            if (!drawScaledOpaqueRows(stripe, target, picture, source))
                stripe.drawImage(target, picture, source);
        });
    });
    EXPECT_EQ(differingPixels(striped, expected), 0);
}

// A premultiplied picture of every alpha, with clear and opaque patches.
QImage translucentPicture(QSize size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int patch = (x / 16 + y / 16) % 5;
            const int alpha = patch == 0 ? 0 : patch == 1 ? 255 : int(random() % 256);
            row[x] = qPremultiply(qRgba(int(random() % 256), int(random() % 256), int(random() % 256), alpha));
        }
    }
    return picture;
}

// A walker's layer scaled up (or down by up to half) onto a scene, the target's edges between pixels inside the
// clip or beyond it, shifted and clipped, its source within the picture or past its edges: laid row by row it gives the painter's pixels, and it is laid so on most
// places (the rest, with an edge too near a pixel's centre, left to the painter).
TEST_P(ScaledRowsPaths, aTranslucentPictureLaidRowByRowIsThePaintersDrawing)
{
    const QImage picture = translucentPicture(QSize(256, 512), 11);
    QImage under(900, 700, QImage::Format_ARGB32_Premultiplied);
    {
        std::mt19937 random(13);
        for (int y = 0; y < under.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(under.scanLine(y));
            for (int x = 0; x < under.width(); ++x)
                row[x] = (x + y) % 7 == 0 ? qPremultiply(qRgba(200, 40, 90, int(random() % 256)))
                                          : 0xFF000000 | (random() & 0xFFFFFF);
        }
    }
    std::mt19937 random(19);
    std::uniform_real_distribution<double> unit(0, 1);
    int laid = 0;
    const int rounds = 80;
    for (int round = 0; round < rounds; ++round) {
        const double scale = round % 5 == 0 ? 0.55 + 0.4 * unit(random) : 1 + 3.5 * unit(random);
        const QSizeF size(std::min(240.0, 256 * scale) - 3 * unit(random), std::min(500.0, 512 * scale));
        QRectF source(2 * unit(random), 3 * unit(random), size.width() / scale, size.height() / scale);
        // A source reaching past the picture, which the painter cuts and the target with it.
        if (round % 6 == 3)
            source.setRight(picture.width() + 9.5);
        if (round % 6 == 4)
            source.setBottom(picture.height() + 5.25);
        const QRectF target(-40 + 700 * unit(random), -60 + 300 * unit(random), size.width(), size.height());
        Place place;
        if (round % 3 == 1)
            place.shift = QPoint(int(random() % 9) - 4, int(random() % 9) - 4);
        if (round % 4 == 2)
            place.clip = QRect(int(target.x()) + 5, int(target.y()) + 9, 150, 260);
        SCOPED_TRACE(testing::Message() << "round " << round << ", scale " << scale);
        const QImage expected = drawn(under, place, [&](QPainter &p) { p.drawImage(target, picture, source); });
        bool straight = false;
        const QImage shown = drawn(under, place, [&](QPainter &p) {
            straight = layScaledRows(p, target, picture, source);
            if (!straight)
                p.drawImage(target, picture, source);
        });
        laid += straight;
        ASSERT_EQ(differingPixels(shown, expected), 0);
    }
    EXPECT_GT(laid, rounds / 2);
}

// A picture clear but for a figure, laid told where the figure lies, works only the rows and columns that can show
// it, each run still sampled from its start: scaled up and down, at places a fraction of a pixel apart, with the
// figure near an edge or in the middle, the pixels are the painter's.
TEST_P(ScaledRowsPaths, aPictureLaidRoundItsFigureIsThePaintersDrawing)
{
    QImage picture = translucentPicture(QSize(256, 512), 41);
    std::mt19937 random(43);
    std::uniform_real_distribution<double> unit(0, 1);
    QImage under(900, 700, QImage::Format_ARGB32_Premultiplied);
    under.fill(QColor(30, 160, 70));
    for (int round = 0; round < 40; ++round) {
        const QRect figure = round % 2 == 0 ? QRect(90, 100, 70, 300) : QRect(1, 3, 60, 500);
        QImage figured = picture;
        for (int y = 0; y < figured.height(); ++y) {
            for (int x = 0; x < figured.width(); ++x) {
                if (!figure.contains(x, y))
                    figured.setPixel(x, y, 0);
            }
        }
        const double scale = round % 4 == 3 ? 0.55 + 0.4 * unit(random) : 1 + 2 * unit(random);
        const QRectF target(-20 + 500 * unit(random), -30 + 100 * unit(random), 256 * scale, 512 * scale);
        const QRectF source(0, 0, 256, 512);
        SCOPED_TRACE(testing::Message() << "round " << round << ", scale " << scale);
        const QImage expected = drawn(under, {}, [&](QPainter &p) { p.drawImage(target, figured, source); });
        bool straight = false;
        const QImage shown = drawn(under, {}, [&](QPainter &p) {
            straight = layScaledRows(p, target, figured, source, figure);
            if (!straight)
                p.drawImage(target, figured, source);
        });
        ASSERT_EQ(differingPixels(shown, expected), 0);
        EXPECT_TRUE(straight);
    }
}

// A widget that draws a picture scaled onto itself, the painter's way or row by row.
class ScalingWidget : public QWidget {
public:
    ScalingWidget(const QImage &picture, bool straight) : m_picture(picture), m_straight(straight) {}

    QRectF target{17.3, 11.6, 300.7, 580.2};
    QRectF source{0, 0, 256, 512};
    bool laidStraight = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        laidStraight = m_straight && layScaledRows(painter, target, m_picture, source);
        if (!laidStraight)
            painter.drawImage(target, m_picture, source);
    }

private:
    QImage m_picture;
    bool m_straight;
};

// A widget rendered into a picture at an offset and through a region paints through the picture and clips to that
// region: laid row by row, the picture shows only there, as the painter shows it.
TEST(ScaledOpaqueRows, aWidgetRenderedIntoAPictureLaysOnlyWhereItIsRendered)
{
    const QImage picture = translucentPicture(QSize(256, 512), 23);
    const auto render = [&](bool straight, bool &laid) {
        ScalingWidget widget(picture, straight);
        widget.resize(340, 620);
        QImage canvas(420, 700, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(QColor(30, 60, 90));
        widget.render(&canvas, QPoint(37, 21), QRegion(40, 90, 200, 300), QWidget::DrawChildren);
        laid = widget.laidStraight;
        return canvas;
    };
    bool painterLaid = true;
    bool rowsLaid = false;
    const QImage expected = render(false, painterLaid);
    const QImage shown = render(true, rowsLaid);
    EXPECT_FALSE(painterLaid);
    EXPECT_TRUE(rowsLaid);
    EXPECT_EQ(differingPixels(shown, expected), 0);
}

// Where the bytes could differ from the painter's, nothing is drawn and the caller draws the picture itself.
// The painter's way of cross-fading two frames into a layer: `area` cleared and the first frame drawn in it, the
// second drawn the same way on a scratch of its own whose `added` pixels are then added to the layer.
void paintersCrossFade(QImage &layer, QImage &scratch, const QRect &area, const QRect &added, const FadedFrame &first,
                       const FadedFrame &second)
{
    const auto draw = [&](QImage &onto, const FadedFrame &frame) {
        QPainter painter(&onto);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(area);
        painter.setTransform(frame.transform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(frame.opacity);
        painter.drawImage(frame.target, *frame.picture, frame.source);
    };
    draw(layer, first);
    draw(scratch, second);
    QPainter onto(&layer);
    onto.setCompositionMode(QPainter::CompositionMode_Plus);
    onto.drawImage(added.topLeft(), scratch, added);
}

// Two frames of a sheet faded and added row by row: the first copied at whole pixels or scaled, the second scaled up
// or down by half or more, at places a fraction of a pixel apart, under a shift or a scale, at opacities from nearly
// nothing to whole, clipped to an area and added within part of it, over a layer that held other pixels, from cells
// that are transparent but for a figure the frames are told of or not: the bytes of the painter's three passes, and
// taken straight on most rounds.
TEST_P(ScaledRowsPaths, fadedAndAddedRowByRowIsThePaintersCrossFade)
{
    const QImage whole = translucentPicture(QSize(512, 1024), 23);
    // The same cells transparent but for a figure in each, which the frames are told of.
    QImage figured = whole;
    const auto figureIn = [](const QRectF &cell) { return cell.toRect().adjusted(70, 90, -60, -100); };
    for (int y = 0; y < figured.height(); ++y) {
        for (int x = 0; x < figured.width(); ++x) {
            const QRectF cell(x / 256 * 256, y / 512 * 512, 256, 512);
            if (!figureIn(cell).contains(x, y))
                figured.setPixel(x, y, 0);
        }
    }
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(0, 1);
    const QRectF cells[] = {QRectF(0, 0, 256, 512), QRectF(256, 0, 256, 512), QRectF(256, 512, 256, 512)};
    const double opacities[] = {0.003, 0.25, 0.5, 0.6, 0.997, 1};
    QImage stale(700, 700, QImage::Format_ARGB32_Premultiplied);
    stale.fill(QColor(200, 40, 90, 180));
    int straight = 0;
    const int rounds = 90;
    for (int round = 0; round < rounds; ++round) {
        const double blend = opacities[round % std::size(opacities)];
        const QRectF &firstCell = cells[round % 3];
        const QRectF &secondCell = cells[(round + 1) % 3];
        const QImage &sheet = round % 2 == 0 ? figured : whole;
        FadedFrame first{&sheet, QRectF(QPointF(0, 0), firstCell.size()), firstCell, {}, 1 - blend};
        FadedFrame second{&sheet, {}, secondCell, {}, blend};
        if (round % 2 == 0) {
            first.figure = figureIn(firstCell);
            second.figure = figureIn(secondCell);
        }
        const double scale = round % 4 == 0 ? 0.5 + 0.5 * unit(random)
            : round % 3 == 1              ? 0.15 + 0.35 * unit(random)
                                          : 0.9 + 0.25 * unit(random);
        second.target = QRectF(-8 + 20 * unit(random), -8 + 20 * unit(random), 256 * scale, 512 * scale);
        if (round % 3 == 1) {
            // Both scaled down, by more than half too, as a walker drawn smaller than its cell.
            first.target = QRectF(3 * unit(random), 3 * unit(random), 256 * scale - unit(random), 512 * scale);
            second.target.moveTopLeft(first.target.topLeft() + QPointF(unit(random), unit(random)));
        }
        if (round % 5 == 2)
            first.transform = second.transform = QTransform::fromTranslate(-int(random() % 20), 17);
        if (round % 5 == 4)
            first.transform = second.transform = QTransform::fromScale(1.25, 1.25);
        QRect area(0, 0, 300, 560);
        if (round % 2 == 1)
            area = QRect(int(random() % 40), int(random() % 80), 180 + int(random() % 80), 300 + int(random() % 200));
        QRect added = area;
        if (round % 3 == 2)
            added = area.adjusted(int(random() % 30), int(random() % 30), -int(random() % 30), -int(random() % 30));
        SCOPED_TRACE(testing::Message() << "round " << round << ", blend " << blend << ", scale " << scale);
        QImage expected = stale.copy();
        QImage scratch = stale.copy();
        paintersCrossFade(expected, scratch, area, added, first, second);
        QImage layer = stale.copy();
        if (crossFadeRows(layer, area, added, first, second)) {
            ++straight;
            ASSERT_EQ(differingPixels(layer, expected), 0);
        } else {
            ASSERT_EQ(layer, stale) << "nothing drawn where it declines";
        }
    }
    EXPECT_GT(straight, rounds / 2);
}

// A sheet clear but for a walker-like figure in each cell, rows of different widths with gaps between them: a head,
// a row clear across the figure under it, a body and two legs apart, a single pixel at the far right. A pixel of
// the figure's edge that a sample mixes in shows where a row is cut a pixel too short.
QImage sheetOfFigures(const QImage &whole)
{
    QImage figured = whole;
    for (int y = 0; y < figured.height(); ++y) {
        for (int x = 0; x < figured.width(); ++x) {
            const int cx = x % 256;
            const int cy = y % 512;
            const bool head = cy >= 60 && cy < 110 && cx >= 110 && cx < 150;
            const bool body = cy >= 113 && cy < 300 && cx >= 80 + cy / 20 && cx < 180 - cy / 40;
            const bool legs = cy >= 300 && cy < 470 && ((cx >= 90 && cx < 120) || (cx >= 150 - cy / 30 && cx < 175));
            const bool speck = cy == 200 && cx == 230;
            if (!(head || body || legs || speck))
                figured.setPixel(x, y, 0);
        }
    }
    return figured;
}

// The runs of `figure`'s rows of `picture`, as a walker atlas finds them.
std::vector<AlphaRun> runsOf(const QImage &picture, const QRect &figure)
{
    std::vector<AlphaRun> runs(std::size_t(figure.height()));
    for (int y = figure.top(); y <= figure.bottom(); ++y) {
        for (int x = figure.left(); x <= figure.right(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 0)
                continue;
            AlphaRun &run = runs[std::size_t(y - figure.top())];
            if (run.empty())
                run.first = x;
            run.last = x;
        }
    }
    return runs;
}

// Frames told their figures row by row are faded and added only where a layer row samples a figure's columns:
// enlarged, copied at whole pixels, shrunk by up to half and by more, at places a fraction of a pixel apart and under
// a shift or a scale, the bytes are the painter's cross-fade.
TEST_P(ScaledRowsPaths, framesToldTheirFiguresRowByRowAreThePaintersCrossFade)
{
    const QImage sheet = sheetOfFigures(translucentPicture(QSize(512, 1024), 37));
    const QRectF cells[] = {QRectF(0, 0, 256, 512), QRectF(256, 0, 256, 512), QRectF(256, 512, 256, 512)};
    const QRect figures[] = {QRect(QPoint(80, 60), QPoint(230, 469)), QRect(QPoint(336, 60), QPoint(486, 469)),
                             QRect(QPoint(336, 572), QPoint(486, 981))};
    std::vector<AlphaRun> runs[3];
    for (int k = 0; k < 3; ++k)
        runs[k] = runsOf(sheet, figures[k]);
    ASSERT_TRUE(runs[0][110 - 60].empty()) << "a clear row inside the figure";
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0, 1);
    QImage stale(700, 700, QImage::Format_ARGB32_Premultiplied);
    stale.fill(QColor(200, 40, 90, 180));
    int straight = 0;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        const int a = round % 3;
        const int b = (round + 1) % 3;
        const double blend = 0.1 + 0.8 * unit(random);
        FadedFrame first{&sheet, QRectF(QPointF(0, 0), cells[a].size()), cells[a], {}, 1 - blend, figures[a], runs[a]};
        FadedFrame second{&sheet, {}, cells[b], {}, blend, figures[b], runs[b]};
        const int kind = round % 4;
        const double scale = kind == 0 ? 1.0 + 0.2 * unit(random) // enlarged; the first copied at whole pixels
            : kind == 1              ? 0.5 + 0.5 * unit(random)  // shrunk by up to half
            : kind == 2              ? 0.15 + 0.35 * unit(random) // shrunk by more than half
                                     : 0.6 + 0.3 * unit(random);
        second.target = QRectF(-8 + 20 * unit(random), -8 + 20 * unit(random), 256 * scale, 512 * scale);
        if (kind != 0) {
            first.target = QRectF(3 * unit(random), 3 * unit(random), 256 * scale - unit(random), 512 * scale);
            second.target.moveTopLeft(first.target.topLeft() + QPointF(unit(random), unit(random)));
        }
        if (round % 5 == 2)
            first.transform = second.transform = QTransform::fromTranslate(-int(random() % 20), 17);
        if (kind == 3)
            first.transform = second.transform = QTransform::fromScale(1.25, 1.25);
        const QRect area(int(random() % 20), int(random() % 40), 260 + int(random() % 40), 520 + int(random() % 40));
        SCOPED_TRACE(testing::Message() << "round " << round << ", scale " << scale);
        QImage expected = stale.copy();
        QImage scratch = stale.copy();
        paintersCrossFade(expected, scratch, area, area, first, second);
        QImage layer = stale.copy();
        if (crossFadeRows(layer, area, area, first, second)) {
            ++straight;
            ASSERT_EQ(differingPixels(layer, expected), 0);
        } else {
            ASSERT_EQ(layer, stale) << "nothing drawn where it declines";
        }
    }
    EXPECT_GT(straight, rounds * 3 / 4);
}

// A figure laid told its rows' runs is worked only where a row samples them: enlarged or shrunk by up to half, at
// places a fraction of a pixel apart, the pixels are the painter's.
TEST_P(ScaledRowsPaths, aFigureLaidRowByRowAlongItsRunsIsThePaintersDrawing)
{
    const QImage figured = sheetOfFigures(translucentPicture(QSize(256, 512), 47));
    const QRect figure(QPoint(80, 60), QPoint(230, 469));
    const std::vector<AlphaRun> runs = runsOf(figured, figure);
    std::mt19937 random(53);
    std::uniform_real_distribution<double> unit(0, 1);
    QImage under(900, 700, QImage::Format_ARGB32_Premultiplied);
    under.fill(QColor(30, 160, 70));
    for (int round = 0; round < 30; ++round) {
        const double scale = round % 3 == 2 ? 0.55 + 0.4 * unit(random) : 1 + 2 * unit(random);
        const QRectF target(-20 + 500 * unit(random), -30 + 100 * unit(random), 256 * scale, 512 * scale);
        const QRectF source(0, 0, 256, 512);
        SCOPED_TRACE(testing::Message() << "round " << round << ", scale " << scale);
        const QImage expected = drawn(under, {}, [&](QPainter &p) { p.drawImage(target, figured, source); });
        bool straight = false;
        const QImage shown = drawn(under, {}, [&](QPainter &p) {
            straight = layScaledRows(p, target, figured, source, figure, runs);
            if (!straight)
                p.drawImage(target, figured, source);
        });
        ASSERT_EQ(differingPixels(shown, expected), 0);
        EXPECT_TRUE(straight);
    }
}

// The engine takes a pixel whose centre lies inside a frame's rectangle, however near the edge: an edge a hundredth or
// a thousandth of a pixel off a centre on either side is drawn straight with the painter's pixels; one on a centre,
// where the engine's rounding decides, is left to the painter.
TEST(CrossFadeRows, edgesAHairFromPixelCentresAreDrawnStraight)
{
    const QImage sheet = translucentPicture(QSize(512, 1024), 37);
    QImage stale(300, 560, QImage::Format_ARGB32_Premultiplied);
    stale.fill(QColor(20, 90, 200, 140));
    const QRect area(0, 0, 300, 560);
    const FadedFrame first{&sheet, QRectF(0, 0, 256, 512), QRectF(0, 0, 256, 512), {}, 0.6};
    const double offsets[] = {-0.01, -0.001, 0.001, 0.01};
    for (int edge = 0; edge < 4; ++edge) {
        for (const double offset : offsets) {
            SCOPED_TRACE(testing::Message() << "edge " << edge << ", " << offset << " off a centre");
            double sides[4] = {1.31, 2.77, 250.12, 503.64}; // left, top, right, bottom
            sides[edge] = std::floor(sides[edge]) + 0.5 + offset;
            const FadedFrame second{&sheet, QRectF(QPointF(sides[0], sides[1]), QPointF(sides[2], sides[3])),
                                    QRectF(256, 0, 256, 512), QTransform::fromTranslate(3, 2), 0.4};
            QImage expected = stale.copy();
            QImage scratch = stale.copy();
            paintersCrossFade(expected, scratch, area, area, first, second);
            QImage layer = stale.copy();
            ASSERT_TRUE(crossFadeRows(layer, area, area, first, second));
            ASSERT_EQ(differingPixels(layer, expected), 0);
        }
        double sides[4] = {1.31, 2.77, 250.12, 503.64};
        sides[edge] = std::floor(sides[edge]) + 0.5;
        const FadedFrame onACentre{&sheet, QRectF(QPointF(sides[0], sides[1]), QPointF(sides[2], sides[3])),
                                   QRectF(256, 0, 256, 512), {}, 0.4};
        QImage layer = stale.copy();
        EXPECT_FALSE(crossFadeRows(layer, area, area, first, onACentre)) << "edge " << edge << " on a centre";
    }
}

// Where the painter's engine takes another path, the cross-fade declines and leaves the layer as it was.
TEST(CrossFadeRows, declinesWhereTheEngineWouldDrawOtherwise)
{
    const QImage sheet = translucentPicture(QSize(512, 1024), 31);
    const QImage unpremultiplied = sheet.convertToFormat(QImage::Format_ARGB32);
    const QRectF cell(0, 0, 256, 512);
    const FadedFrame scaled{&sheet, QRectF(0.3, 0.3, 240, 480), QRectF(256, 0, 256, 512), {}, 0.5};
    struct Case {
        const char *name;
        FadedFrame first;
        FadedFrame second = {};
        QRect added = QRect(0, 0, 100, 100);
    };
    const Case cases[] = {
        {"a sheet of another format", {&unpremultiplied, QRectF(0.3, 0.3, 240, 480), cell, {}, 0.5}, scaled},
        {"copied from a fraction of a pixel", {&sheet, QRectF(0.5, 0, 256, 512), cell, {}, 0.5}, scaled},
        {"shrunk across and enlarged eightfold down", {&sheet, QRectF(0.3, 0.3, 100, 5000), cell, {}, 0.5}, scaled},
        {"mirrored", {&sheet, QRectF(0.3, 0.3, 240, 480), cell, QTransform(-1, 0, 0, 1, 260, 0), 0.5}, scaled},
        {"an edge on a pixel's centre", {&sheet, QRectF(0.5, 0.3, 240, 480), cell, {}, 0.5}, scaled},
        {"added outside the area",
         {&sheet, QRectF(0.3, 0.3, 240, 480), cell, {}, 0.5},
         scaled,
         QRect(250, 0, 100, 100)},
    };
    QImage stale(300, 600, QImage::Format_ARGB32_Premultiplied);
    stale.fill(QColor(20, 90, 200, 140));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage layer = stale.copy();
        const FadedFrame &second = c.second.picture ? c.second : scaled;
        EXPECT_FALSE(crossFadeRows(layer, QRect(0, 0, 300, 600), c.added, c.first, second));
        EXPECT_EQ(layer, stale);
    }
}

TEST(ScaledOpaqueRows, declinesWhereThePainterWouldDrawOtherwise)
{
    const QImage picture = noisyPicture(QSize(300, 200), 9);
    const QImage under = plainScene(QSize(280, 180));
    const QRectF covering(-4.5, -3.5, 290, 188);
    const QRectF whole(0, 0, 300, 200);
    struct Case {
        const char *name;
        std::function<bool(QPainter &)> draw;
    };
    QImage translucent = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Case cases[] = {
        {"no smooth scaling",
         [&](QPainter &p) {
             p.setRenderHint(QPainter::SmoothPixmapTransform, false);
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
        {"half opacity",
         [&](QPainter &p) {
             p.setOpacity(0.5);
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
        {"a shift of a fraction of a pixel",
         [&](QPainter &p) {
             p.translate(0.5, 0);
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
        {"a painter that scales",
         [&](QPainter &p) {
             p.scale(1.25, 1.25);
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
        {"a clip of two rectangles",
         [&](QPainter &p) {
             p.setClipRegion(QRegion(10, 10, 50, 50) + QRegion(100, 100, 50, 50));
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
        {"a target short of the clip",
         [&](QPainter &p) { return drawScaledOpaqueRows(p, QRectF(2, 2, 200, 150), picture, whole); }},
        {"a source reaching past the picture",
         [&](QPainter &p) { return drawScaledOpaqueRows(p, covering, picture, QRectF(10, 10, 300, 200)); }},
        {"shrunk to less than half",
         [&](QPainter &p) { return drawScaledOpaqueRows(p, QRectF(-1, -1, 140, 95), picture, whole); }},
        {"a translucent picture laid antialiased",
         [&](QPainter &p) {
             p.setRenderHint(QPainter::Antialiasing);
             return layScaledRows(p, QRectF(10.2, 10.2, 100, 100), translucent, whole);
         }},
        {"an opaque picture laid as a translucent one",
         [&](QPainter &p) { return layScaledRows(p, QRectF(10.2, 10.2, 100, 100), picture, whole); }},
        {"a translucent picture drawn as an opaque one",
         [&](QPainter &p) { return drawScaledOpaqueRows(p, covering, translucent, whole); }},
        {"turned",
         [&](QPainter &p) {
             p.setTransform(QTransform(-1, 0, 0, 1, 280, 0));
             return drawScaledOpaqueRows(p, covering, picture, whole);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool straight = true;
        const QImage shown = drawn(under, {}, [&](QPainter &p) { straight = c.draw(p); });
        EXPECT_FALSE(straight);
        EXPECT_EQ(shown, under);
    }
}

VELKOR_EVERY_CPU_PATH(ScaledRowsPaths);

} // namespace
} // namespace velkor
