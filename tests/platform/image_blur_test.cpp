#include "platform/image_blur.h"
#include "support/cpu_path_test.h"
#include "support/differing_pixels.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

using namespace velkor;

namespace {

QImage uniform(QImage::Format format, QColor color, QSize size = QSize(37, 23))
{
    QImage image(size, format);
    image.fill(color);
    return image;
}

// A bright square in the middle of a transparent field, far enough from the edges for any blur below.
QImage squareOnTransparent()
{
    QImage image(120, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(50, 40, 20, 20, QColor(240, 20, 10));
    painter.end();
    return image;
}

std::array<double, 4> channelSums(const QImage &image)
{
    std::array<double, 4> sums{};
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width() * 4; ++x)
            sums[x % 4] += line[x];
    }
    return sums;
}

// Random bytes in every channel, with `padding` unused bytes after each row.
QImage paddedNoise(QSize size, QImage::Format format, quint32 seed, int padding = 0)
{
    const qsizetype stride = qsizetype(size.width()) * 4 + padding;
    auto *bytes = new uchar[std::size_t(stride * size.height())];
    QRandomGenerator random(seed);
    for (qsizetype i = 0; i < stride * size.height(); ++i)
        bytes[i] = uchar(random.bounded(256));
    // Runs of one value and saturated bytes as well, where an off-by-one rounding would show.
    for (int y = 0; y < size.height(); y += 3)
        std::fill(bytes + stride * y, bytes + stride * y + qsizetype(size.width()) * 2, uchar(y % 2 ? 255 : 0));
    const auto release = [](void *data) { delete[] static_cast<uchar *>(data); };
    return QImage(bytes, size.width(), size.height(), stride, format, release, bytes);
}

// The box passes by their definition, pixel by pixel and byte by byte: each byte becomes the mean of 2 × radius + 1
// bytes down its column (then along its row), the edge pixels repeating beyond the edges, rounded as the blur
// rounds.
QImage boxesByDefinition(const QImage &source, std::span<const int> radii)
{
    QImage image = source.convertToFormat(source.format()); // a copy with rows of its own
    const auto pass = [&image](int radius, bool down) {
        const QImage in = image.copy();
        const float inverse = 1.0f / static_cast<float>(2 * radius + 1);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int sy = down ? std::clamp(y + k, 0, image.height() - 1) : y;
                        const int sx = down ? x : std::clamp(x + k, 0, image.width() - 1);
                        sum += in.constScanLine(sy)[sx * 4 + c];
                    }
                    image.scanLine(y)[x * 4 + c] = static_cast<uchar>(static_cast<float>(sum) * inverse + 0.5f);
                }
            }
        }
    };
    for (const int radius : radii)
        pass(radius, true);
    for (const int radius : radii)
        pass(radius, false);
    return image;
}

} // namespace

// Each test runs on every path of the loops the machine has.
class ImageBlurKernels : public test::CpuPathTest {};

TEST_P(ImageBlurKernels, giveTheBytesOfTheBoxesByDefinition)
{
    // Odd and even sizes, sizes that are no whole number of the fast loops' blocks, pictures narrower or lower than
    // the box, one pixel, padded rows; and one picture past what a thread keeps between blurs amid smaller ones, so
    // kept pictures of other sizes are reused after it.
    struct Case {
        QSize size;
        int padding;
        int boxRadius; // or, when 0, a Gaussian of `sigma`
        double sigma;
    };
    const Case cases[] = {
        {QSize(1, 1), 0, 1, 0},     {QSize(1, 9), 0, 2, 0},      {QSize(9, 1), 4, 0, 1.5},
        {QSize(8, 8), 0, 0, 1.2},   {QSize(13, 37), 12, 4, 0},   {QSize(33, 31), 0, 0, 2.5},
        {QSize(190, 62), 8, 1, 0},  {QSize(5, 3), 0, 40, 0},     {QSize(600, 460), 0, 2, 0},
        {QSize(71, 40), 4, 0, 5.0}, {QSize(332, 51), 0, 0, 5.0}, {QSize(64, 3), 0, 0, 0.9},
    };
    quint32 seed = 1;
    for (const Case &c : cases) {
        std::vector<int> radii;
        if (c.boxRadius > 0)
            radii.push_back(c.boxRadius);
        for (const int radius : gaussianBoxRadii(c.sigma)) {
            if (radius > 0)
                radii.push_back(radius);
        }
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBX8888}) {
            const QImage source = paddedNoise(c.size, format, seed++, c.padding);
            const QImage expected = boxesByDefinition(source, radii);
            const QImage blurred =
                c.boxRadius > 0 ? boxBlur(source, c.boxRadius) : gaussianBlur(source, c.sigma);
            EXPECT_EQ(blurred, expected)
                << cpuPathName(path()) << " size " << c.size.width() << "x" << c.size.height() << " format "
                << format << ": " << test::differingPixels(blurred, expected) << " pixels differ";
        }
    }
}

TEST_P(ImageBlurKernels, fastKernelGivesThePlainBytes)
{
    // Many sizes around the fast loops' blocks (8 pixels, 32 bytes) and radii up to past the picture, straight
    // colour converted on the way in as well.
    quint32 seed = 100;
    for (int width = 1; width <= 41; width += 5) {
        for (int height = 1; height <= 26; height += 3) {
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBA8888_Premultiplied,
                                                QImage::Format_ARGB32}) {
                const QImage source = paddedNoise(QSize(width, height), format, seed++, (width % 3) * 4);
                for (const int radius : {1, 3, 12, 30}) {
                    const QImage plain = test::onCpuPath(CpuPath::scalar, [&] { return boxBlur(source, radius); });
                    const QImage fast = boxBlur(source, radius);
                    ASSERT_EQ(fast, plain) << width << "x" << height << " format " << format << " radius " << radius
                                           << ": " << test::differingPixels(fast, plain) << " pixels differ";
                }
                for (const double sigma : {0.7, 2.2, 6.0}) {
                    const QImage plain = test::onCpuPath(CpuPath::scalar, [&] { return gaussianBlur(source, sigma); });
                    const QImage fast = gaussianBlur(source, sigma);
                    ASSERT_EQ(fast, plain) << width << "x" << height << " format " << format << " sigma " << sigma
                                           << ": " << test::differingPixels(fast, plain) << " pixels differ";
                }
            }
        }
    }
}

VELKOR_EVERY_CPU_PATH(ImageBlurKernels);

TEST(ImageBlur, uniformPictureStaysUnchanged)
{
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied,
                                      QImage::Format_RGB32, QImage::Format_RGBX8888};
    const QColor colors[] = {QColor(255, 255, 255), QColor(1, 2, 3), QColor(200, 100, 50, 77)};
    for (const QImage::Format format : formats) {
        for (const QColor &color : colors) {
            const QImage image = uniform(format, color);
            for (const int radius : {1, 2, 7, 60}) // 60: wider than the picture
                EXPECT_EQ(boxBlur(image, radius), image) << format << " radius " << radius;
            for (const double sigma : {0.5, 3.0, 25.0})
                EXPECT_EQ(gaussianBlur(image, sigma), image) << format << " sigma " << sigma;
        }
    }
}

TEST(ImageBlur, keepsTotalEnergyAndSpreadsIt)
{
    const QImage image = squareOnTransparent();
    const auto before = channelSums(image);
    for (const double sigma : {1.0, 4.0, 9.5}) {
        const QImage blurred = gaussianBlur(image, sigma);
        const auto after = channelSums(blurred);
        // 8-bit rounding of the faint tails loses a little; a dim channel (blue is 10) loses the most.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(after[c], before[c], before[c] * 0.03) << "sigma " << sigma << " channel " << c;
        // Light leaves the square's corner and reaches outside it, symmetrically.
        EXPECT_LT(qAlpha(blurred.pixel(50, 40)), 255);
        EXPECT_GT(qAlpha(blurred.pixel(49, 50)), 0);
        EXPECT_EQ(qAlpha(blurred.pixel(49, 50)), qAlpha(blurred.pixel(70, 49)));
    }
    EXPECT_EQ(boxBlur(image, 0), image);
    EXPECT_EQ(gaussianBlur(image, 0), image);
    EXPECT_EQ(gaussianBlur(image, std::nan("")), image);
}

TEST(ImageBlur, gaussianSpreadMatchesSigma)
{
    // The blurred profile of a thin line has the standard deviation asked for.
    for (const double sigma : {2.0, 5.0, 12.0}) {
        QImage line(201, 3, QImage::Format_ARGB32_Premultiplied);
        line.fill(Qt::transparent);
        for (int y = 0; y < 3; ++y)
            line.setPixel(100, y, qRgba(255, 255, 255, 255));
        const QImage blurred = gaussianBlur(line, sigma);
        double weight = 0;
        double variance = 0;
        for (int x = 0; x < 201; ++x) {
            const double a = qAlpha(blurred.pixel(x, 1));
            weight += a;
            variance += a * (x - 100) * (x - 100);
        }
        EXPECT_NEAR(std::sqrt(variance / weight), sigma, sigma * 0.1) << "sigma " << sigma;
    }
    for (const double sigma : {0.8, 3.3, 20.0}) {
        double variance = 0;
        for (const int radius : gaussianBoxRadii(sigma))
            variance += ((2.0 * radius + 1) * (2.0 * radius + 1) - 1) / 12.0;
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.6) << "sigma " << sigma;
    }
}

TEST(ImageBlur, blursPremultipliedSoEdgesKeepTheirColour)
{
    // A straight-colour picture: blurring it as stored would pull the transparent black into the red.
    const QImage straight = squareOnTransparent().convertToFormat(QImage::Format_ARGB32);
    const QImage blurred = gaussianBlur(straight, 4.0);
    EXPECT_EQ(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    int checked = 0;
    for (int x = 40; x < 80; ++x) {
        const QColor color = blurred.pixelColor(x, 50);
        if (color.alpha() < 40)
            continue; // too faint for the 8-bit colour to mean much
        EXPECT_NEAR(color.red(), 240, 8) << "x " << x;
        EXPECT_NEAR(color.green(), 20, 8) << "x " << x;
        ++checked;
    }
    EXPECT_GT(checked, 20);

    QImage sideBySide(240, 100, QImage::Format_ARGB32_Premultiplied);
    sideBySide.fill(QColor(30, 60, 30));
    QPainter painter(&sideBySide);
    painter.drawImage(0, 0, straight);
    painter.drawImage(120, 0, blurred);
    painter.end();
    test::saveScreenshot(sideBySide, "image_blur");
}

TEST(ImageBlurCache, repaintingTheSameLayerReusesTheBlur)
{
    ImageBlur blur;
    QImage layer = squareOnTransparent();

    const QImage first = blur.gaussian(layer, 6.0);
    const QImage again = blur.gaussian(layer, 6.0);
    EXPECT_EQ(again.cacheKey(), first.cacheKey()); // the very same pixels, not a second blur
    EXPECT_EQ(first, gaussianBlur(layer, 6.0));

    EXPECT_NE(blur.gaussian(layer, 3.0).cacheKey(), first.cacheKey());
    EXPECT_NE(blur.box(layer, 6).cacheKey(), first.cacheKey()); // box and Gaussian do not share entries
    EXPECT_EQ(blur.box(layer, 6).cacheKey(), blur.box(layer, 6).cacheKey());

    // A changed layer has a new cacheKey and is blurred afresh.
    QPainter painter(&layer);
    painter.fillRect(0, 0, 10, 10, Qt::white);
    painter.end();
    const QImage changed = blur.gaussian(layer, 6.0);
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    EXPECT_GT(qAlpha(changed.pixel(2, 2)), 0);

    blur.clear();
    EXPECT_NE(blur.gaussian(layer, 6.0).cacheKey(), changed.cacheKey());
}

TEST(ImageBlurCache, resultsBeyondTheBudgetAreNotKept)
{
    ImageBlur blur(1024); // smaller than one blurred picture
    const QImage layer = squareOnTransparent();
    const QImage a = blur.gaussian(layer, 2.0);
    const QImage b = blur.gaussian(layer, 2.0);
    EXPECT_NE(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(a, b);
}
