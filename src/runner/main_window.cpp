#include "runner/main_window.h"

#include "calibration/calibration_app_layer.h"
#include "calibration/camera_calibration.h"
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
    m_shell->navigator().setHomePage(new VelkorApp);
    // The program's calibration finds views through the shell's registry, and finds nothing once it is gone.
    CameraCalibration::programViews() = [shell = QPointer<AppShell>(m_shell)](const QString &key)
        -> std::optional<QRectF> {
        if (!shell)
            return std::nullopt;
        const std::optional<QRect> rect = shell->viewKeys().rectInWindow(key);
        return rect ? std::optional<QRectF>(QRectF(*rect)) : std::nullopt;
    };
    m_shell->setTopLayer(new CalibrationAppLayer(CameraCalibration::instance(), m_shell->viewKeys()));
    setGeometry(QRect(origin, size));
}

MainWindow::~MainWindow()
{
    // The shell goes first, with the screens inside it, before any other part of the window.
    delete m_shell;
}

ViewKeyRegistry &MainWindow::viewKeys()
{
    return m_shell->viewKeys();
}

} // namespace velkor
