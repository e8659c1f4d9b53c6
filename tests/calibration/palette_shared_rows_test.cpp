// The projection palette filters, clears and lays a large child's rows in rounds shared between the pool's threads
// (a whole grab; the parts of a child that names its area, rows drawn anew among rows kept): recoloured many times
// so, the child keeps the bytes of one thread's recolouring.

#include "calibration/training_projection_palette_view.h"

#include "calibration_flow_support.h"
#include "colour_spots.h"
#include "support/pool_shared_rows.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace velkor;
using namespace velkor::test;

namespace {

using SpotList = ColourSpots::List;

// Many spots over the rows of the upper part, some moved in the second drawing.
SpotList spotsOfDrawing(int drawing)
{
    SpotList spots{{QRect(0, 0, 1280, 330), QColor(200, 40, 90, 160)}};
    for (int i = 0; i < 60; ++i)
        spots.push_back({QRect((i * 97 + drawing * 13 * (i % 2)) % 1200, i * 53 % 300, 20 + i % 4 * 10, 9 + i % 3 * 15),
                         QColor(255 - i * 3, i * 4, 60 + i * 2, 120 + i % 4 * 40)});
    return spots;
}

class SharedRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = makeController(camera);
        ASSERT_TRUE(
            await(controller->visuals().visualSettingsStore("scene").save(SceneVisualSettings{0.2, 0.65, true})).ok);
        await(controller->visuals().activateSceneVisual(QString("scene")));
    }
    void TearDown() override { settle(); }

    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(SharedRows, aRecolouredChildIsTheChildOneThreadRecolours)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    for (const bool namesItsArea : {false, true}) {
        SCOPED_TRACE(namesItsArea ? "a child naming its area" : "a child grabbed whole");
        expectSharedRowsArePlain([&] {
            auto *child = new ColourSpots(QSize(1280, 720));
            TrainingProjectionPalette palette(child, nullptr, controller.get());
            palette.resize(1280, 720);
            if (namesItsArea) // under half the child: grabbed, compared and filtered there alone
                palette.setChildArea([] { return std::optional<QRegion>(QRegion(0, 0, 1280, 340)); });
            // The second drawing over the first: rows drawn anew beside rows kept.
            child->draw(spotsOfDrawing(0));
            const QImage first = renderWidget(palette, QImage::Format_ARGB32_Premultiplied);
            child->draw(spotsOfDrawing(1));
            QImage both(1280, 1440, QImage::Format_ARGB32_Premultiplied);
            QPainter laid(&both);
            laid.setCompositionMode(QPainter::CompositionMode_Source);
            laid.drawImage(0, 0, first);
            laid.drawImage(0, 720, renderWidget(palette, QImage::Format_ARGB32_Premultiplied));
            laid.end();
            return both;
        });
    }
}

} // namespace
