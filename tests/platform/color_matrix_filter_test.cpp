#include "platform/color_matrix_filter.h"
#include "support/cpu_path_test.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using namespace velkor;

namespace {

// The recolouring of projected training content at filter strength 0: red is damped hard.
const ColorMatrixFilter::Matrix projectionAtStrengthZero = {
    0.2,  0.18, 0.08, 0, 0, //
    0.38, 0.82, 0.12, 0, 0, //
    0.1,  0.12, 0.82, 0, 0, //
    0,    0,    0,    1, 0, //
};

const ColorMatrixFilter::Matrix swapRedAndBlue = {
    0, 0, 1, 0, 0, //
    0, 1, 0, 0, 0, //
    1, 0, 0, 0, 0, //
    0, 0, 0, 1, 0, //
};

// Every channel value with a spread of alphas, in straight colour.
QImage varietyImage(QImage::Format format)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = (y * 64 + x) % 256;
            image.setPixel(x, y, qRgba(random.bounded(256), random.bounded(256), random.bounded(256), alpha));
        }
    }
    image.setPixel(0, 0, qRgba(255, 255, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    return image.convertToFormat(format);
}

const QImage::Format everyFormat[] = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGBA8888, QImage::Format_RGBA8888_Premultiplied};

QString colorText(QRgb rgb)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)).arg(qAlpha(rgb));
}

// Matrices for comparing the pixel loops with the plain one.
struct NamedMatrix {
    const char *name;
    ColorMatrixFilter::Matrix matrix;
};

std::vector<NamedMatrix> kernelTestMatrices()
{
    // The projection palette's own recolourings at strengths 0, 0.5 and 1, and one between.
    const ColorMatrixFilter::Matrix atHalf = {0.08, 0.1, 0.02, 0, 0, 0.24, 0.57, 0.14, 0, 0,
                                              0.2,  0.32, 0.38, 0, 0, 0,    0,    0,    1, 0};
    const ColorMatrixFilter::Matrix atOne = {0.04, 0.06, 0.01, 0, 0, 0.16, 0.42, 0.12, 0, 0,
                                             0.27, 0.38, 0.3,  0, 0, 0,    0,    0,    1, 0};
    ColorMatrixFilter::Matrix atQuarter{};
    for (std::size_t i = 0; i < atQuarter.size(); ++i)
        atQuarter[i] = std::lerp(projectionAtStrengthZero[i], atHalf[i], 0.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    return {
        {"palette at 0", projectionAtStrengthZero},
        {"palette at 0.25", atQuarter},
        {"palette at 0.5", atHalf},
        {"palette at 1", atOne},
        {"swap red and blue", swapRedAndBlue},
        // weights of every sign and above 1, offsets, an alpha row that reads colour
        {"mixed", {0.5, -0.3, 1.2, 0.1, 12, 0.2, 0.9, -0.4, 0, -30, -1, 0.7, 0.6, 0.3, 200, 0.1, 0, 0.2, 0.7, 15}},
        {"thirds and fading", {1.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2.0 / 3, 0}},
        {"strong", {2.5, -1.5, 0.7, 0.4, -60, 3, 0, 0, 0, -255, 0, 0, 1.7, 0, 100, 0, 0, 0, 1.3, -20}},
        // near misses of a matrix that leaves alpha alone
        {"colour reads alpha", {0.2, 0.18, 0.08, 0.3, 0, 0.38, 0.82, 0.12, 0, 0, 0.1, 0.12, 0.82, 0, 0, 0, 0, 0, 1, 0}},
        {"alpha shifted", {0.2, 0.18, 0.08, 0, 0, 0.38, 0.82, 0.12, 0, 0, 0.1, 0.12, 0.82, 0, 0, 0, 0, 0, 1, -10}},
        {"alpha reads blue", {0.2, 0.18, 0.08, 0, 0, 0.38, 0.82, 0.12, 0, 0, 0.1, 0.12, 0.82, 0, 0, 0, 0, 0.1, 1, 0}},
        {"negative zeros", {0.2, 0.18, 0.08, -0.0, -0.0, 0.38, 0.82, 0.12, -0.0, 0, 0.1, 0.12, 0.82, 0, 0, -0.0, -0.0,
                            0, 1, -0.0}},
        // NaN must come out as 0; an infinite weight times a 0 channel is NaN too
        {"NaN and infinity", {nan, 0, 0, 0, 0, 0, infinity, 0, 0, 0, 0, 0, 1, 0, infinity, 0, 0, 0, 1, nan}},
    };
}

// Pixels that exercise the loops: every alpha about a hundred times, valid premultiplied colour and raw bytes
// (colour above alpha), runs of one colour long enough to repeat whole 8-pixel blocks, stretches of opaque pixels
// of every colour, and a width that leaves 5 pixels after the last whole block of every row.
QImage kernelTestImage(QImage::Format format)
{
    const bool premultiplied =
        format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBA8888_Premultiplied;
    // Written as ARGB32 words without conversion, then only reordered for the RGBA formats.
    QImage image(261, 96, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        QRgb run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // every fourth row opaque as far as its last whole blocks and one pixel of the rest
            const bool opaque = y % 4 == 2 && x < 258;
            const int alpha = opaque ? 255 : (y * image.width() + x) % 256;
            const int limit = y % 4 == 1 ? 256 : alpha + 1; // every fourth row ignores alpha
            const QRgb pixel =
                qRgba(random.bounded(limit), random.bounded(limit), random.bounded(limit), alpha);
            // Runs of 20 and of 40: whole blocks of eight and of sixteen equal to the block before.
            const int runLength = y % 8 == 3 ? 20 : 40;
            if (y % 4 == 3) {
                if (x % runLength == 0)
                    run = pixel;
                line[x] = run;
            } else {
                line[x] = pixel;
            }
        }
    }
    return image.convertToFormat(format);
}

// `image` filtered in place by the plain loop.
void applyPlain(const ColorMatrixFilter &filter, QImage &image)
{
    const ScopedCpuCap plain(CpuPath::scalar);
    filter.applyInPlace(image);
}

// The first pixel where `actual` differs from `expected`, for the failure message.
std::optional<QPoint> firstDifference(const QImage &actual, const QImage &expected)
{
    for (int y = 0; y < expected.height(); ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const quint32 *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (a[x] != e[x])
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

TEST(ColorMatrixFilter, identityLeavesEveryPixelUnchanged)
{
    const ColorMatrixFilter identity;
    EXPECT_TRUE(identity.isIdentity());
    for (const QImage::Format format : everyFormat) {
        const QImage image = varietyImage(format);
        const QImage result = identity.apply(image);
        EXPECT_EQ(result.format(), format);
        EXPECT_EQ(result, image) << format;
    }
}

TEST(ColorMatrixFilter, knownMatrixGivesKnownPixels)
{
    struct Case {
        const char *name;
        ColorMatrixFilter::Matrix matrix;
        QColor input;
        QColor expected;
        bool straightOnly = false; // the input colour does not survive premultiplied storage
    };
    const ColorMatrixFilter::Matrix grey = {0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0,
                                            0.299, 0.587, 0.114, 0, 0, 0,     0,     0,     1, 0};
    const ColorMatrixFilter::Matrix brightenAndFade = {1, 0, 0, 0, 40, 0, 1, 0, 0, -40,
                                                       0, 0, 1, 0, 0,  0, 0, 0, 0.5, 0};
    const ColorMatrixFilter::Matrix alphaFromRed = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    const Case cases[] = {
        // 0.2 × 255 = 51, 0.38 × 255 = 96.9, 0.1 × 255 = 25.5
        {"projection red", projectionAtStrengthZero, QColor(255, 0, 0), QColor(51, 97, 26)},
        {"projection white", projectionAtStrengthZero, QColor(255, 255, 255), QColor(117, 255, 255)},
        {"projection grey 100", projectionAtStrengthZero, QColor(100, 100, 100), QColor(46, 132, 104)},
        {"greyscale", grey, QColor(200, 100, 50), QColor(124, 124, 124)}, // 124.2
        // offsets are on the 0..255 scale; results clamp at both ends
        {"offsets", brightenAndFade, QColor(230, 20, 90, 200), QColor(255, 0, 90, 100)},
        // an alpha row that reads colour: transparent red becomes visible
        {"alpha from red", alphaFromRed, QColor(255, 0, 0, 0), QColor(255, 0, 0, 255), true},
    };
    for (const Case &c : cases) {
        const ColorMatrixFilter filter(c.matrix);
        EXPECT_EQ(filter.apply(c.input), c.expected) << c.name;

        // The same colour as a pixel of each format, read back in straight colour.
        for (const QImage::Format format : everyFormat) {
            const bool premultiplied =
                format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBA8888_Premultiplied;
            if (c.straightOnly && premultiplied)
                continue;
            QImage image(3, 2, QImage::Format_ARGB32);
            image.fill(c.input);
            image = image.convertToFormat(format);
            const QImage result = filter.apply(image);
            const QRgb expected = c.expected.rgba();
            const QRgb actual = result.pixelColor(2, 1).rgba(); // straight colour whatever the storage
            // Premultiplied storage cannot hold every straight colour at partial alpha: allow its rounding.
            const int tolerance = qAlpha(expected) == 255 || qAlpha(expected) == 0 ? 0 : 2;
            EXPECT_TRUE(test::colorNear(QColor::fromRgba(actual), c.expected, tolerance))
                << c.name << " format " << format << " got " << colorText(actual).toStdString() << " expected "
                << colorText(expected).toStdString();
        }
    }
}

TEST(ColorMatrixFilter, premultipliedPixelsAreFilteredAsStraightColour)
{
    // Swapping red and blue must swap the stored premultiplied bytes exactly, whatever the alpha: any
    // error in un-premultiplying and premultiplying again would show as off-by-one values.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied}) {
        const QImage image = varietyImage(format);
        const QImage result = ColorMatrixFilter(swapRedAndBlue).apply(image);
        ASSERT_EQ(result.format(), format);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb in = image.pixel(x, y);
                const QRgb out = result.pixel(x, y);
                ASSERT_EQ(out, qRgba(qBlue(in), qGreen(in), qRed(in), qAlpha(in)))
                    << "at " << x << "," << y << " in " << colorText(in).toStdString();
            }
        }
    }

    // Halving alpha: the colour stays, so the premultiplied channels halve with it.
    const ColorMatrixFilter::Matrix halfAlpha = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0};
    QImage red(1, 1, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(200, 0, 0, 255));
    const QImage faded = ColorMatrixFilter(halfAlpha).apply(red);
    const QRgb stored = reinterpret_cast<const QRgb *>(faded.constBits())[0];
    EXPECT_EQ(qAlpha(stored), 128);
    EXPECT_EQ(qRed(stored), 100); // 200 × 128 / 255 = 100.4
}

TEST(ColorMatrixFilter, everyPixelAgreesWithTheSingleColourForm)
{
    // Weights of every sign, offsets, and an alpha row that mixes colour in.
    const ColorMatrixFilter::Matrix mixed = {0.5, -0.3, 1.2, 0.1, 12,  0.2, 0.9, -0.4, 0, -30,
                                             -1,  0.7,  0.6, 0.3, 200, 0.1, 0,   0.2,  0.7, 15};
    const ColorMatrixFilter filter(mixed);
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        const QImage image = varietyImage(format);
        const QImage result = filter.apply(image);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor expected = filter.apply(image.pixelColor(x, y));
                ASSERT_EQ(result.pixelColor(x, y), expected) << format << " at " << x << "," << y;
            }
        }
    }
    // Premultiplied storage rounds colour at low alpha; compare where alpha leaves room for it.
    const QImage premultiplied = varietyImage(QImage::Format_ARGB32_Premultiplied);
    const QImage result = filter.apply(premultiplied);
    for (int y = 0; y < premultiplied.height(); ++y) {
        for (int x = 0; x < premultiplied.width(); ++x) {
            const QColor expected = filter.apply(premultiplied.pixelColor(x, y));
            if (expected.alpha() < 64 || premultiplied.pixelColor(x, y).alpha() < 64)
                continue;
            ASSERT_TRUE(test::colorNear(result.pixelColor(x, y), expected, 4))
                << "at " << x << "," << y << " got " << colorText(result.pixelColor(x, y).rgba()).toStdString()
                << " expected " << colorText(expected.rgba()).toStdString();
        }
    }
}

TEST(ColorMatrixFilter, largePictureIsFilteredWholeAcrossItsBands)
{
    // Big enough to be split over threads; every tile must come out as the small picture does.
    const QImage tile = varietyImage(QImage::Format_ARGB32_Premultiplied);
    QImage large(1000, 700, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&large);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawTiledPixmap(large.rect(), QPixmap::fromImage(tile));
    painter.end();

    const ColorMatrixFilter filter(projectionAtStrengthZero);
    const QImage expectedTile = filter.apply(tile);
    const QImage result = filter.apply(large);
    for (int y = 0; y < large.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(result.constScanLine(y));
        const auto *expectedRow = reinterpret_cast<const QRgb *>(expectedTile.constScanLine(y % tile.height()));
        for (int x = 0; x < large.width(); ++x)
            ASSERT_EQ(row[x], expectedRow[x % tile.width()]) << "at " << x << "," << y;
    }
}

// Parts filtered as one job shared among threads: each part's pixels come out as that part filtered alone, every
// pixel once (in place, a pixel filtered twice shows), none outside the parts is touched, and the answer says
// whether every pixel written is opaque, whichever band the one see-through pixel falls in.
TEST(ColorMatrixFilter, partsFilteredAsOneJobGiveEachPartsOwnPixelsOnce)
{
    const auto tiled = [](bool opaque) {
        QImage tile = varietyImage(QImage::Format_ARGB32);
        if (opaque) {
            for (int y = 0; y < tile.height(); ++y) {
                for (int x = 0; x < tile.width(); ++x)
                    tile.setPixel(x, y, tile.pixel(x, y) | 0xff000000u);
            }
        }
        QImage large(1000, 700, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&large);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawTiledPixmap(large.rect(), QPixmap::fromImage(tile.convertToFormat(large.format())));
        return large;
    };
    QImage opaqueButOne = tiled(true);
    opaqueButOne.setPixel(998, 690, qPremultiply(qRgba(200, 10, 10, 100)));
    const struct {
        const char *name;
        QImage picture;
    } pictures[] = {{"of every alpha", tiled(false)}, {"opaque but one pixel near the end", opaqueButOne}};

    std::vector<QRect> thinStrips;
    for (int i = 0; i < 350; ++i)
        thinStrips.push_back(QRect(i % 3 * 7, 2 * i, 1000 - i % 3 * 7 - i % 5, 2));
    const struct {
        const char *name;
        std::vector<QRect> parts;
    } cases[] = {
        {"the whole picture", {QRect(0, 0, 1000, 700)}},
        {"side by side on shared rows", {QRect(0, 0, 333, 700), QRect(333, 0, 1, 700), QRect(334, 100, 666, 600)}},
        {"many thin strips", thinStrips},
        {"empty parts among them", {QRect(), QRect(0, 0, 1000, 351), QRect(5, 5, 0, 10), QRect(0, 351, 1000, 349)}},
        {"one small part", {QRect(10, 10, 30, 20)}},
        {"away from the see-through pixel", {QRect(0, 0, 1000, 600), QRect(0, 600, 990, 100)}},
        {"reaching past the edges", {QRect(-20, 600, 1100, 200), QRect(0, 0, 1000, 600)}},
    };
    const ColorMatrixFilter filter(projectionAtStrengthZero);
    for (const auto &picture : pictures) {
        for (const auto &[name, parts] : cases) {
            SCOPED_TRACE(std::string(picture.name) + ", " + name);
            QImage expected = picture.picture.copy();
            bool allOpaque = true;
            for (const QRect &rect : parts) {
                const QRect part = rect & expected.rect();
                if (part.isEmpty())
                    continue;
                const QImage alone = filter.apply(picture.picture.copy(part));
                for (int y = 0; y < part.height(); ++y) {
                    std::memcpy(expected.scanLine(part.y() + y) + part.x() * 4, alone.constScanLine(y),
                                std::size_t(part.width()) * 4);
                    for (int x = 0; x < part.width(); ++x)
                        allOpaque = allOpaque && qAlpha(alone.pixel(x, y)) == 255;
                }
            }

            QImage inPlace = picture.picture.copy();
            EXPECT_EQ(filter.applyIntoParts(inPlace, inPlace, parts), allOpaque);
            std::optional<QPoint> at = firstDifference(inPlace, expected);
            EXPECT_FALSE(at) << "in place, first wrong pixel at " << at.value_or(QPoint()).x() << ","
                             << at.value_or(QPoint()).y();

            QImage other(expected.size(), expected.format());
            other.fill(0x5a5a5a5a);
            QImage expectedOther = other.copy();
            for (const QRect &rect : parts) {
                const QRect part = rect & expected.rect();
                for (int y = part.top(); y <= part.bottom(); ++y)
                    std::memcpy(expectedOther.scanLine(y) + part.x() * 4, expected.constScanLine(y) + part.x() * 4,
                                std::size_t(part.width()) * 4);
            }
            EXPECT_EQ(filter.applyIntoParts(picture.picture, other, parts), allOpaque);
            at = firstDifference(other, expectedOther);
            EXPECT_FALSE(at) << "into another picture, first wrong pixel at " << at.value_or(QPoint()).x() << ","
                             << at.value_or(QPoint()).y();
        }
    }
}

// A caller filtering rows itself gets the bytes applyInto writes there, for every format and matrix, in place or
// into another picture, and leaves the pixels beside the rows alone; the answer says whether every pixel it wrote
// is opaque.
TEST(ColorMatrixFilter, rowsFilteredByTheCallerGiveTheWholePicturesBytes)
{
    const ColorMatrixFilter filters[] = {ColorMatrixFilter(projectionAtStrengthZero),
                                         ColorMatrixFilter(swapRedAndBlue), ColorMatrixFilter::identity()};
    const QRect rows(3, 5, 53, 40); // 53 wide: whole blocks of eight and a tail
    for (const QImage::Format format : everyFormat) {
        for (const ColorMatrixFilter &filter : filters) {
            SCOPED_TRACE(std::to_string(int(format)) + (filter.isIdentity() ? ", identity" : ""));
            const QImage source = varietyImage(format);
            QImage whole = source.copy();
            filter.applyInto(source, whole);
            const ColorMatrixFilter::RowPass pass(filter, format);

            QImage inPlace = source.copy();
            const qsizetype from = inPlace.bytesPerLine() * rows.y() + rows.x() * 4;
            EXPECT_FALSE(pass.apply(inPlace.constBits() + from, inPlace.bytesPerLine(), inPlace.bits() + from,
                                    inPlace.bytesPerLine(), rows.width(), rows.height()))
                << "the picture has see-through pixels there";
            QImage other(source.size(), format);
            other.fill(0x5a5a5a5a);
            const QImage untouched = other.copy();
            pass.apply(source.constBits() + from, source.bytesPerLine(), other.bits() + from, other.bytesPerLine(),
                       rows.width(), rows.height());
            for (int y = 0; y < source.height(); ++y) {
                for (int x = 0; x < source.width(); ++x) {
                    const bool inside = rows.contains(x, y);
                    ASSERT_EQ(inPlace.pixel(x, y), (inside ? whole : source).pixel(x, y)) << x << "," << y;
                    ASSERT_EQ(other.pixel(x, y), (inside ? whole : untouched).pixel(x, y)) << x << "," << y;
                }
            }

            QImage opaque(61, 3, format);
            opaque.fill(QColor(200, 30, 60));
            EXPECT_TRUE(pass.apply(opaque.constBits(), opaque.bytesPerLine(), opaque.bits(), opaque.bytesPerLine(),
                                   opaque.width(), opaque.height()));
        }
    }
}

TEST(ColorMatrixFilter, otherFormatsComeBackPremultiplied)
{
    QImage rgb(4, 4, QImage::Format_RGB888);
    rgb.fill(QColor(255, 0, 0));
    const QImage result = ColorMatrixFilter(projectionAtStrengthZero).apply(rgb);
    EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(result.pixelColor(3, 3), QColor(51, 97, 26));
    EXPECT_EQ(rgb.pixelColor(0, 0), QColor(255, 0, 0)); // the source is left alone
}

TEST(ColorMatrixFilter, compositionMatchesApplyingInTurn)
{
    const ColorMatrixFilter first(projectionAtStrengthZero);
    const ColorMatrixFilter second(swapRedAndBlue);
    const ColorMatrixFilter both = first.then(second);
    EXPECT_FALSE(both.isIdentity());
    EXPECT_TRUE(ColorMatrixFilter(swapRedAndBlue).then(ColorMatrixFilter(swapRedAndBlue)).isIdentity());
    EXPECT_EQ(first.then(ColorMatrixFilter::identity()), first);

    const ColorMatrixFilter::Matrix shift = {1, 0, 0, 0, 10, 0, 0.5, 0, 0, 20, 0, 0, 1, 0, -5, 0, 0, 0, 1, 0};
    const ColorMatrixFilter withOffsets = ColorMatrixFilter(shift).then(first);
    for (const QColor color : {QColor(10, 20, 30), QColor(200, 100, 50, 128), QColor(90, 90, 250)}) {
        EXPECT_TRUE(test::colorNear(both.apply(color), second.apply(first.apply(color)), 1)) << color.name().toStdString();
        EXPECT_TRUE(test::colorNear(withOffsets.apply(color), first.apply(ColorMatrixFilter(shift).apply(color)), 1))
            << color.name().toStdString();
    }
}

TEST(ColorMatrixFilter, recolouredPictureLooksRight)
{
    QImage picture(240, 120, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 80, 120, QColor(230, 30, 30));
    painter.fillRect(80, 0, 80, 120, QColor(30, 200, 60));
    painter.setBrush(QColor(255, 255, 255, 128));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(200, 60), 35, 35);
    painter.end();

    const QImage filtered = ColorMatrixFilter(projectionAtStrengthZero).apply(picture);
    QImage sideBySide(240, 240, QImage::Format_ARGB32_Premultiplied);
    sideBySide.fill(QColor(40, 40, 40));
    QPainter combine(&sideBySide);
    combine.drawImage(0, 0, picture);
    combine.drawImage(0, 120, filtered);
    combine.end();
    test::saveScreenshot(sideBySide, "color_matrix_filter");

    EXPECT_EQ(filtered.pixelColor(40, 60), QColor(54, 116, 51)); // damped red: 53.8, 115.6, 51.2
    EXPECT_EQ(filtered.pixelColor(5, 5).alpha(), 255);
    EXPECT_EQ(filtered.pixelColor(165, 5).alpha(), 0); // transparent stays transparent
}

// The tests of the pixel loops run once on every path the machine has, each against the plain loop.
class ColorMatrixFilterLoops : public test::CpuPathTest {};

TEST_P(ColorMatrixFilterLoops, everyLoopGivesThePlainLoopsBytes)
{
    // Exactly the same bytes, not near ones: a faster loop must not move a recoloured picture by one level.
    for (const NamedMatrix &m : kernelTestMatrices()) {
        const ColorMatrixFilter filter(m.matrix);
        for (const QImage::Format format : everyFormat) {
            const QImage input = kernelTestImage(format);
            QImage expected = input.copy();
            applyPlain(filter, expected);
            QImage actual = input.copy();
            filter.applyInPlace(actual);
            ASSERT_EQ(actual.format(), format);
            if (const std::optional<QPoint> at = firstDifference(actual, expected)) {
                const auto word = [&](const QImage &image) {
                    return QString::number(reinterpret_cast<const quint32 *>(image.constScanLine(at->y()))[at->x()],
                                           16);
                };
                ADD_FAILURE() << cpuPathName(path()) << ", " << m.name << ", format " << format << ": at " << at->x()
                              << "," << at->y() << " stored 0x" << word(input).toStdString() << " became 0x"
                              << word(actual).toStdString() << ", the plain loop gives 0x"
                              << word(expected).toStdString();
            }
        }
    }
}

TEST_P(ColorMatrixFilterLoops, everyLoopKeepsToThePicturesOwnPixels)
{
    // A picture that shares the rows of a larger one, as the palette filters part of a grab: no loop may write
    // past a row's end, whatever is left after its whole blocks.
    const ColorMatrixFilter filter(projectionAtStrengthZero);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        const QImage whole = kernelTestImage(format).copy(0, 0, 48, 6);
        for (int width = 1; width <= 40; ++width) {
            const QRect part(3, 1, width, 4);
            QImage expected = whole.copy();
            QImage expectedPart = expected.copy(part);
            applyPlain(filter, expectedPart);
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(expected.scanLine(part.y() + y) + part.x() * 4, expectedPart.constScanLine(y),
                            part.width() * 4);

            QImage actual = whole.copy();
            QImage shared(actual.bits() + part.y() * actual.bytesPerLine() + part.x() * 4, part.width(),
                          part.height(), actual.bytesPerLine(), format);
            filter.applyInPlace(shared);
            const std::optional<QPoint> at = firstDifference(actual, expected);
            EXPECT_FALSE(at) << cpuPathName(path()) << ", format " << format << ", width " << width
                             << ": first wrong pixel at " << at.value_or(QPoint()).x() << ","
                             << at.value_or(QPoint()).y();
        }
    }
}

TEST_P(ColorMatrixFilterLoops, intoAnotherPictureEveryLoopGivesTheInPlaceBytesAndSaysWhetherAllAreOpaque)
{
    // Source and target rows of different strides, as a part of a grab filtered into a part of another picture;
    // the pixels round the target's part must stay as they were.
    const auto opaqueOnly = [](QImage image) {
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xff000000u; // the alpha of ARGB32 words; RGBA8888 is filled from ARGB32 below
        }
        return image;
    };
    const auto withPixel = [](QImage image, QPoint at, QRgb premultiplied) {
        reinterpret_cast<QRgb *>(image.scanLine(at.y()))[at.x()] = premultiplied;
        return image;
    };
    const QImage opaque = opaqueOnly(kernelTestImage(QImage::Format_ARGB32_Premultiplied));
    const struct {
        const char *name;
        QImage argb; // premultiplied ARGB32 words
    } pictures[] = {
        {"opaque throughout", opaque},
        {"one see-through pixel in a whole block", withPixel(opaque, QPoint(100, 50), qRgba(10, 20, 30, 200))},
        {"one see-through pixel after the last block", withPixel(opaque, QPoint(259, 95), 0)},
        {"of every alpha", kernelTestImage(QImage::Format_ARGB32_Premultiplied)},
    };
    // Alpha raised to opaque whatever it was: every pixel written is opaque, also from a see-through source.
    const ColorMatrixFilter::Matrix raiseAlpha = {0.2, 0.18, 0.08, 0, 0, 0.38, 0.82, 0.12, 0, 0,
                                                  0.1, 0.12, 0.82, 0, 0, 0,    0,    0,    1, 255};
    const QRect part(3, 2, 261, 96);
    for (const auto &[matrixName, matrix] :
         {NamedMatrix{"palette", projectionAtStrengthZero}, NamedMatrix{"alpha raised", raiseAlpha},
          NamedMatrix{"identity", ColorMatrixFilter::identity().matrix()}}) {
        const ColorMatrixFilter filter(matrix);
        for (const auto &picture : pictures) {
            for (const QImage::Format format : everyFormat) {
                SCOPED_TRACE(std::string(cpuPathName(path())) + ", " + matrixName + ", " + picture.name
                             + ", format " + std::to_string(format));
                // The same bytes converted as stored, never through straight colour, for the straight formats.
                QImage input = picture.argb;
                input.reinterpretAsFormat(format == QImage::Format_RGBA8888 || format == QImage::Format_ARGB32
                                              ? QImage::Format_ARGB32
                                              : QImage::Format_ARGB32_Premultiplied);
                input = input.convertToFormat(format);
                QImage expected = input.copy();
                applyPlain(filter, expected);

                QImage sourceWhole(input.width() + 7, input.height() + 3, format);
                sourceWhole.fill(0);
                for (int y = 0; y < input.height(); ++y)
                    std::memcpy(sourceWhole.scanLine(y + 1) + 4, input.constScanLine(y), input.width() * 4);
                const QImage source(sourceWhole.constBits() + sourceWhole.bytesPerLine() + 4, input.width(),
                                    input.height(), sourceWhole.bytesPerLine(), format);
                QImage targetWhole(part.right() + 5, part.bottom() + 4, format);
                targetWhole.fill(0x5a5a5a5a);
                QImage target(targetWhole.bits() + part.y() * targetWhole.bytesPerLine() + part.x() * 4,
                              part.width(), part.height(), targetWhole.bytesPerLine(), format);

                const bool saysOpaque = filter.applyInto(source, target);
                const std::optional<QPoint> at = firstDifference(target, expected);
                EXPECT_FALSE(at) << "first wrong pixel at " << at.value_or(QPoint()).x() << ","
                                 << at.value_or(QPoint()).y();
                bool allOpaque = true;
                for (int y = 0; y < expected.height(); ++y) {
                    for (int x = 0; x < expected.width(); ++x)
                        allOpaque = allOpaque && expected.pixelColor(x, y).alpha() == 255;
                }
                EXPECT_EQ(saysOpaque, allOpaque);
                int changedOutside = 0;
                for (int y = 0; y < targetWhole.height(); ++y) {
                    const auto *line = reinterpret_cast<const quint32 *>(targetWhole.constScanLine(y));
                    for (int x = 0; x < targetWhole.width(); ++x)
                        changedOutside += !part.contains(x, y) && line[x] != 0x5a5a5a5au;
                }
                EXPECT_EQ(changedOutside, 0) << "pixels of the target picture outside its part changed";
                EXPECT_EQ(source, input) << "the source changed";
            }
        }
    }
}

VELKOR_EVERY_CPU_PATH(ColorMatrixFilterLoops);
