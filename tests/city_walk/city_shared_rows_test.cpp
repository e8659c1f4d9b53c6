// The city's frame shares its rows between the pool's threads (the promenade and its veil in row stripes, the
// crowd's walkers blended side by side): painted many times so, it keeps the bytes of one thread's paint.

#include "city_walk/city_actors_painter.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"

#include "city_walk/city_test_sheets.h"
#include "support/pool_shared_rows.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace velkor {
namespace {

TEST(SharedRows, theCityWalkingIsTheCityOfOneThread)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    const QSizeF size(1280, 720);
    CityModel model(test::testCityAssets(), CitySessionSettings{}, std::mt19937(5));
    model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
    model.beginOnSignal();
    // Far enough for the camera to sway and push in, and for walkers near enough to be large.
    while (model.elapsed() < 6 && !model.completedAt())
        model.advance(size, 1.0 / 30);
    CityEnvironmentPainter environment(model.assets().promenade, &model);
    CityActorsPainter actors(model, false);
    test::expectSharedRowsArePlain([&] {
        QImage frame(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        environment.paint(painter, size);
        actors.paint(painter, size);
        painter.end();
        return frame;
    });
}

} // namespace
} // namespace velkor
