/*
 * Checks the path from a Qt camera to the BGRA frames that the program analyses. The conversion
 * tests build tiny video frames by hand in mapped memory, pass them to videoFrameToBgra and read
 * pixels back through bgraAt. The format and opening tests cover the choice among a camera's
 * offers and the wait for it to settle. The reader tests push numbered frames into a QVideoSink;
 * the reader's callback notes what it was given under a mutex, and a condition variable lets the
 * test step the threads in a fixed order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCamera>
#include <QImage>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "calibration/qt_camera_capture.h"
#include "calibration/video_frame_reader.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

namespace velkor {
namespace {

// A 4x2 video frame of `format` whose mapped planes `fill` writes.
QVideoFrame videoFrame(QVideoFrameFormat::PixelFormat format,
                       const std::function<void(QVideoFrame &frame)> &fill, QSize size = QSize(4, 2))
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    // The bytes of a QVideoFrame can be reached just while it is mapped, so both the clearing and
    // `fill` run between map and unmap.
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // A write-only mapping promises nothing about its old contents. Clearing every plane over its
    // whole mapped size gives the pixels that `fill` leaves alone a known value, which the packed
    // test relies on at pixel (0, 0).
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 0, std::size_t(frame.mappedBytes(plane)));
    fill(frame);
    frame.unmap();
    return frame;
}

// Blue, green, red, alpha of pixel (x, y) of a converted frame.
std::array<int, 4> bgraAt(const CameraFrame &frame, int x, int y)
{
    // Rows are stepped by bytesPerRow, not by width, so padded rows would be read rightly too:
    // with 16 bytes per row, pixel (3, 1) starts at 16 + 12 = 28. The cast to uchar keeps values
    // above 127 from turning negative.
    const auto *p = reinterpret_cast<const uchar *>(frame.planes[0].bytes.constData()) + y * frame.planes[0].bytesPerRow + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

TEST(QtCameraFrames, packedOrdersBecomeOpaqueBgra)
{
    struct Case {
        const char *name;
        QVideoFrameFormat::PixelFormat format;
        std::array<uchar, 4> bytes; // one pixel of blue 10, green 20, red 30 as the format stores it
    };
    // The format names give the order of the bytes in memory, so one colour is written differently
    // in each row: ARGB has the alpha byte first and then 30, 20, 10. The alpha or filler byte is
    // 0 in every row, so an alpha of 255 in the result has to come from the conversion.
    const Case cases[] = {
        {"bgra", QVideoFrameFormat::Format_BGRA8888, {10, 20, 30, 0}},
        {"bgrx", QVideoFrameFormat::Format_BGRX8888, {10, 20, 30, 0}},
        {"argb", QVideoFrameFormat::Format_ARGB8888, {0, 30, 20, 10}},
        {"xrgb", QVideoFrameFormat::Format_XRGB8888, {0, 30, 20, 10}},
        {"abgr", QVideoFrameFormat::Format_ABGR8888, {0, 10, 20, 30}},
        {"rgba", QVideoFrameFormat::Format_RGBA8888, {30, 20, 10, 0}},
        {"rgbx", QVideoFrameFormat::Format_RGBX8888, {30, 20, 10, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVideoFrame source = videoFrame(c.format, [&](QVideoFrame &f) {
            // One bytesPerLine leads to the second row and 4 * 3 to its last pixel, so a wrong
            // stride or column in the conversion would miss the colour.
            std::memcpy(f.bits(0) + f.bytesPerLine(0) + 4 * 3, c.bytes.data(), 4); // pixel (3, 1)
        });
        QByteArray buffer;
        const std::optional<CameraFrame> frame = videoFrameToBgra(source, buffer);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 4);
        EXPECT_EQ(frame->height, 2);
        ASSERT_EQ(frame->planes.size(), 1);
        // Four pixels of four bytes: the converted rows follow each other without padding.
        EXPECT_EQ(frame->planes[0].bytesPerRow, 16);
        EXPECT_EQ(bgraAt(*frame, 3, 1), (std::array<int, 4>{10, 20, 30, 255}));
        // A pixel that was never filled has alpha 0 in the source and must still come out opaque.
        EXPECT_EQ(bgraAt(*frame, 0, 0), (std::array<int, 4>{0, 0, 0, 255}));
    }
}

TEST(QtCameraFrames, yuvLayoutsBecomeBgra)
{
    // Y 81, U 90, V 240 is close to pure red (255, 0, 0) in limited-range BT.601; Y 16 with neutral
    // chroma is black.
    const auto redPixel = std::array<int, 4>{0, 0, 255, 255};
    // Both constants use the order of bgraAt, blue first, which puts the 255 of red in third
    // place.
    const auto blackPixel = std::array<int, 4>{0, 0, 0, 255};
    struct Case {
        const char *name;
        QVideoFrameFormat::PixelFormat format;
        // Each fill has to write every sample, because the zeroes left by videoFrame are not black
        // in YUV: neutral chroma is 128.
        std::function<void(QVideoFrame &)> fill;
    };
    // The right pair of pixels (2..3) of the bottom row is red, the rest black.
    const Case cases[] = {
        {"yuyv", QVideoFrameFormat::Format_YUYV,
         [](QVideoFrame &f) {
             for (int y = 0; y < 2; ++y)
                 for (int pair = 0; pair < 2; ++pair) {
                     // Two neighbouring pixels share four bytes, Y U Y V. A row of four pixels
                     // takes 8 bytes, and pair 1 starts at byte 4 and covers x 2 and 3.
                     uchar *p = f.bits(0) + y * f.bytesPerLine(0) + 4 * pair;
                     const bool red = y == 1 && pair == 1;
                     p[0] = p[2] = red ? 81 : 16;
                     p[1] = red ? 90 : 128;
                     p[3] = red ? 240 : 128;
                 }
         }},
        {"uyvy", QVideoFrameFormat::Format_UYVY,
         [](QVideoFrame &f) {
             for (int y = 0; y < 2; ++y)
                 for (int pair = 0; pair < 2; ++pair) {
                     uchar *p = f.bits(0) + y * f.bytesPerLine(0) + 4 * pair;
                     const bool red = y == 1 && pair == 1;
                     // Same sharing with the chroma first, U Y V Y, so the luma sits in the odd
                     // bytes.
                     p[1] = p[3] = red ? 81 : 16;
                     p[0] = red ? 90 : 128;
                     p[2] = red ? 240 : 128;
                 }
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray buffer;
        const std::optional<CameraFrame> frame = videoFrameToBgra(videoFrame(c.format, c.fill), buffer);
        ASSERT_TRUE(frame);
        for (int x = 0; x < 4; ++x) {
            const auto pixel = bgraAt(*frame, x, 1);
            const auto expected = x >= 2 ? redPixel : blackPixel;
            // The margin of 2 leaves room for rounding. For red, 1.164 × (81 − 16) + 1.596 × (240
            // − 128) is about 254.4, so an exact 255 cannot be demanded.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(pixel[k], expected[k], 2) << "x " << x << " channel " << k;
            // The top row is compared exactly: Y 16 and chroma 128 are the zero points of the
            // limited range, so black leaves nothing to round.
            EXPECT_EQ(bgraAt(*frame, x, 0), blackPixel);
        }
    }

    // Planar layouts: a 4x4 frame whose bottom-right 2x2 block is red.
    const auto planar = [](QVideoFrameFormat::PixelFormat format) {
        return videoFrame(
            format,
            [format](QVideoFrame &f) {
                // Luma has one sample per pixel, in plane 0 for all four planar layouts.
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        f.bits(0)[y * f.bytesPerLine(0) + x] = (x >= 2 && y >= 2) ? 81 : 16;
                const bool interleaved =
                    format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
                // Chroma has one sample per 2x2 block of pixels, so a 4x4 frame has 2x2 of them,
                // and sample (1, 1) colours exactly the pixels with x and y from 2 to 3.
                for (int cy = 0; cy < 2; ++cy)
                    for (int cx = 0; cx < 2; ++cx) {
                        const bool red = cx == 1 && cy == 1;
                        const uchar u = red ? 90 : 128;
                        const uchar v = red ? 240 : 128;
                        if (interleaved) {
                            uchar *uv = f.bits(1) + cy * f.bytesPerLine(1) + 2 * cx;
                            // NV12 stores U before V in each pair and NV21 the reverse. Swapping
                            // them would turn the red block blue.
                            uv[format == QVideoFrameFormat::Format_NV12 ? 0 : 1] = u;
                            uv[format == QVideoFrameFormat::Format_NV12 ? 1 : 0] = v;
                        } else {
                            // YUV420P keeps U in plane 1 and V in plane 2, YV12 the other way
                            // round. As the two indexes add up to 3, `3 - uPlane` is the plane of
                            // V in both.
                            const int uPlane = format == QVideoFrameFormat::Format_YUV420P ? 1 : 2;
                            f.bits(uPlane)[cy * f.bytesPerLine(uPlane) + cx] = u;
                            f.bits(3 - uPlane)[cy * f.bytesPerLine(3 - uPlane) + cx] = v;
                        }
                    }
            },
            QSize(4, 4));
    };
    for (const auto format : {QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_NV21,
                              QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_YV12}) {
        SCOPED_TRACE(int(format));
        QByteArray buffer;
        const std::optional<CameraFrame> frame = videoFrameToBgra(planar(format), buffer);
        ASSERT_TRUE(frame);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const auto pixel = bgraAt(*frame, x, y);
                const auto expected = (x >= 2 && y >= 2) ? redPixel : blackPixel;
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(pixel[k], expected[k], 2) << x << "," << y << " channel " << k;
            }
    }
}

TEST(QtCameraFrames, bufferIsReusedOnlyWhenNobodyHoldsIt)
{
    // The empty fill leaves the zeroes of videoFrame, so dark reads 0 where bright reads 200.
    const QVideoFrame dark = videoFrame(QVideoFrameFormat::Format_BGRX8888, [](QVideoFrame &) {});
    const QVideoFrame bright = videoFrame(QVideoFrameFormat::Format_BGRX8888, [](QVideoFrame &f) {
        std::memset(f.bits(0), 200, std::size_t(f.mappedBytes(0)));
    });
    // The buffer lives across the calls. QByteArray shares its bytes by reference count, so a
    // frame still holding them is what forbids writing over them.
    QByteArray buffer;
    std::optional<CameraFrame> first = videoFrameToBgra(dark, buffer);
    ASSERT_TRUE(first);
    // The first frame is still held (as the service holds its last frame): the next one gets new bytes.
    std::optional<CameraFrame> second = videoFrameToBgra(bright, buffer);
    ASSERT_TRUE(second);
    EXPECT_NE(second->planes[0].bytes.constData(), first->planes[0].bytes.constData());
    // The held frame must still be dark; written in place, it would read 200 here.
    EXPECT_EQ(bgraAt(*first, 1, 1)[0], 0);
    EXPECT_EQ(bgraAt(*second, 1, 1)[0], 200);
    // Noted before both frames are let go. The buffer still shares these bytes, so the next
    // conversion can be recognised by the same address.
    const char *secondBytes = second->planes[0].bytes.constData();
    first.reset();
    second.reset();
    // Nobody else holds the bytes now: they are written in place.
    const std::optional<CameraFrame> third = videoFrameToBgra(dark, buffer);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->planes[0].bytes.constData(), secondBytes);
    EXPECT_EQ(bgraAt(*third, 1, 1)[0], 0);
}

TEST(QtCameraFrames, jpegFramesAreDecodedIntoTheKeptImage)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    // One flat colour, saved at quality 100, keeps the losses of JPEG small enough for the margin
    // of 6 below.
    picture.fill(QColor(20, 40, 200));
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&out, "JPEG", 100));
    QVideoFrame source(QVideoFrameFormat(picture.size(), QVideoFrameFormat::Format_Jpeg));
    ASSERT_TRUE(source.map(QVideoFrame::WriteOnly));
    // The copy below writes jpeg.size() bytes into the mapping, so a smaller mapping has to stop
    // the test before it.
    ASSERT_GE(source.mappedBytes(0), jpeg.size());
    // The compressed picture may be shorter than the mapping. The rest is zeroed, so the decoder
    // meets defined bytes after the end of the picture.
    std::memset(source.bits(0), 0, std::size_t(source.mappedBytes(0)));
    std::memcpy(source.bits(0), jpeg.constData(), std::size_t(jpeg.size()));
    source.unmap();

    QByteArray buffer;
    QImage decoded;
    // The second round starts with `decoded` already holding the picture of the first and must
    // give the same result.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::optional<CameraFrame> frame = videoFrameToBgra(source, buffer, &decoded);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        const auto pixel = bgraAt(*frame, 40, 30);
        // QColor takes red, green, blue and bgraAt gives blue first, so the 200 is expected at
        // index 0.
        EXPECT_NEAR(pixel[0], 200, 6);
        EXPECT_NEAR(pixel[1], 40, 6);
        EXPECT_NEAR(pixel[2], 20, 6);
        EXPECT_EQ(pixel[3], 255);
        EXPECT_EQ(decoded.size(), QSize(64, 48));
    }
}

TEST(QtCameraFrames, unreadableFramesGiveNothing)
{
    QByteArray buffer;
    // A default QVideoFrame has no memory to map. The answer is an empty optional, not a blank
    // frame.
    EXPECT_FALSE(videoFrameToBgra(QVideoFrame(), buffer));
}

TEST(QtCameraFormats, rawFormatsWinAtTheAskedRate)
{
    using F = QVideoFrameFormat;
    const CameraFormatOffer yuyv480{{640, 480}, 30, F::Format_YUYV};
    const CameraFormatOffer jpeg480{{640, 480}, 30, F::Format_Jpeg};
    const CameraFormatOffer yuyv720slow{{1280, 720}, 10, F::Format_YUYV};
    const CameraFormatOffer jpeg720{{1280, 720}, 30, F::Format_Jpeg};
    const CameraFormatOffer nv12at720{{1280, 720}, 30, F::Format_NV12};
    const CameraFormatOffer bgra720{{1280, 720}, 30, F::Format_BGRA8888};
    const CameraFormatOffer jpeg1080{{1920, 1080}, 30, F::Format_Jpeg};
    const CameraFormatOffer yuyv720at15{{1280, 720}, 15, F::Format_YUYV};
    struct Case {
        const char *name;
        QList<CameraFormatOffer> offers;
        CameraResolutionPreset preset;
        int fps;
        // Index into `offers`, or -1 when there is nothing to choose from.
        int chosen;
    };
    // Together the rows fix the order of the choice: an offer must reach the rate, then the
    // nearest size wins, then a raw format, then the cheapest raw one. When none reaches the rate,
    // speed decides: at 60 fps, offers of 10, 15 and 30 give index 2, although 1920x1080 is not
    // the size the other High rows pick.
    const Case cases[] = {
        {"nothing offered", {}, CameraResolutionPreset::Medium, 30, -1},
        {"raw at the size and rate", {jpeg480, yuyv480, jpeg720}, CameraResolutionPreset::Medium, 30, 1},
        {"raw too slow: compressed at the rate", {yuyv720slow, jpeg720}, CameraResolutionPreset::High, 30, 1},
        {"raw fast enough at a lower rate", {jpeg720, yuyv720slow}, CameraResolutionPreset::High, 10, 1},
        {"cheapest raw conversion", {jpeg720, nv12at720, bgra720}, CameraResolutionPreset::High, 30, 2},
        {"nearest size before raw", {yuyv480, jpeg720}, CameraResolutionPreset::High, 30, 1},
        {"none reaches the rate: the fastest", {yuyv720slow, yuyv720at15, jpeg1080}, CameraResolutionPreset::High, 60, 2},
        {"29.97 counts as 30", {{{1280, 720}, 29.97f, F::Format_YUYV}, jpeg720}, CameraResolutionPreset::High, 30, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseCameraFormat(c.offers, c.preset, c.fps), c.chosen);
    }
}

// The opening wait holds neither the camera nor its owner: each way it can end lets the waiter go.
TEST(QtCameraOpening, waitEndsOnErrorDestructionOrTimeLimit)
{
    using namespace std::chrono_literals;
    {
        auto camera = std::make_unique<QCamera>();
        // A QCoro task runs from the call up to its first wait, so it is already waiting when the
        // camera is destroyed on the next line. The limit of 60 s is too far off to be what ends
        // it.
        QCoro::Task<> waiting = untilCameraSettles(camera.get(), 60s);
        camera.reset();
        test::await(std::move(waiting), 5000);
    }
    {
        QCamera camera;
        QCoro::Task<> waiting = untilCameraSettles(&camera, 60s);
        // The signal is emitted by hand, so the error path needs no device that fails.
        emit camera.errorOccurred(QCamera::CameraError, QStringLiteral("zajęta"));
        test::await(std::move(waiting), 5000);
    }
    {
        QCamera camera;
        // Nobody starts this camera or reports an error, which leaves the time limit as the way
        // out.
        test::await(untilCameraSettles(&camera, 1ms), 5000);
    }
}

// A numbered 4x2 BGRX frame: its first byte is `number`.
QVideoFrame numberedFrame(int number)
{
    // The number goes into the blue byte of pixel (0, 0). It has to stay below 256 to remain
    // distinct; the largest used here is 40.
    return videoFrame(QVideoFrameFormat::Format_BGRX8888, [number](QVideoFrame &f) { f.bits(0)[0] = uchar(number); });
}

// The capture thread outruns a slow analysis: frames that come meanwhile are dropped, not queued, and the
// analysis goes on with the newest.
TEST(VideoFrameReader, slowAnalysisDropsFramesAndTakesTheNewest)
{
    QVideoSink sink;
    // Guards analysed, arrivals and released, which the analysis callback, the capture thread and
    // the test share.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> analysed;
    std::vector<qint64> arrivals;
    bool released = false;
    // Each reading gives the current value and moves the clock on by one, so a stamp shows how
    // many frames had arrived before it: frame n gets 1000 + n.
    std::atomic<qint64> clock{1000};
    auto reader = std::make_unique<VideoFrameReader>(
        sink,
        [&](const CameraFrame &frame) {
            // The wait at the end gives the mutex up, so the capture thread can see the first
            // entry while this analysis is still held. Once `released` is set, later analyses pass
            // straight through.
            std::unique_lock lock(mutex);
            analysed.push_back(uchar(frame.planes[0].bytes[0]));
            arrivals.push_back(frame.arrivalMs);
            changed.notify_all();
            changed.wait(lock, [&] { return released; }); // the first analysis takes as long as the test wants
        },
        [&] { return clock.fetch_add(1); });

    constexpr int frames = 40;
    std::thread capture([&] {
        sink.setVideoFrame(numberedFrame(0));
        {
            std::unique_lock lock(mutex);
            // Frame 0 must be inside the analysis before the others come. Sent earlier, they could
            // replace it while it waits, and the drop count would change.
            changed.wait(lock, [&] { return !analysed.empty(); });
        }
        for (int n = 1; n <= frames; ++n)
            sink.setVideoFrame(numberedFrame(n));
    });
    capture.join();
    // Frames 1 to 40 arrive during the analysis of frame 0. Each one replaces the frame waiting
    // before it, so 39 are dropped and frame 40 stays.
    EXPECT_EQ(reader->droppedFrames(), quint64(frames - 1));
    {
        std::unique_lock lock(mutex);
        released = true;
        changed.notify_all();
        // The second analysis is awaited before the reader is destroyed, so the result does not
        // hang on what becomes of a frame still waiting at that moment.
        ASSERT_TRUE(changed.wait_for(lock, test::waitLimit(std::chrono::seconds(10)), [&] { return analysed.size() == 2; }));
    }
    reader.reset(); // joins the reader: nothing else was waiting
    EXPECT_EQ(analysed, (std::vector<int>{0, frames}));
    // Each frame keeps the moment it arrived, read on the capture thread.
    EXPECT_EQ(arrivals, (std::vector<qint64>{1000, 1000 + frames}));
}

// Each frame is stamped on both clocks as it arrives: the wall time its hit reports, and the monotonic time its
// shot's wait is measured from, which a wall clock set back between two frames leaves going on.
TEST(VideoFrameReader, stampsEachFrameOnTheWallAndTheMonotonicClock)
{
    QVideoSink sink;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<qint64, std::optional<qint64>>> stamps;
    std::atomic<qint64> wall{1'700'000'000'000};
    std::atomic<qint64> monotonic{5'000};
    VideoFrameReader reader(
        sink,
        [&](const CameraFrame &frame) {
            const std::lock_guard lock(mutex);
            stamps.emplace_back(frame.arrivalMs, frame.arrivalMonotonicMs);
            changed.notify_all();
        },
        [&] { return wall.load(); }, [&] { return monotonic.load(); });
    // Waits under the mutex until exactly `count` frames were stamped and returns false when the
    // limit passes first.
    const auto analysed = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, test::waitLimit(std::chrono::seconds(10)),
                                [&] { return stamps.size() == count; });
    };
    sink.setVideoFrame(numberedFrame(0));
    // The first frame is waited for before the clocks move and the next one is sent, so it cannot
    // be dropped or stamped with the later times.
    ASSERT_TRUE(analysed(1));
    // The wall clock goes back by an hour while the monotonic one moves on by 40 ms, from 5000 to
    // 5040. Each stamp must follow its own clock.
    wall -= 3'600'000;
    monotonic += 40;
    sink.setVideoFrame(numberedFrame(1));
    ASSERT_TRUE(analysed(2));
    // Declared after the reader, this lock is released before the reader is destroyed, so the test
    // does not hold the mutex while the reader shuts down.
    const std::lock_guard lock(mutex);
    EXPECT_EQ(stamps[0], (std::pair<qint64, std::optional<qint64>>(1'700'000'000'000, 5'000)));
    EXPECT_EQ(stamps[1], (std::pair<qint64, std::optional<qint64>>(1'700'000'000'000 - 3'600'000, 5'040)));
}

TEST(VideoFrameReader, framesAfterTheReaderWentReachNobody)
{
    QVideoSink sink;
    std::atomic<int> calls{0};
    {
        VideoFrameReader reader(sink, [&](const CameraFrame &) { ++calls; });
    }
    // The sink outlives the reader. A connection left behind would call into a destroyed object or
    // count a call here.
    sink.setVideoFrame(numberedFrame(1));
    EXPECT_EQ(calls.load(), 0);
}

// On a machine without a camera the listing is empty; with one, every camera is named by its key.
TEST(QtCameraCapture, listsTheMachinesCamerasByDeviceKey)
{
    QtCameraCapture capture;
    const QList<CameraDescription> cameras = QCoro::waitFor(capture.listCameras());
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // Stops the test on a mismatch, because the loop below uses the index of a device for both
    // lists.
    ASSERT_EQ(cameras.size(), devices.size());
    for (qsizetype i = 0; i < devices.size(); ++i)
        EXPECT_EQ(cameras[i].name, devices[i].description() + " (" + QString::fromUtf8(devices[i].id()) + ")");
}

} // namespace
} // namespace velkor
