#include "l10n/app_language.h"
#include "platform/app_theme.h"
#include "runner/already_running_dialog.h"
#include "runner/camera_controls_service.h"
#include "runner/main_window.h"
#include "runner/native_sound_services.h"
#include "runner/quit_on_termination_signals.h"
#include "runner/quit_saving_window.h"
#include "runner/quit_writes.h"
#include "runner/single_instance_lock.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor"));
    velkor::applyAppTheme(app);
    // The saved language is known before the first text is laid out.
    velkor::AppLanguage::applyStoredChoice();

    // Held until the process ends, after the last queued write has landed. When the lock cannot be made at all
    // the program still starts: refusing would lock the user out over a file that only guards against a race.
    const QString programFolder = velkor::SingleInstanceLock::programFolder();
    const velkor::SingleInstanceLock instance(programFolder);
    if (instance.outcome() == velkor::SingleInstanceLock::Outcome::heldElsewhere) {
        velkor::AlreadyRunningDialog(velkor::SingleInstanceLock::savingMarked(programFolder)
                                         ? velkor::AlreadyRunningDialog::Running::stillSaving
                                         : velkor::AlreadyRunningDialog::Running::yes)
            .exec();
        return 1;
    }
    if (instance.outcome() == velkor::SingleInstanceLock::Outcome::unavailable)
        qWarning("Cannot take the lock file in %s", qPrintable(velkor::SingleInstanceLock::programFolder()));

    velkor::quitOnTerminationSignals(app);
    velkor::startNativeSoundServices(&app);
    velkor::startCameraControlsService(&app);

    QStringList entryArguments = QApplication::arguments();
    if (!entryArguments.isEmpty())
        entryArguments.removeFirst();

    int exitCode = 0;
    {
        velkor::MainWindow window(entryArguments);
        // Laid out and polished before it is first shown, so the first frame is a finished one.
        window.ensurePolished();
        window.show();
        // The program ends when the window closes (last window closed), or at SIGTERM or SIGINT.
        exitCode = app.exec();
    }
    // Writes still queued (on stores that live as long as the process too) reach the disk before it exits; the
    // newest runs are in the history's journal within the quiet wait, and a long write after it is shown.
    std::unique_ptr<velkor::QuitSavingWindow> saving;
    const velkor::QuitSavingNotice notice{
        [&] {
            instance.markSaving(true);
            saving = std::make_unique<velkor::QuitSavingWindow>();
            saving->show();
        },
        [&] {
            saving.reset();
            instance.markSaving(false);
        },
    };
    if (!velkor::finishWritesAtQuit(notice))
        qWarning("Some settings or results were still being written when the program ended");
    return exitCode;
}
