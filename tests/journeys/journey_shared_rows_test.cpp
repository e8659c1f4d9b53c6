// A journey's environment shares its rows between the pool's threads: the night floor's beam rows in jobs of rows,
// the storm's ways filled last in each of the forest's own stripes, and the fixtures drawn on a pool thread. Painted
// many times so, every route keeps the bytes of one thread's paint.

#include "journeys/journey_environment_painter.h"

#include "journeys/journey_model_support.h"
#include "journeys/journey_painter_pictures.h"
#include "support/pool_shared_rows.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(SharedRows, everyRoutesEnvironmentIsTheEnvironmentOfOneThread)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    for (const JourneyKind kind : {JourneyKind::night, JourneyKind::storm, JourneyKind::port}) {
        SCOPED_TRACE(journeyKindName(kind).toStdString());
        // The night beam's rows are shared only where it covers enough pixels: at full HD.
        const QSizeF size = kind == JourneyKind::night ? QSizeF(1920, 1080) : QSizeF(1280, 720);
        JourneyModel model = test::makePatternedJourney(kind, 12);
        test::startJourney(model);
        // Far enough for the storm's nearest ways to reach the bottom of the scene.
        while (model.distance() < 12 && !model.completedAt())
            model.advance(test::journeySceneSize, test::journeyFrame);
        test::expectSharedRowsArePlain([&] {
            QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            JourneyEnvironmentPainter painter(&model); // anew, so that every round paints every row
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing);
            painter.paint(canvas, size);
            canvas.end();
            return image;
        });
    }
}

} // namespace
} // namespace velkor
