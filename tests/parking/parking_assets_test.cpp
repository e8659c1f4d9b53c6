/*
 * Tests how the car park's pictures are loaded, checked and kept. A counting decoder stands
 * between the loader and the small test pictures, so a test can tell a kept result from a fresh
 * decode and can damage one picture on its way in. Failures inside the loader arrive as
 * exceptions, which `failureOf` turns into text. The last test uses the bundled pictures and draws
 * a whole scene from them.
 */
#include "parking/parking_assets.h"

#include "parking/parking_environment_painter.h"
#include "parking/parking_model.h"
#include "parking/parking_targets_painter.h"
#include "parking/parking_test_pictures.h"
#include "support/widget_probe.h"
#include "support/task_runner.h"

#include <QHash>
#include <QPainter>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

namespace velkor {
namespace {

// A decoder of the test pictures that counts what it decodes and can spoil one picture.
struct CountingDecoder {
    // Guards `decodes`, so pictures may be decoded on other threads while a test reads the counts.
    std::mutex lock;
    QHash<QString, int> decodes;
    // Empty by default, which leaves the pictures as they are. The lock doesn't cover it, so set
    // it before a load starts.
    std::function<QImage(const QString &asset, QImage picture)> spoil;

    int count(const QString &asset)
    {
        std::lock_guard guard(lock);
        return decodes.value(asset);
    }
    int total()
    {
        std::lock_guard guard(lock);
        int sum = 0;
        for (int n : std::as_const(decodes))
            sum += n;
        return sum;
    }
    // The returned function keeps a pointer to this decoder. The tests declare the decoder before
    // the loader, so it is destroyed after it.
    std::function<QImage(const QString &)> function()
    {
        return [this](const QString &asset) {
            {
                // The lock is released before decoding, so pictures can be decoded side by side
                // and `spoil` runs without it.
                std::lock_guard guard(lock);
                ++decodes[asset];
            }
            QImage picture = test::decodeTestParkingPicture(asset);
            return spoil ? spoil(asset, std::move(picture)) : picture;
        };
    }
};

// An empty text means that the load succeeded. Exceptions other than `std::runtime_error` pass
// through and fail the test.
QString failureOf(ParkingAssetsLoader &loader, bool vehicleEscape)
{
    try {
        test::await(loader.load(vehicleEscape));
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

TEST(ParkingAssets, eachVariantDecodesOnceAndTheOtherVariantDecodesItsOwn)
{
    CountingDecoder decoder;
    ParkingAssetsLoader loader(decoder.function());
    const ParkingAssets escape = test::await(loader.load(true));
    const ParkingAssets again = test::await(loader.load(true));
    // One variant needs four pictures: a background, two walker sheets and the opponent. The
    // second load adds none.
    EXPECT_EQ(decoder.total(), 4);
    EXPECT_EQ(decoder.count(ParkingAssets::backgroundAsset(true)), 1);
    EXPECT_EQ(again.background.cacheKey(), escape.background.cacheKey()); // the very same pictures

    const ParkingAssets office = test::await(loader.load(false));
    // The other variant decodes four of its own, including the walkers and the opponent that both
    // use; that is why their counts below are 2.
    EXPECT_EQ(decoder.total(), 8);
    EXPECT_EQ(decoder.count(ParkingAssets::walkerAsset(0)), 2);
    EXPECT_EQ(decoder.count(ParkingAssets::opponentAsset()), 2);
    EXPECT_EQ(decoder.count(ParkingAssets::backgroundAsset(false)), 1);
    EXPECT_NE(office.background.pixel(0, 0), escape.background.pixel(0, 0));

    // The masks read the very pictures the painters draw.
    for (std::size_t sheet = 0; sheet < 2; ++sheet) {
        // Equal cache keys mean shared image data, so what is hit can't drift away from what is
        // drawn.
        EXPECT_EQ(office.walkerMasks[sheet].image().cacheKey(), office.walkers[sheet].cacheKey());
        EXPECT_EQ(office.walkers[sheet].size(), QSize(4 * test::parkingCellWidth, 4 * test::parkingCellHeight));
    }
    EXPECT_EQ(office.opponentMask.image().cacheKey(), office.opponent.cacheKey());
    EXPECT_TRUE(office.opponentMask.contains(0.5, 0.5));
}

TEST(ParkingAssets, anOpaqueCornerInAnyWalkerCellFailsTheLoadAndARetryDecodesAgain)
{
    CountingDecoder decoder;
    bool spoiled = true;
    // Holds `spoiled` by reference, so clearing the flag later also repairs the next decode.
    decoder.spoil = [&spoiled](const QString &asset, QImage picture) {
        if (spoiled && asset == ParkingAssets::walkerAsset(1)) {
            // Cell 12: column 0, row 3; its top-left pixel only.
            picture = picture.convertToFormat(QImage::Format_ARGB32);
            picture.setPixel(0, 3 * test::parkingCellHeight, qRgba(10, 10, 10, 128));
        }
        return picture;
    };
    ParkingAssetsLoader loader(decoder.function());
    EXPECT_EQ(failureOf(loader, false), QString::fromUtf8(ParkingAssets::walkerCornerFailure));
    EXPECT_EQ(decoder.total(), 2); // nothing after the spoiled sheet

    spoiled = false;
    EXPECT_NO_THROW(test::await(loader.load(false)));
    // A failed load is not kept: the retry decodes the same sheet a second time.
    EXPECT_EQ(decoder.count(ParkingAssets::walkerAsset(1)), 2);
}

TEST(ParkingAssets, anOpponentOpaqueAtItsCornerOrNearItsFarCornerFailsTheLoad)
{
    struct Case {
        QPoint pixel; // in the 40 × 80 picture
        int alpha;
        bool fails;
    };
    // Alpha 200 in the first pixel fails and 127 passes. The bottom right pixel is checked as
    // well, but the top right one at (39, 0) may be fully opaque.
    for (const Case c : {Case{{0, 0}, 200, true}, Case{{39, 79}, 255, true}, Case{{0, 0}, 127, false},
                         Case{{39, 0}, 255, false}}) {
        SCOPED_TRACE(testing::Message() << c.pixel.x() << "," << c.pixel.y() << " alpha " << c.alpha);
        CountingDecoder decoder;
        decoder.spoil = [c](const QString &asset, QImage picture) {
            if (asset == ParkingAssets::opponentAsset()) {
                picture = picture.convertToFormat(QImage::Format_ARGB32);
                picture.setPixel(c.pixel, qRgba(200, 40, 30, c.alpha));
            }
            return picture;
        };
        ParkingAssetsLoader loader(decoder.function());
        EXPECT_EQ(failureOf(loader, true),
                  c.fails ? QString::fromUtf8(ParkingAssets::opponentCornerFailure) : QString());
    }
}

TEST(ParkingAssets, aMissingPictureFailsTheLoad)
{
    CountingDecoder decoder;
    // A null image stands for a picture that could not be decoded.
    decoder.spoil = [](const QString &asset, QImage picture) {
        return asset == ParkingAssets::backgroundAsset(false) ? QImage() : picture;
    };
    ParkingAssetsLoader loader(decoder.function());
    EXPECT_FALSE(failureOf(loader, false).isEmpty());
}

TEST(ParkingAssets, theBundledPicturesPassTheirChecks)
{
    for (bool vehicleEscape : {false, true}) {
        // Calls the decoding directly with the real decoder, without a loader in between.
        const ParkingAssets assets = ParkingAssets::decodeAll(vehicleEscape, &ParkingAssets::decodeAsset);
        for (const QImage &sheet : assets.walkers) {
            // A sheet is a grid of 4 × 4 cells, so its sides must divide by 4 for cells of whole
            // pixels.
            EXPECT_EQ(sheet.width() % 4, 0);
            EXPECT_EQ(sheet.height() % 4, 0);
        }
        EXPECT_GT(assets.opponent.height(), assets.opponent.width());
        EXPECT_FALSE(assets.background.isNull());
        // Every cell holds a figure: its middle column is opaque somewhere between the head and the feet.
        for (const PedestrianMask &mask : assets.walkerMasks) {
            for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
                int opaque = 0;
                // About 17 samples down the middle of the cell, of which at least ten must be
                // opaque.
                for (double v = 0.1; v < 0.95; v += 0.05)
                    opaque += mask.alphaAt(frame, 0.5, v) >= 128 ? 1 : 0;
                EXPECT_GE(opaque, 10) << "frame " << frame;
            }
        }

        // The car park with its figures, to look at: the feet stand on the ground between 0.74 and 0.93 H.
        const QSizeF size(1280, 720);
        // The fixed seed gives the same appearances on every run, so the screenshots stay
        // comparable.
        ParkingModel model(assets.walkerMasks, vehicleEscape, assets.opponentMask, std::mt19937(9));
        model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
        model.beginOnSignal();
        model.advance(size, 4.0);
        // Four seconds in, the opponent may be rising, dropping or away; small steps carry the
        // scene on to a moment when it is fully shown.
        while (model.visibility() < ParkingModel::fullyShown)
            model.advance(size, 1.0 / 60);
        QImage canvas(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        {
            // The painter has a block of its own, so it has finished with the canvas before the
            // screenshot is saved.
            QPainter onto(&canvas);
            ParkingEnvironmentPainter(assets.background).paint(onto, size);
            ParkingTargetsPainter targets(model, assets, false);
            targets.paint(onto, size);
            EXPECT_TRUE(targets.labels().contains(QStringLiteral("PRZECIWNIK  •  +5")));
        }
        test::saveScreenshot(canvas, vehicleEscape ? QStringLiteral("parking_bundled_escape")
                                                   : QStringLiteral("parking_bundled_office"));
    }
}

} // namespace
} // namespace velkor
