// The scene light guard's reference capture of a calibrated window running a scene: the small picture the guard
// reads, against the window rendered at the capture's scale below the layer's veil, and what a capture leaves behind
// for the screen's frames (the same pixels, and no picture to grab, filter or paint again).
#include "calibration/calibration_app_layer.h"
#include "calibration/calibration_flow_support.h"
#include "calibration/scene_light_guard.h"
#include "calibration/scene_reference_layer.h"
#include "calibration/training_projection_palette_view.h"
#include "host_test_fixture.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/reactive_scene_page.h"
#include "support/widget_probe.h"
#include "training_centre/training_centre_page_openers.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace velkor;
using namespace velkor::test;

namespace {

// Scenes of the training centre, each with a kept background and live targets under their palettes: the steel
// arena, the clay range and the sport duel.
constexpr int sceneKeys[] = {-1, -8, -13};
// Those and the scenes whose moving layers draw textured meshes and crowds of walkers: the forest patrol and the city
// walk. The port route is left out: how often its targets' palette refilters whole follows when its pool work lands,
// so on a loaded machine two spans of 30 frames differ by themselves, with no capture in either.
constexpr int countedSceneKeys[] = {-1, -8, -13, -20, -7};

// The largest difference of one channel between two pictures of the same size.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage second = b.convertToFormat(QImage::Format_RGBA8888);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const uchar *p = first.constScanLine(y);
        const uchar *q = second.constScanLine(y);
        for (int x = 0; x < first.width() * 4; ++x)
            largest = std::max(largest, std::abs(int(p[x]) - int(q[x])));
    }
    return largest;
}

// What the palettes and layers of a host did.
struct FrameWork {
    int environmentFilters = 0;
    int targetsFilters = 0;
    int environmentPaints = 0;
    int targetsPaints = 0;

    static FrameWork of(const ReactiveHostView &view)
    {
        return {view.environmentPalette()->wholeFilters(), view.targetsPalette()->wholeFilters(),
                view.environmentLayer()->paints(), view.targetsLayer()->paints()};
    }
    FrameWork operator-(const FrameWork &other) const
    {
        return {environmentFilters - other.environmentFilters, targetsFilters - other.targetsFilters,
                environmentPaints - other.environmentPaints, targetsPaints - other.targetsPaints};
    }
    FrameWork &operator+=(const FrameWork &other)
    {
        environmentFilters += other.environmentFilters;
        targetsFilters += other.targetsFilters;
        environmentPaints += other.environmentPaints;
        targetsPaints += other.targetsPaints;
        return *this;
    }
    bool operator==(const FrameWork &) const = default;
};

void PrintTo(const FrameWork &work, std::ostream *out)
{
    *out << "filters " << work.environmentFilters << "/" << work.targetsFilters << ", paints " << work.environmentPaints
         << "/" << work.targetsPaints;
}

class ReferenceCaptureTest : public ReactiveHostFixture {
protected:
    ReferenceCaptureTest()
    {
        paletteWas = CameraCalibration::instance().visuals().paletteEnabled();
        controller = makeController(camera);
        layer = new CalibrationAppLayer(*controller, shell.viewKeys(), guard);
        shell.setTopLayer(layer);
        settle();
        layer->referenceLayer().captureTimer().stop(); // the tests take their captures themselves
        calibrateExactly(*controller);
        settle();
    }

    ~ReferenceCaptureTest() override
    {
        delete layer; // before the guard and the controller it uses
        CameraCalibration::instance().visuals().setPaletteEnabled(paletteWas);
    }

    // Opens the centre's scene `key`, its run four seconds in; its host, with the frame ticker stopped, or null.
    ReactiveTrainingScreen *openScene(int key)
    {
        QWidget *page = centreSceneOpener(key)->page(CentreSceneArguments{.laserReady = true, .audio = audio()});
        shell.navigator().push(page);
        // A scene with pictures to wait for is a page that builds its host once they are there; the steel arena is
        // the host itself.
        const auto hostOf = [page]() -> ReactiveTrainingScreen * {
            if (auto *loader = qobject_cast<ReactiveScenePage *>(page))
                return loader->host();
            return qobject_cast<ReactiveTrainingScreen *>(page);
        };
        if (!test::waitFor([&] { return hostOf() && !hostOf()->state().loading(); }, 10000))
            return nullptr;
        settle();
        ReactiveTrainingScreen *host = hostOf();
        host->state().ticker().stop();
        ArenaModel &model = host->state().model();
        model.reset({.awaitSignal = false, .demonstration = false, .motion = true});
        for (int step = 0; step < 240; ++step)
            model.advance(host->state().sceneSize(), 1.0 / 60);
        settle();
        return host;
    }

    // One frame of the window: the model moves on by a sixtieth of a second and the window repaints what changed.
    void nextFrame(ReactiveTrainingScreen &host)
    {
        host.state().model().advance(host.state().sceneSize(), 1.0 / 60);
        settle();
    }

    // One capture as the layer's timer takes it, handed to the guard.
    void capture()
    {
        layer->captureNow();
        QCoreApplication::sendPostedEvents(&layer->referenceLayer(), QEvent::MetaCall);
    }

    QImage newestFrame() const
    {
        const SceneLightGuard::Frame &frame = guard.frames().back();
        return QImage(reinterpret_cast<const uchar *>(frame.pixels.constData()), guard.width(), guard.height(),
                      QImage::Format_RGBA8888)
            .copy();
    }

    // The window below the layer rendered at the capture's scale into a transparent picture of the guard's format,
    // and the layer's veil laid over it: the picture the guard read before it was taken apart from the screen's
    // pictures.
    QImage renderedAtCaptureScale()
    {
        const double ratio = double(SceneReferenceLayer::frameLongerSide) / std::max(shell.width(), shell.height());
        const QSize size(int(std::lround(shell.width() * ratio)), int(std::lround(shell.height() * ratio)));
        QImage below(size, QImage::Format_RGBA8888);
        below.fill(Qt::transparent);
        layer->hide();
        {
            QPainter painter(&below);
            painter.scale(ratio, ratio);
            shell.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        layer->show();
        QImage picture(size, QImage::Format_RGBA8888);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(ratio, ratio);
        painter.drawImage(QRectF(shell.rect()), below);
        painter.setOpacity(1.0 - controller->visuals().sceneBrightness());
        painter.fillRect(shell.rect(), Qt::black);
        return picture;
    }

    bool paletteWas = true;
    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
    SceneLightGuard guard{[] { return std::int64_t(1000); }};
    CalibrationAppLayer *layer = nullptr;
};

} // namespace

// The guard reads the scene as projected, dimmed by the veil, within one level a channel of the window rendered at
// the capture's scale, with the palette on and off, on frames after the screen's own.
TEST_F(ReferenceCaptureTest, theGuardReadsTheSceneRenderedAtItsScaleUnderTheVeil)
{
    for (const int key : sceneKeys) {
        for (const bool palette : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scene " << key << (palette ? ", palette on" : ", palette off"));
            CameraCalibration::instance().visuals().setPaletteEnabled(palette);
            ReactiveTrainingScreen *host = openScene(key);
            ASSERT_NE(host, nullptr);
            for (int frame = 0; frame < 4; ++frame) {
                nextFrame(*host);
                capture();
                ASSERT_FALSE(guard.frames().empty());
                const QImage captured = newestFrame();
                const QImage expected = renderedAtCaptureScale();
                ASSERT_EQ(captured.size(), expected.size());
                EXPECT_LE(largestChannelDifference(captured, expected), 1) << "frame " << frame;
                if (frame == 3)
                    saveScreenshot(captured, QStringLiteral("reference_capture_%1_%2").arg(-key).arg(palette));
            }
            shell.navigator().popToHome();
            closeRemovedPages();
        }
    }
}

// A capture changes nothing the screen shows, and the frames after it grab, filter and paint no more than frames
// without captures: over 30 frames, one capture after every third, each palette's whole grabs and each layer's
// paints during the frames equal those of 30 frames without a capture.
TEST_F(ReferenceCaptureTest, framesAfterACaptureRedoNothingAndShowTheSame)
{
    for (const int key : countedSceneKeys) {
        SCOPED_TRACE(testing::Message() << "scene " << key);
        ReactiveTrainingScreen *host = openScene(key);
        ASSERT_NE(host, nullptr);
        const ReactiveHostView &view = host->view();

        nextFrame(*host);
        const QImage before = renderWidget(shell);
        capture();
        EXPECT_EQ(largestChannelDifference(renderWidget(shell), before), 0);

        const auto thirtyFrames = [&](bool captures) {
            FrameWork work;
            for (int frame = 1; frame <= 30; ++frame) {
                const FrameWork start = FrameWork::of(view);
                nextFrame(*host);
                work += FrameWork::of(view) - start;
                if (captures && frame % 3 == 0)
                    capture();
            }
            return work;
        };
        const FrameWork without = thirtyFrames(false);
        const FrameWork with = thirtyFrames(true);
        EXPECT_EQ(with, without);
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}
