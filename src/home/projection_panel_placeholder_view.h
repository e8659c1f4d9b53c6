#pragma once

// Stands in for the projection panel until it exists, laid over the projection stage: the button that opens the
// panel, and the panel's three forms (its menu of sections, a section's window, the collapsed window's marker), so
// that the home screen's navigation can be used. A child of the stage, it covers only what it shows: the panel's
// band below the top bar while the menu or a window is open, else just its button or marker, so that taps
// elsewhere reach the stage.
// Refreshed from the home state, never rebuilt.

#include "home/panel_section_id.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace velkor {

class ProjectionPanelPlaceholderView : public QWidget {
    Q_OBJECT

public:
    struct Data {
        bool panelOpen = false;
        std::optional<PanelSectionId> panelSection;
        bool sectionWindowHidden = false;
    };

    // A control whose callback is empty is disabled.
    struct Callbacks {
        std::function<void()> onOpenProjectionPanel;
        std::function<void()> onCloseProjectionPanel;
        std::function<void(PanelSectionId)> onOpenProjectionPanelSection;
        std::function<void()> onBackToProjectionPanelMenu;
        std::function<void()> onHideProjectionSectionWindow;
        std::function<void()> onShowProjectionSectionWindow;
    };

    // The panel's band starts this far below the stage's top edge.
    static constexpr int panelTop = 86;

    explicit ProjectionPanelPlaceholderView(Callbacks callbacks, QWidget *parent = nullptr);

    void refresh(const Data &data);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places itself over its parent, the stage, for what it shows now.
    void place();
    void retranslate();

    Callbacks m_callbacks;
    Data m_data;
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
