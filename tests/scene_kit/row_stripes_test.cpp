#include "scene_kit/row_stripes.h"

#include "platform/pool_jobs.h"
#include "support/wait_limits.h"

#include <QImage>
#include <QLinearGradient>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTransform>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace velkor {
namespace {

// Large enough to be shared between threads.
const QSize sharedScene(960, 720);

// A picture with no two neighbouring pixels alike, so that any other sample position shows.
QImage noise()
{
    QImage picture(310, 230, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 3) % 256, (y * 11 + x * x) % 256, ((x + y) * 5) % 256));
    return picture;
}

// What the city's promenade lays on every frame: a picture scaled smoothly past every edge and shifted by a
// fraction of a pixel, and a translucent vertical gradient over it.
void cameraFill(QPainter &painter, const QRectF &area, const QImage &picture)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.adjusted(-7.3, -5.6, 9.2, 4.4), picture, QRectF(3.5, 2.25, 300, 220));
    QLinearGradient veil(area.topLeft(), area.bottomLeft());
    veil.setColorAt(0, QColor::fromRgba(0x880A1720));
    veil.setColorAt(0.4, QColor::fromRgba(0x00000000));
    veil.setColorAt(1, QColor::fromRgba(0x5509141A));
    painter.fillRect(area, veil);
}

struct Canvas {
    const char *name;
    qreal ratio = 1;
    QTransform transform;
    std::function<void(QPainter &)> clip = [](QPainter &) {};
    qreal opacity = 1;
    bool antialiased = true;
};

QImage paintedOn(const Canvas &canvas, const std::function<void(QPainter &, const QRectF &)> &paint)
{
    QImage image((QSizeF(sharedScene) * canvas.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(canvas.ratio);
    image.fill(QColor(90, 100, 110, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, canvas.antialiased);
    canvas.clip(painter);
    painter.setTransform(canvas.transform);
    painter.setOpacity(canvas.opacity);
    paint(painter, QRectF(QPointF(), QSizeF(sharedScene)));
    return image;
}

TEST(RowStripes, aFillSharedOutInStripesHasThePixelsOfTheWholeFill)
{
    const QImage picture = noise();
    const Canvas canvases[] = {
        {.name = "untransformed"},
        {.name = "without antialiasing", .antialiased = false},
        {.name = "at twice the pixels", .ratio = 2},
        {.name = "at a fractional pixel ratio", .ratio = 1.5},
        {.name = "shifted by a fraction and scaled", .transform = QTransform(0.9, 0, 0, 1.07, 13.4, -7.7)},
        {.name = "under a fractional clip at an opacity",
         .clip = [](QPainter &p) { p.setClipRect(QRectF(20.5, 33.25, 700, 600.5)); },
         .opacity = 0.6},
        {.name = "mirrored (one thread)", .transform = QTransform(-1, 0, 0, 1, 960, 0)},
        {.name = "rotated (one thread)", .transform = QTransform().translate(100, 0).rotate(7)},
        {.name = "under a clip of two rectangles (one thread)",
         .clip = [](QPainter &p) { p.setClipRegion(QRegion(0, 0, 400, 300) | QRegion(500, 350, 300, 300)); }},
    };
    for (const Canvas &canvas : canvases) {
        SCOPED_TRACE(canvas.name);
        const QImage whole =
            paintedOn(canvas, [&](QPainter &p, const QRectF &area) { cameraFill(p, area, picture); });
        const QImage striped = paintedOn(canvas, [&](QPainter &p, const QRectF &area) {
            paintInRowStripes(p, area, [&](QPainter &stripe) { cameraFill(stripe, area, picture); });
        });
        EXPECT_EQ(striped, whole);
    }
}

TEST(RowStripes, stripesAreFewRowsEachAndCoverTheAreaOnce)
{
    QImage image(sharedScene, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, sharedScene.width(), 700));
    QMutex mutex;
    std::vector<QRect> clips;
    paintInRowStripes(painter, QRectF(0, 10.5, 900, 800), [&](QPainter &p) {
        const QRect clip = p.clipBoundingRect().toAlignedRect();
        const QMutexLocker lock(&mutex);
        clips.push_back(clip);
    });
    ASSERT_GE(clips.size(), 2u);
    std::sort(clips.begin(), clips.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    int next = 10;
    for (const QRect &clip : clips) {
        EXPECT_EQ(clip.top(), next);
        EXPECT_LE(clip.height(), 95); // the raster engine keeps a fill of fewer rows on the thread that draws it
        EXPECT_EQ(clip.width(), sharedScene.width());
        next = clip.bottom() + 1;
    }
    EXPECT_EQ(next, 700); // no further than the painter's clip
    // 690 rows make eleven stripes of 64 rows, a count that no number of threads shares evenly: cut evenly instead,
    // every thread draws as many stripes, none more than a row taller than another, so that no thread is left
    // drawing a last stripe alone while the others wait.
    const int threads = poolThreadsFor(900 * 690);
    if (threads >= 2) {
        EXPECT_EQ(clips.size() % std::size_t(threads), 0u) << clips.size() << " stripes, " << threads << " threads";
        const auto [shortest, tallest] = std::minmax_element(
            clips.begin(), clips.end(), [](const QRect &a, const QRect &b) { return a.height() < b.height(); });
        EXPECT_LE(tallest->height() - shortest->height(), 1);
    }
    // The painter is handed back as it came.
    EXPECT_EQ(painter.clipBoundingRect().toAlignedRect(), QRect(0, 0, sharedScene.width(), 700));

    // A few rows, and an area off the device: drawn once as they are, or not at all.
    int calls = 0;
    const auto count = [&](QPainter &) { ++calls; };
    paintInRowStripes(painter, QRectF(0, 100, 300, 40), count);
    EXPECT_EQ(calls, 1);
    paintInRowStripes(painter, QRectF(0, 900, 300, 400), count);
    EXPECT_EQ(calls, 1);
}

// A plain fill of a few hundred thousand pixels costs less than waking a helper, but drawing that costs several
// fills a pixel pays for one over the same area. The caller's first stripe waits for a helper to take the next; on
// a busy machine the helper may take every stripe before the caller takes one, which is sharing too.
TEST(RowStripes, aSmallAreaIsSharedOnlyWhenItsPixelsCostSeveralFills)
{
    QImage image(sharedScene, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(0, 0, sharedScene.width(), 120); // 115 K pixels
    // Whether a thread other than the caller drew; the caller's first stripe waits a while for a helper where one
    // is awaited.
    const auto helperDrew = [&](int pixelCost, bool awaitHelper) {
        QPainter painter(&image);
        QMutex mutex;
        QWaitCondition helperStripe;
        std::set<Qt::HANDLE> threads;
        const Qt::HANDLE caller = QThread::currentThreadId();
        paintInRowStripes(
            painter, area,
            [&](QPainter &) {
                QMutexLocker lock(&mutex);
                threads.insert(QThread::currentThreadId());
                if (QThread::currentThreadId() != caller)
                    helperStripe.wakeAll();
                else if (awaitHelper && threads.size() == 1)
                    helperStripe.wait(&mutex, QDeadlineTimer(test::waitLimit(2000)));
            },
            pixelCost);
        EXPECT_FALSE(threads.empty());
        return std::any_of(threads.begin(), threads.end(), [&](Qt::HANDLE thread) { return thread != caller; });
    };
    EXPECT_FALSE(helperDrew(1, false));
    EXPECT_TRUE(helperDrew(4, true));
}

} // namespace
} // namespace velkor
