// How large a placed target is drawn: its real size for its distance as the shooter sees the projection, the
// scene's zoom on top, and its box on the stage.
#include "home_model/home_stage_geometry.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(StageGeometryScale, targetsAreScaledToTheirRealSizeWithinLimitsThenZoomed)
{
    struct Case {
        const char *name;
        QSizeF stage;
        double distance;
        double zoom;
        double scale;
    };
    // The default view: a 100-inch picture seen from 5 m.
    const Case cases[] = {
        {"15 m on a 1080-pixel stage", {1920, 1080}, 15, 1.0, 0.757629},
        {"only the stage height counts", {300, 1080}, 15, 1.0, 0.757629},
        {"close targets are held at 2.2", {1920, 1080}, 5, 1.0, 2.2},
        {"far targets on a small stage are held at 0.42", {900, 500}, 30, 1.0, 0.42},
        {"the zoom comes after the limit", {1920, 1080}, 5, 1.5, 3.3},
        {"and also below it", {900, 500}, 30, 0.5, 0.21},
        {"zoomed within the limits", {1920, 1080}, 15, 1.2, 0.909155},
    };
    for (const Case &k : cases) {
        ProjectionStageInputs inputs;
        inputs.targetZoom = k.zoom;
        EXPECT_NEAR(targetScaleForDistance(inputs, k.stage, k.distance), k.scale, 1e-6) << k.name;
    }

    // A shooter twice as far sees the same target half as large: it is drawn twice as large.
    ProjectionStageInputs farther;
    farther.shooterDistanceMeters = 10.0;
    EXPECT_NEAR(targetScaleForDistance(farther, {1920, 1080}, 30), 0.757629, 1e-6);
}

TEST(StageGeometryScale, aTargetsBoxIsItsNaturalSizeScaledAndStretchedAroundItsPosition)
{
    StageTargetInstance target;
    target.position = {0.25, 0.5};
    target.widthScale = 0.5;
    target.heightScale = 1.5;
    // An IPSC target's natural size is 228.947… × 290.
    const QRectF box = stageTargetRect(target, TargetKind::ipsc, {1000, 800}, 2.0);
    EXPECT_NEAR(box.width(), 228.947368, 1e-6);
    EXPECT_NEAR(box.height(), 870, 1e-9);
    EXPECT_NEAR(box.center().x(), 250, 1e-9);
    EXPECT_NEAR(box.center().y(), 400, 1e-9);
    EXPECT_NEAR(box.top(), -35, 1e-9) << "a box may reach past the stage";
}

} // namespace
} // namespace velkor
