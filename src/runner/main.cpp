#include "l10n/app_language.h"
#include "l10n/qt_translations.h"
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

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkor"));
    velkor::applyAppTheme(app);
    // The saved language is known before the first text is laid out.
    velkor::AppLanguage::applyStoredChoice();
    velkor::QtTranslations::follow();

    // Held until the process ends, after the last queued write has landed or been left to its journal. When the
    // lock cannot be made at all the program still starts: refusing would lock the user out over a file that only
    // guards against a race.
    const QString programFolder = velkor::SingleInstanceLock::programFolder();
    velkor::SingleInstanceLock instance(programFolder);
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
    // history's changes are in its journal within the quiet wait, and a write not covered that runs longer is shown.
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
    const velkor::QuitWrites quit = velkor::finishWritesAtQuit(notice);
    if (quit.stalled)
        qWarning("Some settings or results were still being written when the program ended");
    if (quit.left) {
        // What the unfinished writes carry is on the disk already (a long history's rewrite, whose changes are in
        // its journal): the process ends now, in the middle of them, with every chain held. The old file stays
        // whole until a rename that never comes; the next start sweeps the temporary and takes the journal in.
        // Nothing is destroyed on the way out: a worker still writing must find what it uses.
        instance.release();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
