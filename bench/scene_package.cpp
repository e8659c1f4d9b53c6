// Scene packages: packing a stage with its pictures, opening the package file (unpacking, parsing, header checks)
// and installing it (base64, picture checks, image files flushed to the disk), for a package whose one picture
// is 1 MiB and 16 MiB of incompressible bytes. All three run on a worker thread; the figures say how long the
// user waits behind the progress indicator.
#include "home/built_in_catalogues.h"
#include "platform/atomic_file.h"
#include "sharing/scene_package_encoder.h"
#include "sharing/scene_package_installer.h"
#include "sharing/scene_package_reader.h"
#include "support/run_benchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <zlib.h>

using namespace velkor;

namespace {

// A PNG whose header says 2000 × 1500 and whose data chunk is `bytes` of noise: the checks read the header only,
// gzip gets nothing to shrink.
QByteArray noisePicture(qsizetype bytes)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()),
                                                         static_cast<uInt>(typed.size()))),
                              crc.data());
        return out + typed + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(2000, header.data());
    qToBigEndian<quint32>(1500, header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    QByteArray noise(bytes, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    for (qsizetype at = 0; at < noise.size(); at += 1 << 20) // data chunks of at most 1 MiB, as encoders write them
        picture += chunk("IDAT", noise.mid(at, 1 << 20));
    return picture;
}

struct Fixture {
    QTemporaryDir folder;
    ScenePackageCatalog catalog;
    StageConfiguration stage;

    explicit Fixture(qsizetype pictureBytes)
    {
        const QString picture = folder.filePath(QStringLiteral("picture.png"));
        writeFileAtomically(picture, noisePicture(pictureBytes));
        catalog = scenePackageCatalog(builtInBackgrounds(), builtInTargetTypes(), shootingDistances(),
                                      GongDefinition::catalogue(), MovingObjectDefinition::catalogue(),
                                      MotionPathDefinition::catalogue(), MotionSpeedDefinition::catalogue());
        StageBackground background;
        background.name = QStringLiteral("Zdjęcie");
        background.source = picture;
        catalog.backgrounds.append(background);
        stage = builtInStages().first();
        stage.backgroundIndex = static_cast<int>(catalog.backgrounds.size() - 1);
    }
};

void encodePackage(benchmark::State &state)
{
    Fixture fixture(state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeScenePackage(fixture.stage, fixture.catalog, std::nullopt));
}
BENCHMARK(encodePackage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void readPackage(benchmark::State &state)
{
    Fixture fixture(state.range(0) << 20);
    const QString file = fixture.folder.filePath(QStringLiteral("scene.vkscene"));
    writeFileAtomically(file, encodeScenePackage(fixture.stage, fixture.catalog, std::nullopt));
    for (auto _ : state)
        benchmark::DoNotOptimize(readScenePackageFile(file));
}
BENCHMARK(readPackage)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void installPackage(benchmark::State &state)
{
    Fixture fixture(state.range(0) << 20);
    const QString file = fixture.folder.filePath(QStringLiteral("scene.vkscene"));
    writeFileAtomically(file, encodeScenePackage(fixture.stage, fixture.catalog, std::nullopt));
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
