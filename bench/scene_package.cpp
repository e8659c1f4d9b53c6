// Scene packages: packing a stage with its pictures, opening the package file (unpacking, parsing, header checks)
// and installing it (base64, picture checks, image files flushed to the disk), for a package whose one picture
// is 1 MiB and 16 MiB of incompressible bytes. All three run on a worker thread; the figures say how long the
// user waits behind the progress indicator.
#include "sharing/scene_package_installer.h"
#include "sharing/scene_package_reader.h"
#include "support/noise_scene_package.h"
#include "support/run_benchmarks.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace velkor;

namespace {

void encodePackage(benchmark::State &state)
{
    bench::NoisePackage fixture(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeScenePackage(fixture.stage, fixture.catalog, std::nullopt));
}
BENCHMARK(encodePackage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void readPackage(benchmark::State &state)
{
    bench::NoisePackage fixture(state.range(0) << 20);
    const QString file = bench::writeNoisePackage(fixture);
    for (auto _ : state)
        benchmark::DoNotOptimize(readScenePackageFile(file));
}
BENCHMARK(readPackage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void installPackage(benchmark::State &state)
{
    bench::NoisePackage fixture(state.range(0) << 20);
    const QString file = bench::writeNoisePackage(fixture);
    const Json root = readScenePackageFile(file);
    const QString storage = fixture.folder.filePath(QStringLiteral("storage"));
    for (auto _ : state) {
        const ImportedScenePackage installed =
            installScenePackage(root, fixture.catalog, storage, QStringLiteral("Kopia"));
        state.PauseTiming();
        QDir(installed.imageFolder).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(installPackage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
