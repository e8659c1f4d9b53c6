// Cost of scoring one shot (runs for every laser hit on the user-interface thread) and of finding whether a point
// covers a target, by kind and by what the target has (mask, custom rules). Every benchmark counts heap allocations
// per call: scoring must not allocate, except the joined label of a custom no-shoot or obstacle zone.
// The mask benchmark reports the bytes a mask keeps against the RGBA picture it came from.
#include <benchmark/benchmark.h>

#include "support/allocation_counter.h"

#include "targets/target_scoring_engine.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <atomic>
#include <vector>

using namespace velkor;
using velkor::bench::allocations;

namespace {

const QString customSource = QStringLiteral("/pictures/custom-target.png");

// A picture with an opaque oval body on a transparent margin.
TargetAlphaMask ovalMask(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const double cx = size.width() / 2.0, cy = size.height() / 2.0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const double dx = (x - cx) / (0.45 * size.width()), dy = (y - cy) / (0.48 * size.height());
            if (dx * dx + dy * dy <= 1)
                image.setPixelColor(x, y, QColor(90, 90, 90, 255));
        }
    }
    return TargetAlphaMask::fromImage(image);
}

const TargetAlphaMaskCache &masks()
{
    static TargetAlphaMaskCache *const cache = [] {
        auto *c = new TargetAlphaMaskCache;
        c->insert(QStringLiteral("assets/images/targets/human-threat.png"), ovalMask({188, 346}));
        c->insert(QStringLiteral("assets/images/targets/no-shoot-civilian.png"), ovalMask({188, 376}));
        c->insert(customSource, ovalMask({400, 300}));
        return c;
    }();
    return *cache;
}

CustomTargetRules customRules(bool withNoShootZone)
{
    CustomTargetRules rules;
    for (int i = 0; i < 8; ++i) {
        CustomTargetZone zone;
        zone.name = QStringLiteral("strefa %1").arg(i);
        zone.shape = i % 2 ? CustomZoneShape::ellipse : CustomZoneShape::rectangle;
        zone.role = withNoShootZone && i == 7 ? CustomZoneRole::noShoot : CustomZoneRole::score;
        zone.points = 10 - i;
        const double inset = 0.05 * i;
        zone.bounds = {0.1 + inset / 2, 0.1 + inset / 2, 0.9 - inset / 2, 0.9 - inset / 2};
        // Innermost zones first in the list, as an editor would order them.
        rules.zones.prepend(zone);
    }
    rules.outsidePoints = 1;
    return rules;
}

// 64 points spread over and a little beyond the box, so that every branch of a kind is taken.
const std::vector<QPointF> &shotPoints()
{
    static const std::vector<QPointF> points = [] {
        std::vector<QPointF> p;
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j)
                p.emplace_back(-0.05 + 1.1 * (i + 0.37) / 8, -0.05 + 1.1 * (j + 0.61) / 8);
        }
        return p;
    }();
    return points;
}

struct Scenario {
    const char *name;
    TargetKind kind;
    bool customRules = false;
    bool noShootZone = false;
};

const Scenario scenarios[] = {
    {"ipsc", TargetKind::ipsc},
    {"idpa", TargetKind::idpa},
    {"precisionRings", TargetKind::precisionRings},
    {"ts9Francuz", TargetKind::ts9Francuz},
    {"steel", TargetKind::steel},
    {"silhouette_mask", TargetKind::silhouette},
    {"noShoot_mask", TargetKind::noShoot},
    {"humanKnifeKneeling_shapes", TargetKind::humanKnifeKneeling},
    {"boarCutout_shapes", TargetKind::boarCutout},
    {"customImage_rules", TargetKind::customImage, true},
    {"customImage_rules_noShootZone", TargetKind::customImage, true, true},
};

void scoreShot(benchmark::State &state)
{
    const Scenario &s = scenarios[state.range(0)];
    state.SetLabel(s.name);
    const std::optional<CustomTargetRules> rules =
        s.customRules ? std::optional<CustomTargetRules>(customRules(s.noShootZone)) : std::nullopt;
    const std::optional<QString> source = customSource;
    const TargetAlphaMaskCache &cache = masks();
    const std::vector<QPointF> &points = shotPoints();
    std::size_t i = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        ShotScoreResult result = TargetScoringEngine::score(s.kind, points[i], rules, source, 10, cache);
        benchmark::DoNotOptimize(result);
        i = (i + 1) % points.size();
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(scoreShot)->DenseRange(0, std::size(scenarios) - 1);

void coversPoint(benchmark::State &state)
{
    const Scenario &s = scenarios[state.range(0)];
    state.SetLabel(s.name);
    const std::optional<QString> source = customSource;
    const TargetAlphaMaskCache &cache = masks();
    const std::vector<QPointF> &points = shotPoints();
    std::size_t i = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TargetScoringEngine::covers(s.kind, points[i], source, 10, cache));
        i = (i + 1) % points.size();
    }
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(coversPoint)->Arg(0)->Arg(3)->Arg(4)->Arg(5)->Arg(9);

// Building a mask from a decoded 1024 × 768 picture, and what it keeps: one byte per pixel.
void maskFromPicture(benchmark::State &state)
{
    QImage image(1024, 768, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 200));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TargetAlphaMask mask = TargetAlphaMask::fromImage(image);
        bytes = mask.alpha().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["mask_bytes"] = static_cast<double>(bytes);
    state.counters["rgba_bytes"] = static_cast<double>(image.width()) * image.height() * 4;
}
BENCHMARK(maskFromPicture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
