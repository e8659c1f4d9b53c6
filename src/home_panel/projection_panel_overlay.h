#pragma once

// The projection panel, laid over the projection stage below its top bar while the panel is open: the side menu
// of sections, the open section's window with its cards, and the marker a collapsed window leaves. It holds no
// state of its own: the home screen hands it the panel state and every card input on each update (a streaming
// camera's status once a second). The open section's cards are built once per shape (the section, its set of
// cards, the window width their widths follow) and otherwise handed the new inputs in place, so that an open
// drop-down, a chosen chip, a pressed button, the focus and the scroll outlive the update.
//
// What shows follows the panel state: closed, nothing; no section, the menu alone over the undimmed scene; a
// section, the menu and the section's window over the dimmed scene; a collapsed section, the marker alone. A child
// of the stage, the overlay covers the stage below its top bar while the menu shows, and only the marker's box
// while collapsed, so that the stage's own gestures (moving the builder's targets) work around it.

#include "home_model/panel_section_id.h"
#include "home_panel/projection_panel_inputs.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace velkor {

class CalibrationSetupCard;
class SessionHistoryCard;
class TrText;

// A menu entry: 44 px high, full width, a gold glyph before the bold white label (shown as given).
class PanelMenuButton : public QPushButton {
    Q_OBJECT

public:
    PanelMenuButton(const QString &label, const QString &icon, std::function<void()> onPressed,
                    QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    void setLabel(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_icon;
};

class ProjectionPanelOverlay : public QWidget {
    Q_OBJECT

public:
    struct Data {
        bool panelOpen = false;
        std::optional<PanelSectionId> panelSection;
        bool sectionWindowHidden = false;
        ProjectionPanelInputs cards;
    };

    struct Callbacks {
        std::function<void()> onCloseProjectionPanel;
        std::function<void(PanelSectionId)> onOpenProjectionPanelSection;
        std::function<void()> onBackToProjectionPanelMenu;
        std::function<void()> onHideProjectionSectionWindow;
        std::function<void()> onShowProjectionSectionWindow;
    };

    // The band at the top of the stage that the overlay leaves to the top bar: 86 px, or the bar's own height where
    // it is higher (its two rows below 1040 px of width), so that every control of the bar stays in reach.
    static constexpr int panelTop = 86;
    static int topOnStage(int stageWidth);
    static constexpr int menuWidth = 245;

    explicit ProjectionPanelOverlay(Callbacks callbacks, QWidget *parent = nullptr);

    void refresh(const Data &data);

    // The section window's greatest size for an application window of `window`: 96 px less each way, the width
    // within 320..1240 and the height within 420..720.
    static QSize sectionWindowMaximum(QSize window);
    // The panel's own texts, Polish while Polish is chosen, else English.
    static QString menuLabel(PanelSectionId section);
    static QString windowTitle(PanelSectionId section);
    static QString markerLabel(PanelSectionId section);
    // "POKAŻ " or "SHOW " and the marker label.
    static QString markerText(PanelSectionId section);

    // The side menu (PANEL, then one button per section), the section window and the marker; at most one of the
    // menu and the marker shows, and the window only beside the menu.
    QWidget *sideMenu() const { return m_menu; }
    QPushButton *closePanelButton() const { return m_closePanel; }
    PanelMenuButton *sectionButton(PanelSectionId section) const;
    QWidget *sectionWindow() const { return m_window; }
    QLabel *sectionTitle() const { return m_title; }
    QPushButton *hideButton() const { return m_hide; }
    QPushButton *backButton() const { return m_back; }
    QLabel *versionText() const { return m_version; }
    QScrollArea *sectionScroll() const { return m_scroll; }
    QPushButton *markerButton() const { return m_marker; }
    // The open section's cards, in order (empty without a shown window).
    const QList<QWidget *> &sectionCards() const { return m_cards; }
    // The projection behind is dimmed (a section's window shows).
    bool dimsProjection() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The application window's size (the stage's when it has no window of its own), down to the stage's bottom edge
    // and above a message that stays there, which the section window leaves free.
    QSize windowSize() const;
    void buildSectionCards();
    // Hands the built cards the new inputs; false when the section must be built again.
    bool updateSectionCards();
    void place();
    void retranslate();

    Callbacks m_callbacks;
    Data m_data;
    QWidget *m_menu;
    QPushButton *m_closePanel;
    std::vector<PanelMenuButton *> m_sections;
    QWidget *m_window;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QLabel *m_title;
    QPushButton *m_hide;
    QPushButton *m_back;
    QLabel *m_version;
    QWidget *m_cardBox = nullptr;
    QList<QWidget *> m_cards;
    QPointer<SessionHistoryCard> m_history;
    QPointer<CalibrationSetupCard> m_calibration;
    std::optional<PanelSectionId> m_builtSection;
    int m_builtWindowWidth = 0;
    QPushButton *m_marker;
};

} // namespace velkor
