#pragma once

// The projected picture the shooter fires at: the active stage's background, its placed targets sized by
// distance, the moving object, hit markers and the low-light veil, painted by this one widget; over them the
// top bar, the briefing, the calibration reminder, the score overlay and the control bar as persistent children.
// Refreshed on every state update (every 80 ms of a live run) without making widgets.
//
// The projected layer (background, targets, moving object) goes through the projection palette's colour matrix
// in one pass: the background once per size, picture and strength, the targets and the moving object once per
// frame over the box they cover.
//
// In edit mode a press on a placed target or one of its handles belongs to the target gestures (select, drag,
// Shift-drag distance steps, resize); any other tap-down on the stage itself starts or stops the run, or becomes
// a shot, by stageTapAt. Taps on the child controls go to them.

#include "home_model/home_stage_geometry.h"
#include "home_model/panel_section_id.h"
#include "platform/color_matrix_filter.h"
#include "stage_view/hit_marker_sprites.h"
#include "stage_view/placed_stage_target.h"
#include "stage_view/placed_target_gestures.h"
#include "stage_view/score_overlay_view.h"
#include "targets/stage_background.h"
#include "targets/target_picture_cache.h"
#include "training/training_timer_settings.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace velkor {

class AutoCalibrationPrompt;
class CameraCalibration;
class SceneBriefing;
class SceneControlBar;
class ScoreOverlay;
class StageTopBar;

class ProjectionStageView : public QWidget {
    Q_OBJECT

public:
    struct Data {
        ProjectionStageInputs inputs;
        StageBackground background;
        double hitMarkerDiameter = 30.0;
        int selectedTargetIndex = -1; // the builder's selected target, framed in edit mode
        int score = 0;
        QString status;
        bool panelOpen = false;
        std::optional<PanelSectionId> panelSection;
        bool showCalibrationPrompt = false;
        bool calibrationCanStart = false;
        TrainingTimerSettings timerSettings;
        // The top bar's stage selector: the library, the selected index, and the name shown without a library.
        QString stageName;
        int selectedStageIndex = 0;
        QList<StageConfiguration> stageConfigurations;
    };

    // Actions the stage and its controls call. An empty short-cut (results, history, timer, zoom, laser) leaves
    // its button disabled.
    struct Callbacks {
        std::function<void()> onStartTraining;
        std::function<void()> onStopTraining;
        std::function<void()> onResetTraining;
        // A tap that is a shot: its point normalised to the stage, the stage's size, and how long ago the press
        // reached the program (its event's stamp; the shot is timed by it).
        std::function<void(QPointF point, QSizeF stageSize, std::chrono::milliseconds sinceArrival)> onShootAt;
        std::function<void()> onStartAutoCalibration;
        std::function<void()> onDismissAutoCalibrationPrompt;
        std::function<void()> onOpenCurrentRunResults;
        std::function<void()> onOpenResults;
        std::function<void()> onOpenTimerSettings;
        std::function<void()> onOpenTargetZoom;
        std::function<void()> onToggleLaserTuning;
        // The placed target gestures of edit mode (the home state clamps what they send).
        std::function<void(int index)> onSelectStageTarget;
        std::function<void(int index, QPointF position)> onMoveStageTarget;
        std::function<void(int index, QPointF position, double widthScale, double heightScale)> onResizeStageTarget;
        std::function<void(int index, int step)> onChangeStageTargetDistance;
        // The top bar: a library stage chosen in its selector, SCENY, and PANEL (opens the panel, or closes it
        // while it is open).
        std::function<void(int index)> onOpenScenario;
        std::function<void()> onOpenTrainingCenter;
        std::function<void()> onOpenProjectionPanel;
        std::function<void()> onCloseProjectionPanel;
    };

    // Follows the palette of `calibration`, the program's controller when none is given.
    explicit ProjectionStageView(Callbacks callbacks, QWidget *parent = nullptr,
                                 CameraCalibration *calibration = nullptr);

    void refresh(const Data &data);
    // The run's clock alone moved on (a run tick): the time on the HUD and what moves with time on the stage follow
    // it; nothing else is taken in and the children stay where they are.
    void setRunTime(double elapsedSeconds);
    const Data &data() const { return m_data; }
    // How many times the stage took new data, and how many times it placed its children (only a new size, or a
    // child that wants another size, places them again): what a run's tick or shot costs the stage shows here.
    int refreshes() const { return m_refreshes; }
    int layoutPasses() const { return m_layoutPasses; }

    // The builder section of the open panel: targets are drawn at their stored places, all of them.
    bool editMode() const;

    // Paints the stage's own layers (not its children) at `size`, from the kept composition where it still holds.
    void paintStage(QPainter &painter, QSizeF size);
    // The same layers drawn one over the other without the kept composition: what paintStage must equal.
    void paintStageUncached(QPainter &painter, QSizeF size);

    // The placed targets as drawn now, in paint order, with their boxes on the stage.
    QList<PlacedStageTarget> placedTargets() const;

    // The START/STOP button: the control area the laser presses.
    QWidget *controlArea() const;
    StageTopBar *topBar() const { return m_topBar; }
    SceneBriefing *briefing() const { return m_briefing; }
    AutoCalibrationPrompt *calibrationPrompt() const { return m_prompt; }
    ScoreOverlay *scoreOverlay() const { return m_overlay; }
    SceneControlBar *controlBar() const { return m_controlBar; }
    // The target pictures this stage has decoded, each once.
    const TargetPictureCache &targetPictures() const { return m_pictures; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Places the children when the stage's size or a child's wanted size changed since the last placing.
    void relayout();
    ScoreOverlayData overlayData() const;
    // What of the stage's own picture differs from what was painted last, the moving part having stood at
    // `movingBefore`: the whole stage unless only the moving part and a few free markers changed.
    QRegion changedStageArea(QRect movingBefore) const;
    // Opens the information dialog of the shown stage over the window's dialogs; nothing outside a window that
    // has them.
    void showScenarioInfo();
    void paletteChanged();
    ColorMatrixFilter paletteFilter() const;
    const QImage &filteredBackground(QSizeF size);
    // Draws the placed targets again into their kept layer when what they show changed; returns whether it did.
    bool updateTargetsLayer(QSizeF size);
    // The moving object's box on the stage, a little wider; empty when it does not show.
    QRect movingObjectArea(QSizeF size) const;
    void paintMovingObject(QPainter &painter, QSizeF size);
    // The hit markers drawn over the projected layer, in shot list order.
    struct StageMarker {
        QPointF centre;
        bool onMovingObject = false;
    };
    QList<StageMarker> stageMarkers(QSizeF size) const;
    // The moving object's box with the markers it carries: what a frame paints over the kept picture.
    QRect movingPartArea(QSizeF size, const QList<StageMarker> &markers) const;
    // Where the low-light spot sits; none when no veil is drawn.
    std::optional<QPointF> veilFocus(QSizeF size) const;

    Callbacks m_callbacks;
    CameraCalibration *m_calibration;
    Data m_data;
    StageTopBar *m_topBar;
    SceneBriefing *m_briefing;
    AutoCalibrationPrompt *m_prompt;
    ScoreOverlay *m_overlay;
    SceneControlBar *m_controlBar;
    PlacedTargetGestures m_gestures;
    // What the children were last placed for.
    struct LayoutKey {
        QSize size;
        QSize overlay;
        int controlBarHeight = 0;
        bool controlBarShown = false;
        bool hudAtBottom = false;
        int briefingHeight = 0;
        bool operator==(const LayoutKey &) const = default;
    };
    std::optional<LayoutKey> m_layoutKey;
    int m_refreshes = 0;
    int m_layoutPasses = 0;
    // Target pictures decoded once for this stage; dropped when the target types change (an import may replace a
    // custom picture's file).
    TargetPictureCache m_pictures;

    // The background as drawn: decoded once per background, cover-fitted and filtered once per size and palette.
    StageBackground m_decodedBackground;
    bool m_hasDecodedBackground = false;
    QImage m_backgroundPicture;
    QImage m_filteredBackground;
    // The placed targets as last painted, filtered, over the part of the stage they cover. A live run repaints
    // every tick while its targets mostly stand still: they are drawn again only when what they show changes.
    struct TargetsLayerKey {
        QSize size;
        QList<PlacedStageTarget> targets;
        QList<ShotRow> hits; // the rows painted on the targets
        double markerDiameter = 0;
        int spriteFrame = -1; // -1: no walking boar shows
        bool operator==(const TargetsLayerKey &) const = default;
    };
    std::optional<TargetsLayerKey> m_targetsKey;
    // What the placed targets show at `size` now.
    TargetsLayerKey targetsLayerKey(QSizeF size) const;
    QImage m_targetsLayer;
    QPoint m_targetsLayerOrigin;
    // The moving object drawn and filtered, by catalogue index and quarter-pixel offset (index << 4 | x << 2 | y).
    QHash<int, QImage> m_movingSprites;
    // The stage as composed: the filtered background with the targets (under), and with the free markers and the
    // veil over that (the whole picture, opaque), for the size, markers and spot they were composed for.
    struct SceneKey {
        QSize size;
        QList<QPointF> freeMarkers;
        double markerDiameter = 0;
        std::optional<QPointF> veilFocus;
        bool operator==(const SceneKey &) const = default;
    };
    std::optional<SceneKey> m_sceneKey;
    // Composes `area` of the kept picture again from the kept layers under it, the markers of `key` and the veil.
    void composeSceneArea(QPainter &over, QRect area, const SceneKey &key, QSizeF size);
    QImage m_sceneUnder;
    QImage m_scene;
    QImage m_movingFrame; // reused frame to frame for the moving object's box over the kept picture
    HitMarkerSprites m_markerSprites;
};

} // namespace velkor
