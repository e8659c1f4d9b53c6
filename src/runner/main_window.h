#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

namespace velkor {

class AppShell;
class LaserRoadConnection;
class ViewKeyRegistry;

// The program's one top-level window: title "velkor", at (10, 10), 1280 × 720 logical pixels (Qt scales
// them to the screen's DPI), holding the app shell that every screen lives in, and the laser road that hands the
// camera service's hits to the shell's shot receivers.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QPoint origin{10, 10};
    static constexpr QSize size{1280, 720};

    explicit MainWindow(const QStringList &entryArguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppShell &shell() const { return *m_shell; }
    const QStringList &entryArguments() const { return m_entryArguments; }
    // The views that the calibration finds by key (the scene views, the hit test's button): the shell's.
    ViewKeyRegistry &viewKeys();

private:
    AppShell *m_shell;
    // Fed by the camera service from the window's start to its end, whether or not the home screen is mounted.
    std::unique_ptr<LaserRoadConnection> m_laserRoad;
    QStringList m_entryArguments; // passed on to the application, which does not use them
};

} // namespace velkor
