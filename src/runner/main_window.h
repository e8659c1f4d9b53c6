#pragma once

#include <QStringList>
#include <QWidget>

namespace velkor {

class AppShell;
class ViewKeyRegistry;

// The program's one top-level window: title "velkor", at (10, 10), 1280 × 720 logical pixels (Qt scales
// them to the screen's DPI), holding the app shell that every screen lives in.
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
    QStringList m_entryArguments; // passed on to the application, which does not use them
};

} // namespace velkor
