// The forest's ground shares its rows between the pool's threads (row stripes, each laying the textured meshes,
// the haze and the vignette): painted many times so, it keeps the bytes of one thread's paint.

#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"

#include "forest_patrol/patrol_test_pictures.h"
#include "support/pool_shared_rows.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace velkor {
namespace {

TEST(SharedRows, theWalkedForestIsTheForestOfOneThread)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    const QSizeF size(1280, 720);
    PatrolModel model(test::testPatrolPictures(), PatrolSettings{}, std::mt19937(11));
    model.reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model.beginOnSignal();
    for (double t = 0; t < 3; t += 1.0 / 30)
        model.advance(size, 1.0 / 30);
    PatrolEnvironmentPainter painter(&model);
    const auto canvas = [&] {
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        return image;
    };
    {
        SCOPED_TRACE("the whole layer");
        test::expectSharedRowsArePlain([&] {
            QImage image = canvas();
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            painter.paint(p, size);
            p.end();
            return image;
        });
    }
    {
        SCOPED_TRACE("the ground with its strip");
        test::expectSharedRowsArePlain([&] {
            QImage image = canvas();
            QPainter p(&image);
            painter.groundWithStrip(p, size);
            p.end();
            return image;
        });
    }
}

} // namespace
} // namespace velkor
