#include "platform/laid_rows.h"
#include "support/cpu_path_test.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Rows of premultiplied pixels of every kind the loops tell apart: runs of opaque and of transparent pixels (a whole
// block of sixteen, eight or four takes its own way), single ones among see-through pixels, and the extreme alphas.
QImage mixedPixels(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int run = (x / (y % 2 == 0 ? 16 : 8) + y) % 5;
            const int alpha = run == 0   ? 255
                : run == 1               ? 0
                : run == 2 && x % 3 == 0 ? int(random.bounded(2)) * 255
                                         : int(random.bounded(256));
            row[x] = qPremultiply(qRgba(int(random.bounded(256)), int(random.bounded(256)),
                                        int(random.bounded(256)), alpha));
        }
    }
    return image;
}

// Each test runs on every path of the loops the machine has: blocks of sixteen (AVX-512), eight (AVX2), four (SSE2)
// and single pixels.
class LaidRows : public test::CpuPathTest {};

TEST_P(LaidRows, layingRowsOverGivesTheBytesThePainterDraws)
{
    // Rows of a width that leaves a block of eight, a block of four and a tail after the blocks of sixteen.
    const QImage source = mixedPixels(95, 41, 3);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(int(format));
        const QImage beneath = mixedPixels(95, 41, 11).convertToFormat(format);
        QImage drawn = beneath;
        QPainter(&drawn).drawImage(0, 0, source);
        QImage laid = beneath;
        for (int y = 0; y < laid.height(); ++y)
            layRowOver(reinterpret_cast<const quint32 *>(source.constScanLine(y)),
                       reinterpret_cast<quint32 *>(laid.scanLine(y)), laid.width());
        ASSERT_EQ(laid.format(), drawn.format());
        for (int y = 0; y < laid.height(); ++y) {
            for (int x = 0; x < laid.width(); ++x)
                ASSERT_EQ(laid.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
        }
    }
}

// Laying a layer's row while clearing it lays the same bytes and leaves every pixel of the row transparent, the
// blocks of sixteen and of eight, the block of four and the tail alike, with the pixels beyond the count left as
// they were.
TEST_P(LaidRows, layingAndClearingLaysTheSameBytesAndLeavesTheSourceClear)
{
    const QImage source = mixedPixels(95, 41, 5);
    const QImage beneath = mixedPixels(95, 41, 13);
    QImage laid = beneath, clearedLaid = beneath, cleared = source;
    const int count = source.width() - 2;
    for (int y = 0; y < source.height(); ++y) {
        layRowOver(reinterpret_cast<const quint32 *>(source.constScanLine(y)),
                   reinterpret_cast<quint32 *>(laid.scanLine(y)), count);
        layRowOverAndClear(reinterpret_cast<quint32 *>(cleared.scanLine(y)),
                           reinterpret_cast<quint32 *>(clearedLaid.scanLine(y)), count);
    }
    EXPECT_EQ(clearedLaid, laid);
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            ASSERT_EQ(cleared.pixel(x, y), x < count ? 0u : source.pixel(x, y)) << x << "," << y;
}

VELKOR_EVERY_CPU_PATH(LaidRows);

} // namespace
} // namespace velkor
