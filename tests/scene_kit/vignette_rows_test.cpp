#include "scene_kit/vignette_rows.h"

#include "scene_kit/row_stripes.h"
#include "scene_kit/scene_gradients.h"
#include "support/cpu_path_test.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

namespace velkor {
namespace {

// The journeys' vignette and the forest patrol's.
constexpr QRgb journeyTop = 0x44061219;
constexpr QRgb journeyBottom = 0x33081116;
constexpr QRgb patrolTop = 0x58081512;
constexpr QRgb patrolBottom = 0x22070D09;

// A scene of many colours, some translucent, so that a colour laid with another rounding shows.
QImage scenePixels(QSize pixels, double ratio)
{
    QImage under(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < under.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(under.scanLine(y));
        for (int x = 0; x < under.width(); ++x) {
            const QRgb colour = qRgb((x * 7 + y) & 255, (x + y * 5) & 255, (x * 3 + y * 11) & 255);
            row[x] = (x + y) % 3 == 0 ? qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), y & 255))
                                      : colour;
        }
    }
    under.setDevicePixelRatio(ratio);
    return under;
}

struct Placement {
    QPoint shift;
    bool antialiased = true;
    std::optional<QRectF> clip;
};

// `under` with `lay` drawn over it through a painter at `place`.
QImage laid(const QImage &under, const Placement &place, const std::function<void(QPainter &)> &lay)
{
    QImage shown = under.copy();
    QPainter canvas(&shown);
    canvas.setRenderHint(QPainter::Antialiasing, place.antialiased);
    canvas.translate(place.shift);
    if (place.clip)
        canvas.setClipRect(*place.clip);
    lay(canvas);
    canvas.end();
    return shown;
}

void expectSamePixels(const QImage &shown, const QImage &expected, const QImage &under)
{
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    ASSERT_EQ(differing, 0) << "first at " << first.x() << "," << first.y() << std::hex << " " << shown.pixel(first)
                            << " for " << expected.pixel(first) << " over " << under.pixel(first);
}

// The comparisons with the gradient fill run once on every path of the colour run the machine has.
class VignetteRowsPaths : public test::CpuPathTest {};

// The rows are laid straight where the painter sits on whole pixels within one rectangle, from colours kept per
// place: the same pixels as the gradient fill at sizes that change (a new height takes the rows anew), shifted,
// clipped and with or without antialiasing, and where the fill itself is used (a fraction of a pixel, a clip of a
// fraction, a picture of two device pixels a scene pixel).
TEST_P(VignetteRowsPaths, theRowsLaidStraightAreTheGradientFill)
{
    VignetteRows vignette(journeyTop, journeyBottom);
    struct Case {
        QSizeF size;
        double ratio;
        Placement place;
    };
    for (const Case c : {Case{{1920, 1080}, 1, {}}, Case{{1920, 1080}, 1, {{}, true, QRectF(0, 463, 1920, 617)}},
                         Case{{1281, 721}, 1, {{4, -3}, false, {}}},
                         Case{{1281, 721}, 1, {{}, true, QRectF(17, 5, 300, 33)}}, Case{{1920, 1080}, 1, {{0, 2}}},
                         Case{{1000.6, 603}, 1, {}}, Case{{1001, 603}, 1, {{}, true, QRectF(10.5, 20.25, 500, 400)}},
                         Case{{960, 540}, 2, {}}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.ratio << " shifted "
                                        << c.place.shift.x() << "," << c.place.shift.y()
                                        << (c.place.antialiased ? " antialiased" : "")
                                        << (c.place.clip ? " clipped" : ""));
        const QImage under = scenePixels((c.size * c.ratio).toSize(), c.ratio);
        const QImage expected = laid(under, c.place, [&](QPainter &canvas) {
            fillVignette(canvas, QRectF(QPointF(0, 0), c.size), journeyTop, journeyBottom);
        });
        // Twice, so that the second lays the rows kept by the first.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << "round " << round);
            const QImage shown = laid(under, c.place, [&](QPainter &canvas) {
                vignette.prepare(canvas, c.size);
                vignette.paint(canvas, c.size);
            });
            expectSamePixels(shown, expected, under);
        }
    }
}

// Rows taken for one place are never laid at another: a painter shifted since, drawing without antialiasing or on
// a scene of another height gets the gradient as it falls there.
TEST(VignetteRows, rowsKeptForAnotherPlaceAreNotLaid)
{
    const QSizeF size(1280, 720);
    const QImage under = scenePixels(size.toSize(), 1);
    VignetteRows vignette(patrolTop, patrolBottom);
    laid(under, {}, [&](QPainter &canvas) { vignette.prepare(canvas, size); });
    for (const auto &[name, place, height] :
         {std::tuple{"shifted down", Placement{{0, 3}}, 720.0},
          std::tuple{"without antialiasing", Placement{{}, false}, 720.0}, std::tuple{"shorter", Placement{}, 700.0}}) {
        SCOPED_TRACE(name);
        const QSizeF shownSize(size.width(), height);
        const QImage expected = laid(under, place, [&](QPainter &canvas) {
            fillVignette(canvas, QRectF(QPointF(0, 0), shownSize), patrolTop, patrolBottom);
        });
        expectSamePixels(laid(under, place, [&](QPainter &canvas) { vignette.paint(canvas, shownSize); }), expected,
                         under);
    }
}

// The patrol lays its vignette in stripes of rows that pool threads paint at once, each reading the rows taken
// before on the painting thread: the same pixels as one fill, shifted, clipped and without antialiasing too.
TEST_P(VignetteRowsPaths, stripesLaidOnSeveralThreadsAreOneFill)
{
    const QSizeF size(1920, 1080);
    const QImage under = scenePixels(size.toSize(), 1);
    VignetteRows vignette(patrolTop, patrolBottom);
    const QRectF area(QPointF(0, 0), size);
    for (const Placement &place : {Placement{}, Placement{{0, -7}}, Placement{{}, false},
                                   Placement{{}, true, QRectF(0, 300, 1920, 780)},
                                   Placement{{5, 9}, true, QRectF(40, 10, 1500, 900)}}) {
        SCOPED_TRACE(testing::Message() << "shifted " << place.shift.x() << "," << place.shift.y()
                                        << (place.antialiased ? " antialiased" : "") << (place.clip ? " clipped" : ""));
        const QImage expected = laid(under, place, [&](QPainter &canvas) {
            fillVignette(canvas, area, patrolTop, patrolBottom);
        });
        const QImage striped = laid(under, place, [&](QPainter &canvas) {
            vignette.prepare(canvas, size);
            paintInRowStripes(canvas, area, [&](QPainter &stripe) { vignette.paint(stripe, size); });
        });
        expectSamePixels(striped, expected, under);
    }
}

VELKOR_EVERY_CPU_PATH(VignetteRowsPaths);

} // namespace
} // namespace velkor
