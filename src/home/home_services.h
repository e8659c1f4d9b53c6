#pragma once

// The process-wide services the home state works with, and the view's hand-ins that every concern of the state may
// use (where dialogs open, where messages show).

#include "home/home_camera_port.h"
#include "platform/frame_ticker.h"
#include "platform/method_channel.h"
#include "training/native_timer_audio.h"
#include "training/one_shot_timers.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class CameraCalibration;
class CameraHardwareController;
class CustomTargetPrompts;
class FileDialogs;
class HomeRunRecords;
class LaserDetectionRuntime;
class OverlayHost;
class SceneTransferPrompts;
struct ProjectionGeometrySettings;
struct StageConfiguration;
struct TargetTypeDefinition;
struct WriteResult;

// The process-wide services the home state works with; the program's by default, separate ones in tests.
struct HomeServices {
    HomeCameraPort camera;
    CameraCalibration *calibration = nullptr;
    CameraHardwareController *hardware = nullptr;
    LaserDetectionRuntime *laser = nullptr;
    // Makes a scene's laser tuning active (LaserTuningActivation::activate in the program).
    std::function<QCoro::Task<>(std::optional<QString> sceneKey)> activateLaserTuning;
    // Where the run reads time and plays sounds; tests put their own in.
    FrameTicker::Clock runClock;            // monotonic nanoseconds; none: a steady clock
    std::function<std::int64_t()> wallClock; // microseconds since the epoch, for run ids; none: the system's
    std::shared_ptr<OneShotTimers> timers;  // the run's tick, par and break, and the start delay; none: system
    std::optional<NativeTimerAudio> timerAudio;     // the start-signal player; none: the program's
    std::optional<MethodChannel> shotSoundChannel;  // the shot sound player; none: the program's
    std::function<void()> alertSound;               // the system alert, the end tone's fallback; none: silence
    std::shared_ptr<FileDialogs> fileDialogs; // the backup import's and the scene transfer's; none: the system's
    std::shared_ptr<SceneTransferPrompts> sceneTransferPrompts; // none: the dialogs over the dialog host
    // The stage name dialog over the home page (stageNameDialogOver); none: every stage save is cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString initialName)> askStageName;
    // Shows `text` at the bottom of the window for `durationMs` (MessageBar::showMessage); none: nothing shown.
    std::function<void(const QString &text, int durationMs)> showMessage;
    std::shared_ptr<CustomTargetPrompts> customTargetPrompts; // none: the dialogs over the dialog host
    // none: the scene editor over the dialog host
    std::function<QCoro::Task<std::optional<StageConfiguration>>(
        StageConfiguration, QList<TargetTypeDefinition>, QList<double> distances, int selected)>
        editScene;
    // none: the documents folder's geometry file
    std::function<WriteResult(const ProjectionGeometrySettings &)> saveProjectionGeometry;
    // Where the run's records go and are read; none: the record keeper's history.
    std::shared_ptr<HomeRunRecords> runRecords;
    // Told the name of each logged step of the state's start and end as it begins; tests follow their order.
    // none: nothing told.
    std::function<void(const QString &step)> stepTrace;

    static HomeServices program();
};

} // namespace velkor
