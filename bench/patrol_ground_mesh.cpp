// The forest patrol's ground at 1920×1080: each paint rebuilds the floor and the soil strip (776 vertices,
// 1,344 triangles each) and draws them with their vertex colours over the repeating textures. A mesh this large
// is shared by two threads, so the CPU column counts the whole process; the wall time is the frame's wait.
#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_ground_mesh.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

const QSizeF fullHd(1920, 1080);

void groundFrame(benchmark::State &state, bool soil)
{
    const QImage picture = PatrolAssets::decodeAsset(soil ? QStringLiteral("assets/images/patrol-soil-v1.png")
                                                          : QStringLiteral("assets/images/patrol-floor-v2.png"))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(fullHd.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    std::vector<MeshVertex> vertices;
    double distance = 37;
    for (auto _ : state) {
        distance += 1.2 / 60;
        PatrolGroundMesh::View view;
        view.distance = distance;
        view.cameraX = 1.1 * std::sin(0.033 * distance);
        view.focal = std::min(0.92 * fullHd.width(), 1.08 * fullHd.height());
        view.size = fullHd;
        const auto project = [&view](double x, double z) {
            return QPointF(0.5 * view.size.width() + view.focal * (x - view.cameraX) / z,
                           0.43 * view.size.height() + view.focal * 1.65 / z);
        };
        PatrolGroundMesh::build(vertices, soil, view, picture.size(), project);
        QPainter p(&image);
        TexturedMesh::draw(p, picture, vertices, PatrolGroundMesh::triangles());
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PatrolFloorMesh(benchmark::State &state)
{
    groundFrame(state, false);
}

void BM_PatrolSoilMesh(benchmark::State &state)
{
    groundFrame(state, true);
}

} // namespace

BENCHMARK(BM_PatrolFloorMesh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PatrolSoilMesh)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QGuiApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
