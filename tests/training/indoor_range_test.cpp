#include "training/indoor_range.h"
#include "training/indoor_range_painter.h"

#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

// Counts its decodings (they run on a worker thread) and fails the first `failures` of them. With `held`, each
// decoding waits until the test calls release(), so that requests made meanwhile find it still running.
struct CountingDecoder {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    int failures = 0;
    std::function<QImage()> picture = &IndoorRange::decodeBackdrop;
    bool held = false;
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);

    void release() const { gate->release(1000); }

    std::function<QImage()> decode() const
    {
        return [calls = calls, failures = failures, picture = picture, held = held, gate = gate] {
            if (held)
                gate->acquire();
            if (calls->fetch_add(1) < failures)
                throw std::runtime_error("unreadable");
            return picture();
        };
    }
};

TEST(IndoorRange, twoScreensAskingAtOnceShareOneDecodingOfTheBundledBackdrop)
{
    CountingDecoder decoder;
    decoder.held = true;
    IndoorRange range(decoder.decode());

    auto first = range.load();
    auto second = range.load();
    EXPECT_TRUE(range.isDecoding());
    decoder.release();
    const QImage firstImage = test::await(std::move(first));
    const QImage secondImage = test::await(std::move(second));

    EXPECT_EQ(decoder.calls->load(), 1);
    EXPECT_FALSE(firstImage.isNull());
    EXPECT_EQ(firstImage.cacheKey(), secondImage.cacheKey());
    EXPECT_EQ(range.image().cacheKey(), firstImage.cacheKey());

    // A later screen gets the kept photograph without a new decoding.
    EXPECT_EQ(test::await(range.load()).cacheKey(), firstImage.cacheKey());
    EXPECT_EQ(decoder.calls->load(), 1);
}

TEST(IndoorRange, aFailedDecodingReachesEveryWaiterAndTheRetryDecodesAgain)
{
    CountingDecoder decoder;
    decoder.failures = 1;
    decoder.held = true;
    IndoorRange range(decoder.decode());

    auto first = range.load();
    auto second = range.load();
    decoder.release();
    EXPECT_THROW(test::await(std::move(first)), std::runtime_error);
    EXPECT_THROW(test::await(std::move(second)), std::runtime_error);
    EXPECT_EQ(decoder.calls->load(), 1);
    EXPECT_TRUE(range.image().isNull());
    EXPECT_FALSE(range.isDecoding());

    const QImage retried = test::await(range.load());
    EXPECT_EQ(decoder.calls->load(), 2);
    EXPECT_FALSE(retried.isNull());
    EXPECT_EQ(range.image().cacheKey(), retried.cacheKey());
}

TEST(IndoorRange, theSharedBackdropIsTheBundledPhotograph)
{
    const QImage image = test::await(IndoorRange::shared().load());
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(IndoorRange::shared().image().cacheKey(), image.cacheKey());
}

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 200, 40));
    return image;
}

TEST(IndoorRangePainter, paintsNothingBeforeThePhotographIsDecoded)
{
    CountingDecoder decoder;
    decoder.failures = 1;
    IndoorRange range(decoder.decode());
    IndoorRangePainter painter(range);

    QImage image = canvas(QSize(120, 80));
    const QImage before = image.copy();
    {
        QPainter canvasPainter(&image);
        painter.paint(canvasPainter, QSizeF(120, 80));
    }
    EXPECT_EQ(image, before);

    // A failed decoding leaves nothing to paint either.
    EXPECT_THROW(test::await(range.load()), std::runtime_error);
    {
        QPainter canvasPainter(&image);
        painter.paint(canvasPainter, QSizeF(120, 80));
    }
    EXPECT_EQ(image, before);
}

TEST(IndoorRangePainter, coversTheViewWithTheCentredPhotographUnderTheVeil)
{
    // A 200 × 100 photograph, red on its left half and blue on its right, covering a 100 × 100 view: scaled by 1,
    // its middle 100 columns show, so the view is red on the left and blue on the right.
    CountingDecoder decoder;
    decoder.picture = [] {
        QImage photo(200, 100, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QPainter(&photo).fillRect(0, 0, 100, 100, Qt::red);
        return photo;
    };
    IndoorRange range(decoder.decode());
    test::await(range.load());
    IndoorRangePainter painter(range);

    QImage image = canvas(QSize(100, 100));
    {
        QPainter canvasPainter(&image);
        painter.paint(canvasPainter, QSizeF(100, 100));
    }
    // Clear through the middle (the veil's transparent stop at 0.45 of the height).
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(10, 45)), QColor(255, 0, 0), 6));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(90, 45)), QColor(0, 0, 255), 6));
    // The dark blue-black veil at 154/255 over the top row, 96/255 over the bottom row.
    const auto veiled = [](QColor photo, double opacity) {
        const auto mix = [opacity](int under, int veil) { return static_cast<int>(under * (1 - opacity) + veil * opacity); };
        return QColor(mix(photo.red(), 8), mix(photo.green(), 16), mix(photo.blue(), 21));
    };
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(10, 0)), veiled(Qt::red, 154.0 / 255), 6));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, QPoint(90, 99)), veiled(Qt::blue, 96.0 / 255), 6));
}

} // namespace
} // namespace velkor
