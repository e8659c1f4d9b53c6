/*
 * Checks the geometry of the qualification target: how large the board appears, whether it fits
 * the scene, and which points on it score. Board size follows from the scene, the timer settings
 * and a simulated distance in metres, and fits judges that same board against the scene's margins.
 * Scoring works apart from pixels, on points given as fractions of the board, so it does not
 * depend on the distance.
 */
#include "qualification/qit99_geometry.h"

#include "qualification/qualification_stage.h"
#include "training/training_timer_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace velkor;

namespace {

constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
const QSizeF scene(1280, 720);
const TrainingTimerSettings standard{}; // 3 m from a 3 m wide image

double yards(int count)
{
    return count * metresPerYard;
}

} // namespace

TEST(Qit99Geometry, boardSizeFollowsTheSimulatedDistance)
{
    const QRectF near = Qit99Geometry::board(scene, standard, yards(3));
    EXPECT_NEAR(near.width(), 272.6, 0.05);
    EXPECT_NEAR(near.height(), 414.8, 0.05);
    EXPECT_EQ(near.center(), QPointF(640, 360));

    // Size falls in proportion to distance: 272.6 * 3 / 25 = 32.7 and 414.8 * 3 / 25 = 49.8.
    const QRectF far = Qit99Geometry::board(scene, standard, yards(25));
    EXPECT_NEAR(far.width(), 32.7, 0.05);
    EXPECT_NEAR(far.height(), 49.8, 0.05);

    // Standing twice as far from an image half as wide sees the same board.
    const TrainingTimerSettings other{.shooterDistanceMeters = 6, .imageWidthMeters = 1.5};
    // Size goes with shooter distance / (image width * simulated distance). Here 6 / (1.5 * 12)
    // equals the standard 3 / (3 * 3), both 1/3, so the widths agree.
    const QRectF same = Qit99Geometry::board(scene, other, yards(12));
    EXPECT_NEAR(same.width(), near.width(), 1e-9);
}

TEST(Qit99Geometry, fitsOnlyInsideTheSceneMargins)
{
    struct Case {
        const char *what;
        QSizeF size;
        TrainingTimerSettings settings;
        double distance;
        bool fits;
    };
    // At 3 yd the bottom lies at 360 + 414.8 / 2 = 567.4, above the limit of 595. The NaN rows
    // need a check that must succeed to pass, since comparisons with NaN are false and a search
    // for violations would find none.
    const std::vector<Case> cases{
        {"3 yd", scene, standard, yards(3), true},
        {"25 yd", scene, standard, yards(25), true},
        {"3 yd at scale 1.25: bottom 619.3 > 595", scene, standard, yards(3) / 1.25, false},
        {"3 yd on a narrow scene: sides inside the margins", QSizeF(600, 720), standard, yards(3), false},
        {"3 yd on a low scene", QSizeF(1280, 600), standard, yards(3), false},
        {"NaN width", QSizeF(quietNaN, 720), standard, yards(3), false},
        {"NaN height", QSizeF(1280, quietNaN), standard, yards(3), false},
        {"NaN distance", scene, standard, quietNaN, false},
        {"zero distance", scene, standard, 0, false},
        {"negative distance", scene, standard, -yards(7), false},
        {"negative image width", scene, TrainingTimerSettings{.imageWidthMeters = -3}, yards(7), false},
        {"empty scene", QSizeF(0, 0), standard, yards(3), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qit99Geometry::fits(c.size, c.settings, c.distance), c.fits) << c.what;

    // Dividing the distance by 1.25 enlarges the board to 518.5 high, so its bottom is 360 +
    // 259.3. board still returns the rectangle although fits rejects it.
    const QRectF scaled = Qit99Geometry::board(scene, standard, yards(3) / 1.25);
    EXPECT_NEAR(scaled.bottom(), 619.3, 0.05);
}

TEST(Qit99Geometry, scoresInsideTheOutlineAndOnItsEdges)
{
    // Grid points count 46 columns and 35 rows across the board, so column 23, row 14 is the
    // fraction (0.5, 0.4).
    const auto grid = [](double column, double row) { return Qit99Geometry::gridPoint(column, row); };
    struct Case {
        const char *what;
        QPointF point;
        bool scores;
    };
    // The outline's edges belong to the scoring area, and the two rows 1e-6 beyond it keep any
    // tolerance smaller than that. The point (0.5, 0.9) is on the board but at row 31.5, below the
    // base at row 28.
    const std::vector<Case> cases{
        {"lower inner rectangle", {0.5, 0.4}, true},
        {"neck", grid(23, 5), true},
        {"top edge", grid(23, 2), true},
        {"right edge", grid(35, 20), true},
        {"base", grid(20, 28), true},
        {"left shoulder corner", grid(11, 14), true},
        {"just above the top edge", {23.0 / 46, 2.0 / 35 - 1e-6}, false},
        {"just below the base", {20.0 / 46, 28.0 / 35 + 1e-6}, false},
        {"beside the neck", grid(14, 5), false},
        {"dashed field below the base", {0.5, 0.9}, false},
        {"off the board", {1.5, 0.4}, false},
        {"not a number", {quietNaN, 0.4}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qit99Geometry::isScoring(c.point), c.scores) << c.what;
}

TEST(Qit99Geometry, scoringPathIsTheOutlineOnTheGrid)
{
    const QPainterPath path = Qit99Geometry::scoringPath();
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), 11.0 / 46, 1e-12);
    EXPECT_NEAR(bounds.right(), 35.0 / 46, 1e-12);
    EXPECT_NEAR(bounds.top(), 2.0 / 35, 1e-12);
    EXPECT_NEAR(bounds.bottom(), 28.0 / 35, 1e-12);
    // A painter path counts its starting point and each line's end: one start and eight lines, the
    // last returning to the start, make nine.
    EXPECT_EQ(path.elementCount(), 9) << "eight corners, closed";
}
