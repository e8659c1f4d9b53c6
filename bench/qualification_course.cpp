// The qualification screen repaints its board on every frame and stores the run after every shot; its summary
// opens when the course ends. The board at 3 yd on a 1920 × 1080 scene is the largest it gets, the snapshot of a
// full course with a written session file is the most it stores, and the summary of a full course holds ten rows.
#include "qualification/qit99_geometry.h"
#include "qualification/qualification_model.h"
#include "qualification/qualification_report_dialog.h"
#include "qualification/qualification_target_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "support/run_benchmarks.h"

using namespace velkor;

namespace {

// Every stage shot in full, one shot beyond the quota in stage 4, holes spread over the board.
QualificationModel fullCourse()
{
    QualificationModel model(TrainingTimerSettings{.distanceCalibrated = true}, 1);
    for (int index = 0; index < qualificationStageCount; ++index) {
        const QualificationStage &stage = qualificationCourse()[index];
        model.beginOnSignal();
        const int shots = stage.rounds + (index == 4 ? 1 : 0);
        for (int i = 0; i < shots; ++i) {
            model.advanceTo(0.2 + 0.3 * i);
            model.shoot(QPointF(0.3 + 0.05 * i, 0.15 + 0.09 * i), QStringLiteral("laser"));
        }
        model.advanceTo(stage.limit);
        model.nextStage();
    }
    return model;
}

void paintBoardAt3Yards(benchmark::State &state)
{
    const QSizeF scene(1920, 1080);
    const QRectF board = Qit99Geometry::board(scene, TrainingTimerSettings{}, qualificationCourse()[0].metres());
    QualificationModel model(TrainingTimerSettings{}, 1);
    model.beginOnSignal();
    for (int i = 0; i < 8; ++i) {
        model.advanceTo(0.5 * i);
        model.shoot(QPointF(0.3 + 0.05 * i, 0.15 + 0.09 * i), QStringLiteral("laser"));
    }
    QImage image(scene.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QualificationTargetPainter(board, model.shots(), true).paint(painter, scene);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(paintBoardAt3Yards)->Unit(benchmark::kMillisecond);

// What every frame of that size costs before anything is drawn, to read the painter's own share above.
void clearFrameAlone(benchmark::State &state)
{
    QImage image(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(clearFrameAlone)->Unit(benchmark::kMillisecond);

void snapshotAndJsonOfAFullCourse(benchmark::State &state)
{
    const QualificationModel model = fullCourse();
    for (auto _ : state) {
        const QByteArray file = toIndentedJsonBytes(model.snapshot().toJson());
        benchmark::DoNotOptimize(file.constData());
    }
}
BENCHMARK(snapshotAndJsonOfAFullCourse)->Unit(benchmark::kMicrosecond);

void openSummaryOfAFullCourse(benchmark::State &state)
{
    const ArenaSession session = fullCourse().snapshot();
    for (auto _ : state) {
        QualificationReport report(session, [](bool) {});
        report.resize(850, 860);
        QCoreApplication::sendPostedEvents();
        QImage image(report.size(), QImage::Format_RGBA8888);
        report.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(openSummaryOfAFullCourse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    velkor::bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    return velkor::bench::runBenchmarks(argc, argv);
}
