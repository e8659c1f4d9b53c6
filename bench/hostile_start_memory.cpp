// What the program's start costs in memory with every store it reads at start hostile at its size cap: the window
// with the home screen is built and shown on a home folder whose files each hold what the cap allows, and the
// events run until the session history and the other stores have been read. Reported: the peak of the resident
// set of the whole process since the start began (peakMB, what a look at the running program from outside sees at
// its highest) and the resident set once the reads have ended (afterMB). Run one benchmark a process
// (--benchmark_filter), so that each peak is a start's own.
//   manyValues: each file is a list or object of empty lists or zeros, the densest tree a byte of text makes.
//   oneLongText: each file holds one text that fills it (a name, a mark, a member's value).
//   longTexts: the history and the lists hold texts of a mebibyte each, as many as fill the file.
#include "home/home_record_keeper.h"
#include "home/home_screen_view.h"
#include "home/trainer_home_state.h"
#include "home/velkor_app_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/file_size_limits.h"
#include "platform/navigator.h"
#include "platform/storage_paths.h"
#include "runner/main_window.h"

#include "support/resident_memory.h"
#include "support/run_benchmarks.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

using namespace velkor;

namespace {

enum class Shape { manyValues, oneLongText, longTexts };

// `open`, `fill` repeated (joined by `separator`) until the file takes `bytes`, then `close`.
void writeFilled(const QString &path, const QByteArray &open, const QByteArray &fill, const QByteArray &separator,
                 const QByteArray &close, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(open);
    const qint64 target = bytes - open.size() - close.size();
    qint64 written = 0;
    bool first = true;
    while (written + fill.size() + separator.size() <= target) {
        if (!first) {
            file.write(separator);
            written += separator.size();
        }
        first = false;
        file.write(fill);
        written += fill.size();
    }
    file.write(close);
}

// One store's file: where it lives, its cap, and how each shape fills it.
struct HostileFile {
    QString path;
    qint64 cap;
    QByteArray open;      // before the values or the text
    QByteArray close;     // after them
    QByteArray textOpen;  // for a list of texts: before each text
    QByteArray textClose; // after each
    // The densest values the reader meets: an object of one list of empty lists unless said otherwise.
    QByteArray manyOpen = "{\"a\":[";
    QByteArray manyFill = "[]";
    QByteArray manyClose = "]}";
};

void writeHostile(const HostileFile &file, Shape shape)
{
    switch (shape) {
    case Shape::manyValues:
        writeFilled(file.path, file.manyOpen, file.manyFill, ",", file.manyClose, file.cap);
        return;
    case Shape::oneLongText:
        writeFilled(file.path, file.open + file.textOpen, QByteArray(1 << 16, 'a'), {}, file.textClose + file.close,
                    file.cap);
        return;
    case Shape::longTexts:
        writeFilled(file.path, file.open, file.textOpen + QByteArray(1 << 20, 'a') + file.textClose, ",", file.close,
                    file.cap);
        return;
    }
}

// Every file the start reads, at its cap.
void writeHostileHome(Shape shape)
{
    const QString documents = StoragePaths::homeDocumentsFolder();
    const QString scenes = StoragePaths::sceneDocumentsFolder();
    const QString calibration = StoragePaths::calibrationFolder();
    const QString tuning = StoragePaths::laserTuningFolder();
    const qint64 settings = file_size_limit::settings;
    const QList<HostileFile> files = {
        {StoragePaths::join(documents, "session_history.json"), file_size_limit::sessionHistory, "[", "]",
         R"({"shots":[{}],"scenarioName":")", R"("})", "[", R"({"shots":[{}]})", "]"},
        {StoragePaths::join(documents, "stage_configurations.json"), file_size_limit::stageLibrary,
         R"({"version":2,"stages":[)", "]}", R"({"name":")", R"("})", "[", "[]", "]"},
        {StoragePaths::join(documents, "shooter_profiles.json"), file_size_limit::shooterProfiles, "[", "]",
         R"({"id":"1","name":")", R"("})", "[[", "[]", "]]"},
        {StoragePaths::join(documents, "scene_review_marks.json"), settings, "[", "]", "\"", "\"", "[[", "[]", "]]"},
        {StoragePaths::join(documents, "projection_geometry.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(documents, "target_zoom.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(scenes, "training_timer_settings.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(calibration, "calibration_v2.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(calibration, "scene_visual_settings.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(calibration, "camera_hardware_settings.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(tuning, "laser_tuning_scenes.json"), settings, "{", "}", "\"a\":\"", "\""},
        {StoragePaths::join(tuning, "laser_profiles.json"), settings, R"({"profiles":[)", "]}", R"({"name":")",
         R"("})"},
    };
    for (const HostileFile &file : files)
        writeHostile(file, shape);
}

void startOnHostileHome(benchmark::State &state, Shape shape)
{
    QTemporaryDir home;
    for (const char *variable : {"HOME", "USERPROFILE", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME"})
        qputenv(variable, home.path().toUtf8());
    writeHostileHome(shape);
    QImage frame(MainWindow::size, QImage::Format_ARGB32_Premultiplied);
    double peak = 0;
    double after = 0;
    for (auto _ : state) {
        bench::resetPeakResident();
        MainWindow window({});
        window.show();
        window.render(&frame);
        auto *app = qobject_cast<VelkorApp *>(window.shell().navigator().homePage());
        if (!app) {
            state.SkipWithError("the home screen did not start");
            break;
        }
        const QFuture<void> history = app->home().state().recordKeeper().historyLoaded();
        QDeadlineTimer deadline(std::chrono::minutes(3));
        while (!history.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The other stores' reads end long before the history's; a few seconds more let every one finish.
        QDeadlineTimer settle(std::chrono::seconds(3));
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        window.render(&frame);
        peak = bench::peakResidentMegabytes();
        after = bench::residentMegabytes();
    }
    state.counters["peakMB"] = peak;
    state.counters["afterMB"] = after;
}

void manyValues(benchmark::State &state)
{
    startOnHostileHome(state, Shape::manyValues);
}
BENCHMARK(manyValues)->Iterations(1)->Unit(benchmark::kMillisecond);

void oneLongText(benchmark::State &state)
{
    startOnHostileHome(state, Shape::oneLongText);
}
BENCHMARK(oneLongText)->Iterations(1)->Unit(benchmark::kMillisecond);

void longTexts(benchmark::State &state)
{
    startOnHostileHome(state, Shape::longTexts);
}
BENCHMARK(longTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreenPlatform();
    QApplication app(argc, argv);
    applyAppTheme(app);
    return bench::runBenchmarks(argc, argv);
}
