#include "l10n/app_language.h"
#include "platform/app_theme.h"
#include "runner/camera_controls_service.h"
#include "runner/main_window.h"
#include "runner/native_sound_services.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor"));
    velkor::applyAppTheme(app);
    velkor::startNativeSoundServices(&app);
    velkor::startCameraControlsService(&app);

    QStringList entryArguments = QApplication::arguments();
    if (!entryArguments.isEmpty())
        entryArguments.removeFirst();

    // The saved language is known before the first text is laid out.
    velkor::AppLanguage::load();

    velkor::MainWindow window(entryArguments);
    // Laid out and polished before it is first shown, so the first frame is a finished one.
    window.ensurePolished();
    window.show();
    return app.exec(); // the program ends when the window closes (last window closed)
}
