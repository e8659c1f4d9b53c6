#include "scene_kit/united_rects.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

QRegion oneByOne(const std::vector<QRect> &rects)
{
    QRegion region;
    for (const QRect &rect : rects)
        region |= rect;
    return region;
}

// Merged in pairs, the rectangles make the region that uniting them one by one makes: for no rectangle, an odd
// count (the last one has no partner), empty ones among them, and a forest of overlapping poses.
TEST(UnitedRects, makeTheRegionOfUnitingThemOneByOne)
{
    std::vector<QRect> forest;
    QRandomGenerator random(5);
    for (int i = 0; i < 161; ++i) {
        const int height = 20 + random.bounded(400);
        forest.emplace_back(random.bounded(-100, 1900), random.bounded(300, 700) - height, height / 3, height);
    }
    const struct {
        const char *name;
        std::vector<QRect> rects;
    } cases[] = {
        {"none", {}},
        {"one", {QRect(3, 4, 10, 20)}},
        {"three, the last apart", {QRect(0, 0, 10, 10), QRect(5, 5, 10, 10), QRect(40, 0, 4, 4)}},
        {"empty ones among them", {QRect(), QRect(0, 0, 10, 10), QRect(20, 20, 0, 5), QRect(8, 8, 4, 4)}},
        {"a forest", forest},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unitedRects(c.rects), oneByOne(c.rects)) << c.name;
}

} // namespace
} // namespace velkor
