#include "journeys/journey_environment_painter.h"
#include "journeys/journey_world_painter.h"

#include "journeys/journey_model_support.h"
#include "journeys/journey_painter_pictures.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace velkor {
namespace {

using test::journeySceneSize;
using test::makePaintedJourney;
using test::startJourney;

struct Frame {
    QImage environment;
    QImage whole;
};

Frame paintFrame(const JourneyModel &model)
{
    Frame frame;
    frame.environment = QImage(journeySceneSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    frame.environment.fill(Qt::black);
    JourneyEnvironmentPainter environment(&model);
    {
        QPainter canvas(&frame.environment);
        environment.paint(canvas, journeySceneSize);
    }
    frame.whole = frame.environment.copy();
    JourneyWorldPainter world(model);
    QPainter canvas(&frame.whole);
    world.paint(canvas, journeySceneSize);
    if (const std::optional<QColor> veil = world.veil())
        canvas.fillRect(QRectF(QPointF(0, 0), journeySceneSize), *veil);
    return frame;
}

// Each route before its start and in its first event with an opponent out, both layers as the host stacks them:
// saved for a person to look at, and the opponent is there in the picture where the model says it is.
TEST(JourneyRouteFrames, everyRouteIsDrawnAtItsStartAndWithAnOpponentOut)
{
    for (const JourneyKind kind : allJourneyKinds) {
        const QString name = journeyKindName(kind);
        SCOPED_TRACE(name.toStdString());
        JourneyModel model = makePaintedJourney(kind, 1, 11, 0xFF8A8F86, 0xFF506E8C);
        model.reset({.awaitSignal = true});
        const Frame start = paintFrame(model);
        test::saveScreenshot(start.whole, QStringLiteral("journey_%1_start").arg(name));
        // The world lays something over the environment: covers on every route, the weather on some.
        EXPECT_NE(start.whole, start.environment);

        startJourney(model);
        const auto opponent = [&]() -> std::optional<JourneyPose> {
            for (const JourneyPoseEntry &entry : model.journeyPoses(journeySceneSize)) {
                const auto *pose = std::get_if<JourneyPose>(&entry);
                if (pose && pose->target && pose->opacity > 0.9 &&
                    QRectF(QPointF(), journeySceneSize).contains(pose->rect))
                    return *pose;
            }
            return std::nullopt;
        };
        while (!model.completedAt() && !opponent() && model.elapsed() < 40)
            model.advance(journeySceneSize, test::journeyFrame);
        const std::optional<JourneyPose> shown = opponent();
        ASSERT_TRUE(shown) << "no opponent in view by " << model.elapsed() << " s";
        const Frame event = paintFrame(model);
        test::saveScreenshot(event.whole, QStringLiteral("journey_%1_event").arg(name));
        const QPoint body = test::journeyBodyPoint(shown->rect).toPoint();
        EXPECT_NE(event.whole.pixel(body), event.environment.pixel(body));
    }
}

} // namespace
} // namespace velkor
