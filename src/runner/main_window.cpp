#include "runner/main_window.h"

#include "calibration/calibration_app_layer.h"
#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/camera_service.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_road_connection.h"
#include "home/home_screen_view.h"
#include "home/trainer_home_state.h"
#include "home/velkor_app_view.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velkor {

MainWindow::MainWindow(const QStringList &entryArguments, QWidget *parent)
    : QWidget(parent)
    , m_shell(new AppShell(this))
    , m_entryArguments(entryArguments)
{
    setWindowTitle(QStringLiteral("velkor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
    auto *app = new VelkorApp;
    m_shell->navigator().setHomePage(app);
    // The program's calibration finds views through the shell's registry, and finds nothing once it is gone.
    CameraCalibration::programViews() = [shell = QPointer<AppShell>(m_shell)](const QString &key)
        -> std::optional<QRectF> {
        if (!shell)
            return std::nullopt;
        const std::optional<QRect> rect = shell->viewKeys().rectInWindow(key);
        return rect ? std::optional<QRectF>(QRectF(*rect)) : std::nullopt;
    };
    m_shell->setTopLayer(new CalibrationAppLayer(CameraCalibration::instance(), m_shell->viewKeys()));

    // Every hit the camera service sees goes down the window's laser road to the newest of the shell's receivers;
    // of the home screen the road asks only whether its laser tuning panel is open.
    m_laserRoad = connectLaserRoad(
        CameraService::instance(),
        LaserRoad::Inputs{
            &CameraCalibration::instance(),
            &CameraHardwareController::instance(),
            &LaserDetectionRuntime::instance(),
            nullptr, // the process-wide scene light guard
            // through the camera facade that the calibration's diagnostic recording uses, as it stands at each line
            LaserRoad::decisionsTo([](QString method, ChannelValue arguments) {
                return CameraCalibration::platformChannel()(std::move(method), std::move(arguments));
            }),
            [home = QPointer<TrainerHomeState>(&app->home().state())] { return home && home->laserTuningOpen(); },
        },
        m_shell->laserShots());
    setGeometry(QRect(origin, size));
}

MainWindow::~MainWindow()
{
    // The camera service outlives the window: no hit may reach the road once the window goes.
    m_laserRoad.reset();
    // The shell goes first, with the screens inside it, before any other part of the window.
    delete m_shell;
}

ViewKeyRegistry &MainWindow::viewKeys()
{
    return m_shell->viewKeys();
}

} // namespace velkor
