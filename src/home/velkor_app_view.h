#pragma once

// The application's root page, the home page of the window's navigator: the start-up splash over a trainer home
// screen, in the selected language. A change of language re-translates the views in place (each listens to the
// language itself) and passes the new locale down; nothing is rebuilt, so the home screen keeps its state.
// The window's shell puts the calibration layer above this page and every page pushed later.

#include <QLocale>
#include <QWidget>

namespace velkor {

class AppStartupSplash;
class TrainerHomeScreen;

class VelkorApp : public QWidget {
    Q_OBJECT

public:
    // Shows `home` under the splash; null: a new home screen on the program's services.
    explicit VelkorApp(TrainerHomeScreen *home = nullptr, QWidget *parent = nullptr);

    AppStartupSplash &splash() const { return *m_splash; }
    TrainerHomeScreen &home() const { return *m_home; }

private:
    void applyLocale(const QLocale &locale);

    TrainerHomeScreen *m_home;
    AppStartupSplash *m_splash;
};

} // namespace velkor
