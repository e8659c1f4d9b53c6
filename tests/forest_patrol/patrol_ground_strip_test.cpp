#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"

#include "forest_patrol/patrol_test_pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace velkor::patrol_ground_strip_test {
namespace {

// The bundled set with a path strip whose every other row lets a quarter of what lies under it through.
std::shared_ptr<const PatrolAssets> translucentStrip()
{
    static const auto assets = [] {
        auto set = std::make_shared<PatrolAssets>(*test::bundledPatrolAssets());
        QImage soil = set->soil.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < soil.height(); y += 2) {
            auto *row = reinterpret_cast<QRgb *>(soil.scanLine(y));
            for (int x = 0; x < soil.width(); ++x)
                row[x] = qPremultiply(qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 191));
        }
        set->soil = soil;
        return std::shared_ptr<const PatrolAssets>(std::move(set));
    }();
    return assets;
}

// The floor is left out where the strip's opaque middle lies over it, stripe by stripe of rows. Followed frame by
// frame through a swaying walk, over a canvas of a colour the ground never has, the ground must stay the floor and
// the strip drawn whole one after the other: a pixel left out beyond the middle shows the canvas or a strip edge
// over it. With a translucent strip nothing may be left out, and under a clip the stripes keep within it.
TEST(PatrolEnvironmentPainter, theFloorLeftOutUnderTheStripGivesThePixelsOfBothDrawnWhole)
{
    const struct {
        const char *name;
        std::shared_ptr<const PatrolAssets> pictures;
        QSizeF size;
        double ratio;
        QRect clip; // none when empty
    } cases[] = {
        {"full HD", test::bundledPatrolAssets(), {1920, 1080}, 1, {}},
        {"an odd screen", test::bundledPatrolAssets(), {1281, 721}, 1, {}},
        {"wide and low", test::bundledPatrolAssets(), {2600, 500}, 1, {}},
        {"two pixels a pixel", test::bundledPatrolAssets(), {960, 540}, 2, {}},
        {"half more pixels", test::bundledPatrolAssets(), {1001, 563}, 1.5, {}},
        {"clipped to a part", test::bundledPatrolAssets(), {1280, 720}, 1, QRect(200, 300, 700, 333)},
        {"a translucent strip", translucentStrip(), {1280, 720}, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<PatrolModel>(c.pictures, PatrolSettings{}, std::mt19937(4));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        model->beginOnSignal();
        model->advance(c.size, model->leadIn()); // the bob starts with the walk
        PatrolEnvironmentPainter painter(model.get());
        const auto paintGround = [&](bool whole) {
            QImage canvas((c.size * c.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(c.ratio);
            canvas.fill(Qt::magenta);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            if (!c.clip.isEmpty())
                p.setClipRect(c.clip);
            if (whole) {
                painter.ground(p, c.size, false);
                painter.ground(p, c.size, true);
            } else {
                painter.groundWithStrip(p, c.size);
            }
            return canvas;
        };
        for (int step = 0; step < 12; ++step) {
            for (int frame = 0; frame <= step % 3; ++frame)
                model->advance(c.size, 1.0 / 60);
            ASSERT_EQ(paintGround(false), paintGround(true)) << "step " << step;
        }
    }
}

} // namespace
} // namespace velkor::patrol_ground_strip_test
