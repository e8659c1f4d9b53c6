#pragma once

// The full view of the reactive host, over the whole screen, bottom to top: the scene's background and targets
// (each painted in its own widget inside the projection palette, a tap-down on the targets being a mouse shot),
// the header, the scene's own overlay, the title block, the manual-start briefing, the results display, the
// status panel, the bottom panel (controls bar, or dashboard when the results sit at the bottom), the message line
// and the guide. Narrower than 900 pixels it takes its compact layout.
//
// Every part is a persistent widget. The host's notifications refresh everything; each model notification
// refreshes only the parts bound to the model, so a running frame repaints the targets and the figures and makes
// no widgets. Space pauses, R restarts without arming, Esc leaves.

#include "training/shadowed_label_view.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace velkor {

class ReactiveHostControlsBar;
class ReactiveHostDashboardPanel;
class ReactiveHostGuideOverlay;
class ReactiveHostHeaderBar;
class ReactiveHostState;
class SceneBriefing;
class SceneLayerView;
class SceneVeilView;
class TrainingHud;
class TrainingProjectionPalette;

class ReactiveHostView : public QWidget {
    Q_OBJECT

public:
    static constexpr int compactBelow = 900;
    // Below this the briefing is left out rather than squeezed: START is right there in the bottom panel.
    static constexpr int minimumBriefingHeight = 64;
    static constexpr int minimumBriefingWidth = 240;

    explicit ReactiveHostView(ReactiveHostState &state, QWidget *parent = nullptr);
    ~ReactiveHostView() override;

    bool compact() const { return m_compact; }

    // The START control of the bottom panel shown now, which the laser presses.
    QPushButton *startButton() const;
    ReactiveHostHeaderBar *header() const { return m_header; }
    ReactiveHostControlsBar *controlsBar() const { return m_controls; }
    ReactiveHostDashboardPanel *dashboard() const { return m_dashboard; }
    ReactiveHostGuideOverlay *guide() const { return m_guide; }
    SceneBriefing *briefing() const { return m_briefing; }
    TrainingHud *hud() const { return m_hud; }
    QWidget *overlay() const { return m_overlay; }
    QWidget *titleBlock() const { return m_titleBlock; }
    QLabel *titleText() const { return m_title; }
    QWidget *statusPanel() const { return m_statusPanel; }
    ShadowedLabel *statusFirstLine() const { return m_statusFirst; }
    ShadowedLabel *statusSecondLine() const { return m_statusSecond; }
    QLabel *messageLine() const { return m_messageLine; }
    SceneLayerView *environmentLayer() const { return m_environment; }
    SceneLayerView *targetsLayer() const { return m_targets; }
    TrainingProjectionPalette *environmentPalette() const { return m_environmentPalette; }
    TrainingProjectionPalette *targetsPalette() const { return m_targetsPalette; }
    SceneVeilView *targetsVeil() const { return m_targetsVeil; }

    // The background as last painted for the current size (null before the first paint) and its paint count.
    const QImage &environmentPicture() const;
    int environmentPaints() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshAll();
    void refreshModelBound();
    void refreshHistoryBound();
    void refreshStatus();
    // What the parts' places depend on besides the parts themselves: the view's size and layout, which parts
    // show, and the sizes of the parts that size themselves.
    struct Placement {
        QSize size;
        bool compact = false;
        QSize title;
        bool briefingWanted = false;
        QSize briefing;
        QSize hud;
        bool dashboard = false;
        int panel = 0;
        QSize status;
        bool clays = false; // in the clays mode the status lines stand higher
        int message = -1;
        QRect overlayControls;
        bool operator==(const Placement &) const = default;
    };
    Placement placement() const;
    // What of the model a layer that follows the run time only may draw: a model change that moves none of it
    // (a frame of a scene at rest) leaves such layers as they are.
    struct ModelFrame {
        QString runId;
        double elapsed = 0;
        double markerClock = 0; // the clock while markers fade, else 0
        std::size_t markers = 0;
        std::size_t shots = 0;
        std::array<std::optional<double>, 6> fallTimes;
        std::optional<double> completedAt;
        bool awaitSignal = false;
        bool ready = false;
        bool paused = false;
        bool demonstration = false;
        bool motion = false;
        double targetScale = 1;
        int checkpointVersion = 0;
        int progress = 0;
        bool operator==(const ModelFrame &) const = default;
    };
    ModelFrame modelFrame() const;
    // Whether both painted layers now draw the clock through the run time only, so the model's frame says all
    // they show.
    bool layersFollowRunTimeOnly() const;
    void placeIfMoved();
    void placeParts();
    int panelWidth() const;
    // The series awaits a manual START and no start sequence runs.
    bool briefingWanted() const;
    // The part of the scene's overlay that takes clicks (its mask), in the view's pixels; empty without one.
    QRect overlayControls() const;
    // Where the briefing goes, and whether it shows at all.
    void placeBriefing(const QWidget &bottomPanel);

    ReactiveHostState &m_state;
    bool m_compact = false;
    SceneLayerView *m_environment;
    SceneLayerView *m_targets;
    TrainingProjectionPalette *m_environmentPalette;
    TrainingProjectionPalette *m_targetsPalette;
    SceneVeilView *m_targetsVeil;
    ReactiveHostHeaderBar *m_header;
    QWidget *m_overlay = nullptr;
    QWidget *m_titleBlock;
    QLabel *m_tagline;
    QLabel *m_title;
    QLabel *m_subtitle;
    SceneBriefing *m_briefing;
    TrainingHud *m_hud;
    QWidget *m_statusPanel;
    ShadowedLabel *m_statusFirst;
    ShadowedLabel *m_statusSecond;
    ReactiveHostControlsBar *m_controls;
    ReactiveHostDashboardPanel *m_dashboard;
    QLabel *m_messageLine;
    ReactiveHostGuideOverlay *m_guide;
    std::optional<Placement> m_placed;
    std::optional<ModelFrame> m_layersFrame; // the model's frame at the layers' last repaint, while they rest on it
};

} // namespace velkor
