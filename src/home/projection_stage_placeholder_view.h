#pragma once

// Stands in for the projection stage and its panel until they exist: the active stage's name, status, run time and
// score, the start, stop and panel controls, and the panel's three forms (its menu of sections, a section's window,
// the collapsed window's marker), so that the home screen's navigation can be used. Refreshed from the home state,
// never rebuilt.

#include "home/panel_section_id.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace velkor {

class ProjectionStagePlaceholderView : public QWidget {
    Q_OBJECT

public:
    struct Data {
        QString stageName;
        QString status;
        double elapsedSeconds = 0.0;
        int score = 0;
        bool running = false;
        bool panelOpen = false;
        std::optional<PanelSectionId> panelSection;
        bool sectionWindowHidden = false;
    };

    // A control whose callback is empty is disabled.
    struct Callbacks {
        std::function<void()> onStartTraining;
        std::function<void()> onStopTraining;
        std::function<void()> onOpenProjectionPanel;
        std::function<void()> onCloseProjectionPanel;
        std::function<void(PanelSectionId)> onOpenProjectionPanelSection;
        std::function<void()> onBackToProjectionPanelMenu;
        std::function<void()> onHideProjectionSectionWindow;
        std::function<void()> onShowProjectionSectionWindow;
    };

    explicit ProjectionStagePlaceholderView(Callbacks callbacks, QWidget *parent = nullptr);

    void refresh(const Data &data);

    QLabel *stageName() const { return m_stageName; }
    QLabel *status() const { return m_status; }
    QLabel *time() const { return m_time; }
    // The start and stop buttons' row: the stage's start/stop area for laser presses.
    QWidget *controlArea() const { return m_controlArea; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *openPanelButton() const { return m_openPanel; }
    // The panel's menu (close and one button per section), a section's window and the collapsed window's marker;
    // at most one of the menu and the marker is visible, and the window only beside the menu.
    QWidget *panelMenu() const { return m_menu; }
    QPushButton *closePanelButton() const { return m_closePanel; }
    QPushButton *sectionButton(PanelSectionId section) const;
    QWidget *sectionWindow() const { return m_window; }
    QLabel *sectionTitle() const { return m_sectionTitle; }
    QPushButton *hideButton() const { return m_hide; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *markerButton() const { return m_marker; }

    // The member name of a section, as the placeholder labels it.
    static QString sectionName(PanelSectionId section);

private:
    void retranslate();

    Callbacks m_callbacks;
    Data m_data;
    QLabel *m_stageName;
    QLabel *m_status;
    QLabel *m_time;
    QLabel *m_score;
    QWidget *m_controlArea;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_openPanel;
    QWidget *m_menu;
    QPushButton *m_closePanel;
    std::vector<QPushButton *> m_sections;
    QWidget *m_window;
    QLabel *m_sectionTitle;
    QPushButton *m_hide;
    QPushButton *m_back;
    QPushButton *m_marker;
};

} // namespace velkor
