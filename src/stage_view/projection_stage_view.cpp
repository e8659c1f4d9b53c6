/*
 * Shows the projection stage: composes its picture, places the child panels over it and routes
 * mouse input to the editing gestures or the tap rules. refresh() and setRunTime() take in new
 * data and ask for a repaint of the area that changed; painting then brings the kept layers up to
 * date. The layers build on each other: filtered background, target layer, both together in
 * m_sceneUnder, then m_scene with free markers and veil, and last the moving object's box. Keys
 * record what the kept pictures were made from, so whatever alters a picture must change its key
 * or reset it.
 */
#include "stage_view/projection_stage_view.h"

#include "calibration/camera_calibration.h"
#include "calibration/training_projection_palette_view.h"
#include "home_model/scenario_briefing.h"
#include "home_model/stage_tap_rules.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/device_row_bands.h"
#include "platform/message_bar_clearance.h"
#include "platform/overlay_host.h"
#include "platform/shot_arrival.h"
#include "stage_view/auto_calibration_prompt_view.h"
#include "stage_view/low_light_painter.h"
#include "stage_view/scenario_info_dialog.h"
#include "stage_view/scene_control_bar_view.h"
#include "stage_view/score_overlay_view.h"
#include "stage_view/stage_top_bar.h"
#include "targets/moving_object_definition.h"
#include "targets/moving_object_painter.h"
#include "targets/stage_picture_source.h"
#include "targets/target_kind_painting.h"
#include "targets/target_picture.h"
#include "training/scene_briefing_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// These are lookup keys handed to hasFeature, not labels painted here: a changed wording asks for
// a different feature.
const QString hitMarkersFeature = QStringLiteral("Pokazuj przestrzeliny");
const QString movingTargetsFeature = QStringLiteral("Cele ruchome");

// Alpha 0x99 is 153 of 255, or 0.6, so 40 % of the picture stays: a red value of 200 becomes 80.
constexpr QRgb dimmingColour = 0x99000608;

// A count of 0 is taken as 1, which keeps the clamp's bounds in order and gives 0. Reading that
// entry still needs a catalogue that has one.
int clampedIndex(int index, qsizetype count)
{
    return std::clamp(index, 0, static_cast<int>(std::max<qsizetype>(count, 1)) - 1);
}

const MovingObjectDefinition &movingObjectOf(const ProjectionStageInputs &inputs)
{
    const QList<MovingObjectDefinition> &catalogue = MovingObjectDefinition::catalogue();
    return catalogue.at(clampedIndex(inputs.movingObjectIndex, catalogue.size()));
}

bool showsMovingObject(const StageConfiguration &scenario)
{
    return scenario.movingTargets && scenario.hasFeature(movingTargetsFeature);
}

// The placed targets drawn now, in list order (a later one lies above an earlier one).
QList<PlacedStageTarget> drawnTargets(const ProjectionStageInputs &inputs, QSizeF size, bool editMode,
                                      int selectedIndex)
{
    QList<PlacedStageTarget> drawn;
    // place() clamps its indexes into these lists and needs an entry in each, so without them no
    // target is drawn.
    if (inputs.targetTypes.isEmpty() || inputs.distanceOptions.isEmpty())
        return drawn;
    const TargetScaleForDistance scale = [&inputs](QSizeF stage, double metres) {
        return targetScaleForDistance(inputs, stage, metres);
    };
    for (int i = 0; i < inputs.stageTargets.size(); ++i) {
        // Skipped targets leave gaps: i stays the index in stageTargets, which shots and gestures
        // refer to, not the place in the drawn list.
        if (!editMode && !isStageTargetShown(inputs, i))
            continue;
        const StageTargetInstance target =
            editMode ? inputs.stageTargets.at(i) : animatedStageTarget(inputs, inputs.stageTargets.at(i), i);
        drawn.append(PlacedStageTarget::place(i, target, i == selectedIndex, editMode, size, inputs.targetTypes,
                                              GongDefinition::catalogue(), inputs.distanceOptions, scale));
    }
    return drawn;
}

// Everything a placed target paints: its box, the stand and shadows past it, the badge above it, the edit frame.
QRectF paintedTargetRect(const PlacedStageTarget &placed)
{
    // The overhang is given in the kind's own layout units and scaled like the box: with a layout
    // 100 wide drawn 50 wide, an overhang of 10 adds 5 pixels.
    QRectF area = placed.box;
    const QSizeF layout = targetKindBox(placed.type);
    if (!layout.isEmpty()) {
        const QMarginsF overhang = targetKindOverhang(placed.type, isMountedTargetKind(placed.type.kind));
        const double sx = placed.box.width() / layout.width();
        const double sy = placed.box.height() / layout.height();
        area.adjust(-overhang.left() * sx, -overhang.top() * sy, overhang.right() * sx, overhang.bottom() * sy);
    }
    if (placed.showsDistanceBadge())
        area = area.united(placed.badgeRect());
    if (placed.showsResizeHandles()) {
        for (PhotoZoneResizeEdge edge : photoZoneResizeEdges)
            area = area.united(placed.handleRect(edge));
    }
    // Leaves room for strokes centred on an edge, which reach half their width outside it, and for
    // anti-aliasing.
    return area.adjusted(-4, -4, 4, 4);
}

// What a hit marker of `diameter` paints around `centre`: its disc, and its cracks, which reach past a small disc.
QRect markerBox(QPointF centre, double diameter)
{
    // A diameter of 10 gives max(5, 12) + 2 = 14, a box 28 pixels wide; a diameter of 40 gives 22,
    // a box 44 wide.
    const double reach = std::max(diameter / 2.0, 12.0) + 2.0;
    return QRectF(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect();
}

// The boxes of the free markers that differ between two lists in which the ones that stay keep their order and
// the others were added or dropped at the ends (a new shot comes first; the oldest may go). None when the lists
// differ otherwise, or by more than a few markers: the picture is then composed whole.
std::optional<QList<QRect>> changedMarkerBoxes(const QList<QPointF> &before, const QList<QPointF> &after,
                                               double diameter)
{
    constexpr qsizetype most = 8;
    // Tests one alignment: the lists are compared from the two given starts over their common
    // length, and whatever lies outside that run counts as added or dropped. From [A, B, C] to [N,
    // A, B] with starts 0 and 1, A and B are kept and the boxes of C and N are returned.
    const auto keptFrom = [&](qsizetype inBefore, qsizetype inAfter) -> std::optional<QList<QRect>> {
        const qsizetype kept = std::min(before.size() - inBefore, after.size() - inAfter);
        // A start past the end of its list makes kept negative. The second test counts entries
        // outside the run in both lists together, so nine changes are too many while eight pass.
        if (kept < 0 || before.size() + after.size() - 2 * kept > most)
            return std::nullopt;
        for (qsizetype i = 0; i < kept; ++i) {
            if (before[inBefore + i] != after[inAfter + i])
                return std::nullopt;
        }
        QList<QRect> boxes;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (i < inBefore || i >= inBefore + kept)
                boxes.append(markerBox(before[i], diameter));
        }
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (i < inAfter || i >= inAfter + kept)
                boxes.append(markerBox(after[i], diameter));
        }
        return boxes;
    };
    // Small shifts are tried first. A shift in the new list stands for shots added at the front, a
    // shift in the old list for entries dropped there; shift 0 covers changes at the back.
    for (qsizetype shift = 0; shift <= most; ++shift) {
        if (std::optional<QList<QRect>> boxes = keptFrom(0, shift))
            return boxes;
        if (std::optional<QList<QRect>> boxes = keptFrom(shift, 0))
            return boxes;
    }
    return std::nullopt;
}

// Copies `from` into `into`, in the pixels `into` already owns when it has the size and format.
void copyPicture(QImage &into, const QImage &from)
{
    // An image that shares its pixels is replaced rather than painted on: painting would first
    // detach it by copying old pixels that are about to be overwritten. m_scene and m_sceneUnder
    // can share theirs, see paintStage().
    if (into.size() != from.size() || into.format() != from.format() || !into.isDetached())
        into = QImage(from.size(), from.format());
    QPainter painter(&into);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(), from);
}

QPointF lowLightFocus(const ProjectionStageInputs &inputs, QSizeF size)
{
    // Searched from the back, so the last visible index that still names a target gets the light.
    // Its animated position is used, which makes the spot travel with a moving target; with no
    // such index the spot rests just past the middle.
    for (auto it = inputs.visibleTargetIndexes.crbegin(); it != inputs.visibleTargetIndexes.crend(); ++it) {
        const int i = *it;
        if (i < 0 || i >= inputs.stageTargets.size())
            continue;
        const QPointF p = animatedStageTarget(inputs, inputs.stageTargets.at(i), i).position;
        return {p.x() * size.width(), p.y() * size.height()};
    }
    return {0.52 * size.width(), 0.52 * size.height()};
}

} // namespace

// The gestures and the children copy their actions from m_callbacks, since the parameter has been
// moved from by then. Members are initialised in the order they are declared, so m_callbacks has
// to be declared before m_gestures.
ProjectionStageView::ProjectionStageView(Callbacks callbacks, QWidget *parent, CameraCalibration *calibration)
    : QWidget(parent),
      m_callbacks(std::move(callbacks)),
      m_calibration(calibration ? calibration : &CameraCalibration::instance()),
      m_gestures({.select = m_callbacks.onSelectStageTarget,
                  .move = m_callbacks.onMoveStageTarget,
                  .resize = m_callbacks.onResizeStageTarget,
                  .changeDistance = m_callbacks.onChangeStageTargetDistance})
{
    setObjectName(QStringLiteral("projectionStage"));
    // Qt then does not clear the widget before painting, so paintStage() has to cover the stage
    // with opaque pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Children in layer order: what is created later lies above.
    m_topBar = new StageTopBar({.onSelectStage = m_callbacks.onOpenScenario,
                                .onShowInfo = [this] { showScenarioInfo(); },
                                .onOpenScenes = m_callbacks.onOpenTrainingCenter,
                                .onTogglePanel =
                                    [this] {
                                        // The panel state is read at the click, not when the
                                        // button is built, so one button both opens and closes.
                                        const auto &toggle = m_data.panelOpen ? m_callbacks.onCloseProjectionPanel
                                                                              : m_callbacks.onOpenProjectionPanel;
                                        if (toggle)
                                            toggle();
                                    },
                                .openTargetZoom = m_callbacks.onOpenTargetZoom,
                                .openTimerSettings = m_callbacks.onOpenTimerSettings,
                                .toggleLaserTuning = m_callbacks.onToggleLaserTuning,
                                .openResults = m_callbacks.onOpenResults},
                               this, m_calibration);
    m_briefing = new SceneBriefing(QString(), this);
    m_prompt = new AutoCalibrationPrompt(m_callbacks.onStartAutoCalibration, m_callbacks.onDismissAutoCalibrationPrompt,
                                         this);
    m_overlay = new ScoreOverlay({.openTimerSettings = m_callbacks.onOpenTimerSettings,
                                  .toggleLaserTuning = m_callbacks.onToggleLaserTuning,
                                  .openResults = m_callbacks.onOpenResults},
                                 this);
    m_controlBar = new SceneControlBar({.start = m_callbacks.onStartTraining,
                                        .stop = m_callbacks.onStopTraining,
                                        .reset = m_callbacks.onResetTraining,
                                        .openCurrentRunResults = m_callbacks.onOpenCurrentRunResults,
                                        .openResults = m_callbacks.onOpenResults,
                                        .openTimerSettings = m_callbacks.onOpenTimerSettings,
                                        .openTargetZoom = m_callbacks.onOpenTargetZoom},
                                       this);
    // A message at the bottom of the window stands above the run's buttons rather than over them.
    keepMessagesClearOf(m_controlBar);

    // Both signals lead to the same handler, because filter strength and the on/off switch alike
    // are baked into the kept pictures.
    SceneVisualValues &visuals = m_calibration->visuals();
    connect(&visuals, &SceneVisualValues::changed, this, &ProjectionStageView::paletteChanged);
    connect(&visuals, &SceneVisualValues::paletteEnabledChanged, this, &ProjectionStageView::paletteChanged);
    refresh(Data{});
}

bool ProjectionStageView::editMode() const
{
    return m_data.panelOpen && m_data.panelSection == PanelSectionId::builder;
}

QWidget *ProjectionStageView::controlArea() const
{
    return m_controlBar->controlButton();
}

// Takes in a full set of data. The order matters: the moving object's old box is measured and the
// old background and target types are compared while m_data still holds the previous state. The
// children get their data before relayout(), which reads their size hints, and the repaint area is
// worked out last, from the new state against the last painted one.
void ProjectionStageView::refresh(const Data &data)
{
    ++m_refreshes;
    const QRect movingBefore = movingPartArea(QSizeF(size()), stageMarkers(QSizeF(size())));
    // The flag makes the first call go through even when its background equals the default value
    // of m_decodedBackground.
    if (!m_hasDecodedBackground || data.background != m_decodedBackground) {
        m_decodedBackground = data.background;
        m_hasDecodedBackground = true;
        m_backgroundPicture = data.background.source.isEmpty()
                                  ? QImage()
                                  : decodeStagePicture(data.background.source, data.background.isAsset);
        // An empty image no longer matches the stage's size, which is how filteredBackground() and
        // changedStageArea() notice that it must be built again.
        m_filteredBackground = QImage();
    }
    if (data.inputs.targetTypes != m_data.inputs.targetTypes)
        m_pictures.clear();
    m_data = data;
    // A drag in progress ends when the builder closes under it.
    if (!editMode())
        m_gestures.cancel();
    const ProjectionStageInputs &inputs = m_data.inputs;

    // The briefing fills the time before the first shot: it goes when a run starts and stays away
    // afterwards for as long as shot rows are listed.
    const bool briefing = !inputs.running && inputs.shotRows.isEmpty() && !data.panelOpen && !data.showCalibrationPrompt;
    if (briefing) {
        const QString text = stageBriefingText(inputs.scenario);
        if (text != m_briefing->text())
            m_briefing->setText(text);
    }
    m_briefing->setVisible(briefing);
    m_topBar->setInputs({.stageName = data.stageName,
                         .selectedStageIndex = data.selectedStageIndex,
                         .stages = data.stageConfigurations});
    m_prompt->setCanStart(data.calibrationCanStart);
    m_prompt->setVisible(data.showCalibrationPrompt);
    m_overlay->setData(overlayData());
    m_controlBar->setRunning(inputs.running);
    m_controlBar->setVisible(!data.panelOpen);
    relayout();
    update(changedStageArea(movingBefore));
}

// The light path for clock ticks: the overlay and the moving parts follow the time, with no
// decoding and no layout. As in refresh(), the old box is taken before the time changes, or the
// object's previous place would not be repainted.
void ProjectionStageView::setRunTime(double elapsedSeconds)
{
    if (elapsedSeconds == m_data.inputs.elapsedSeconds)
        return;
    const QSizeF stage(size());
    const QRect movingBefore = movingPartArea(stage, stageMarkers(stage));
    m_data.inputs.elapsedSeconds = elapsedSeconds;
    m_overlay->setData(overlayData());
    update(changedStageArea(movingBefore));
}

// Compares the current data with the keys left by the last paint. `movingBefore` is the moving
// part's box before the data changed. An empty result means that nothing visible differs, and
// update() then schedules no paint.
QRegion ProjectionStageView::changedStageArea(QRect movingBefore) const
{
    // Most ticks move the moving object alone, and most shots add a marker: only their old and new boxes are painted
    // again. A new background, targets that moved, showed or were hit, and the low-light spot that follows them have
    // the whole stage painted again.
    const QSizeF stage(size());
    // A missing key or a background of another size means a kept picture was dropped or not yet
    // made, so no partial repaint can build on it.
    if (!m_targetsKey || !m_sceneKey || m_sceneKey->size != size() || m_filteredBackground.size() != size() ||
        m_sceneKey->markerDiameter != m_data.hitMarkerDiameter || m_sceneKey->veilFocus != veilFocus(stage) ||
        !(*m_targetsKey == targetsLayerKey(stage)))
        return rect();
    const QList<StageMarker> markers = stageMarkers(stage);
    QList<QPointF> freeMarkers;
    for (const StageMarker &marker : markers) {
        if (!marker.onMovingObject)
            freeMarkers.append(marker.centre);
    }
    // The old box has to be painted too, to uncover the stage where the object was.
    QRegion area = QRegion(movingBefore).united(movingPartArea(stage, markers));
    if (freeMarkers != m_sceneKey->freeMarkers) {
        const std::optional<QList<QRect>> boxes =
            changedMarkerBoxes(m_sceneKey->freeMarkers, freeMarkers, m_data.hitMarkerDiameter);
        // Too many markers changed, or their order did, for single boxes to describe it.
        if (!boxes)
            return rect();
        for (const QRect &box : *boxes)
            area += box;
    }
    return area;
}

ScoreOverlayData ProjectionStageView::overlayData() const
{
    return {.elapsedSeconds = m_data.inputs.elapsedSeconds,
            .score = m_data.score,
            .status = m_data.status,
            .shotRows = m_data.inputs.shotRows,
            .timerSettings = m_data.timerSettings,
            .screenHeight = static_cast<double>(height())};
}

void ProjectionStageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // refresh() gets the view's own data here, so its comparisons find no difference: the source
    // picture is not decoded again, just fitted to the new size at the next paint.
    m_filteredBackground = QImage();
    // The overlay's compact form follows the height.
    refresh(m_data);
}

// Places the children by hand. LayoutKey holds what the geometry below depends on, and an equal
// key ends the pass early; a new input to the geometry has to join the key, or its change would
// move nothing. isVisibleTo(this) tells whether the bar would show with the stage, so the layout
// also comes out right while the stage itself is still hidden.
void ProjectionStageView::relayout()
{
    const int w = width();
    const int h = height();
    // The children's wanted sizes come from their layouts' kept hints: asking costs nothing while they are unchanged.
    const LayoutKey key{.size = size(),
                        .overlay = QSize(m_overlay->width(),
                                         m_overlay->sizeHint().expandedTo(m_overlay->minimumSize()).height()),
                        .controlBarHeight = m_controlBar->sizeHint().height(),
                        .controlBarShown = m_controlBar->isVisibleTo(this),
                        .hudAtBottom = m_data.timerSettings.hud == TrainingHudLayout::bottom,
                        .briefingHeight = m_briefing->sizeHint().height()};
    if (m_layoutKey == key)
        return;
    m_layoutKey = key;
    ++m_layoutPasses;

    m_topBar->setGeometry(0, 0, w, static_cast<int>(stageTopBarHeight(w)));
    m_prompt->setGeometry(rect());

    const int barHeight = key.controlBarHeight;
    m_controlBar->setGeometry(24, h - 24 - barHeight, std::max(0, w - 48), barHeight);

    const int overlayWidth = key.overlay.width();
    // On a stage narrower than 1040 pixels the overlay starts 44 pixels lower.
    int overlayTop = w < 1040 ? 126 : 82;
    if (key.hudAtBottom) {
        // 84 px above the bottom edge would put it under the control bar: it sits above the bar's measured top.
        int bottom = h - 84;
        // With h = 800 and a bar 64 high, the bar's top is at 712, so the foot moves from 716 up
        // to 704; an overlay 100 high then starts at 604.
        if (key.controlBarShown)
            bottom = std::min(bottom, m_controlBar->geometry().top() - 8);
        overlayTop = bottom - key.overlay.height();
    }
    m_overlay->setGeometry(w - 24 - overlayWidth, overlayTop, overlayWidth, key.overlay.height());

    // A stage 800 wide gives 490, one 1920 wide stops at 610 and one 500 wide at 240. The height
    // is cut at 32 % of the stage, and the foot stays 100 pixels above the bottom edge.
    const int briefingWidth = std::clamp(w - 310, 240, 610);
    const int briefingHeight = std::min(key.briefingHeight, static_cast<int>(0.32 * h));
    m_briefing->setGeometry(20, h - 100 - briefingHeight, briefingWidth, briefingHeight);
}

void ProjectionStageView::showScenarioInfo()
{
    // The namespace is spelled out because this method hides the free function of the same name.
    if (OverlayHost *host = overlayHostOf(this))
        velkor::showScenarioInfo(*host, m_data.inputs.scenario, m_data.background, m_data.inputs.targetTypes);
}

// Drops whatever has the palette's colours baked in: the background, the moving object's sprites
// and, through the two keys, the target layer and the composed scene. The decoded source picture
// is kept, as the filter is applied to a copy. Free markers are painted unfiltered, so their
// sprites stay as well.
void ProjectionStageView::paletteChanged()
{
    m_filteredBackground = QImage();
    m_movingSprites.clear();
    m_targetsKey.reset();
    m_sceneKey.reset();
    update();
}

ColorMatrixFilter ProjectionStageView::paletteFilter() const
{
    const SceneVisualValues &visuals = m_calibration->visuals();
    if (!visuals.paletteEnabled())
        return ColorMatrixFilter::identity();
    return ColorMatrixFilter(TrainingProjectionPalette::matrixForStrength(visuals.filterStrength()));
}

// Builds the stage's bottom layer once and returns it until it is emptied or the size changes; its
// size alone tells whether it is current. Whoever changes the source picture or the palette must
// therefore empty the image.
const QImage &ProjectionStageView::filteredBackground(QSizeF size)
{
    const QSize pixels = size.toSize();
    if (m_filteredBackground.size() == pixels)
        return m_filteredBackground;
    m_filteredBackground = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // An opaque ground for a stage without a picture and for transparent parts of one; it also
    // means the conversion at the end loses no alpha.
    m_filteredBackground.fill(QColor::fromRgba(0xFF0B1418));
    if (!m_backgroundPicture.isNull()) {
        QPainter painter(&m_filteredBackground);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedPictureRect(m_backgroundPicture.size(), QRectF(QPointF(), size), PictureFit::cover),
                          m_backgroundPicture);
    }
    // Filtered before the dimming is laid on, so the palette does not tint the dimming colour.
    paletteFilter().applyInPlace(m_filteredBackground);
    // The dimming is constant, so it is laid on once here; an opaque picture then copies without blending.
    {
        QPainter dim(&m_filteredBackground);
        dim.fillRect(m_filteredBackground.rect(), QColor::fromRgba(dimmingColour));
    }
    m_filteredBackground.convertTo(QImage::Format_RGB32);
    return m_filteredBackground;
}

// Collects what the target layer's picture is made from, apart from the palette, whose change
// resets the key. Anything new painted into that layer has to enter here too, or the old picture
// would stay on screen.
ProjectionStageView::TargetsLayerKey ProjectionStageView::targetsLayerKey(QSizeF size) const
{
    const ProjectionStageInputs &inputs = m_data.inputs;
    // Hits on a target are part of its picture; without the stage's hit markers it shows none.
    TargetsLayerKey key;
    key.size = size.toSize();
    key.targets = drawnTargets(inputs, size, editMode(), m_data.selectedTargetIndex);
    key.markerDiameter = inputs.scenario.hasFeature(hitMarkersFeature) ? m_data.hitMarkerDiameter : 0.0;
    for (const PlacedStageTarget &target : std::as_const(key.targets)) {
        // The frame enters the key only when a walking boar is drawn; otherwise the running clock
        // would rebuild the layer for nothing. The time is passed in milliseconds: 1.25 s becomes
        // 1250.
        if (target.type.kind == TargetKind::boarWalkSprite)
            key.spriteFrame = boarWalkFrameAt(static_cast<qint64>(inputs.elapsedSeconds * 1000.0));
        // With markers off, a new shot leaves the key as it was and the layer is kept.
        if (key.markerDiameter > 0) {
            for (const ShotRow &row : inputs.shotRows) {
                if (isHitOnPlacedTarget(row, target.index))
                    key.hits.append(row);
            }
        }
    }
    return key;
}

// Repaints the target layer when its key differs and returns whether it did, which tells
// paintStage() to renew the pictures above it. The layer is cut to the area its targets cover, so
// it must be drawn at m_targetsLayerOrigin; it is null when that area lies outside the stage.
bool ProjectionStageView::updateTargetsLayer(QSizeF size)
{
    const ProjectionStageInputs &inputs = m_data.inputs;
    const QRect stageRect(QPoint(), size.toSize());
    TargetsLayerKey key = targetsLayerKey(size);
    if (m_targetsKey && *m_targetsKey == key)
        return false;

    QRectF covered;
    for (const PlacedStageTarget &target : std::as_const(key.targets))
        covered = covered.united(paintedTargetRect(target));
    const QRect area = covered.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(stageRect);
    m_targetsLayerOrigin = area.topLeft();
    m_targetsLayer = QImage();
    if (!area.isEmpty()) {
        m_targetsLayer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        m_targetsLayer.fill(Qt::transparent);
        QPainter items(&m_targetsLayer);
        items.setRenderHint(QPainter::Antialiasing);
        // Targets are placed in stage pixels; the shift maps them into the cut-out layer. An area
        // starting at (300, 200) puts stage point (310, 220) at (10, 20).
        items.translate(-area.topLeft());
        const TargetKindPaintOptions options{
            .stand = true, .spriteFrame = std::max(0, key.spriteFrame), .pictures = &m_pictures};
        // The full shot list can be passed, because the painter picks each target's own hits and a
        // diameter of 0 shows none.
        for (const PlacedStageTarget &target : std::as_const(key.targets))
            paintPlacedStageTarget(items, target, inputs.shotRows, key.markerDiameter, options);
        // Painting has to be finished before the filter rewrites the same pixels.
        items.end();
        paletteFilter().applyInPlace(m_targetsLayer);
    }
    // Stored last, since the key's targets and diameter are still read while painting.
    m_targetsKey = std::move(key);
    return true;
}

// Empty when the scenario shows no moving object or the object is wholly off the stage; callers
// take that as nothing to paint. The two extra pixels take in anti-aliased edges and the rounding
// to quarter pixels.
QRect ProjectionStageView::movingObjectArea(QSizeF size) const
{
    const ProjectionStageInputs &inputs = m_data.inputs;
    if (!showsMovingObject(inputs.scenario))
        return {};
    const MovingObjectDefinition &moving = movingObjectOf(inputs);
    const QRectF movingBox(stageMovingObjectTopLeft(inputs, size), QSizeF(moving.width, moving.height));
    return movingBox.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(), size.toSize()));
}

void ProjectionStageView::paintMovingObject(QPainter &painter, QSizeF size)
{
    if (movingObjectArea(size).isEmpty())
        return;
    // The moving object looks the same wherever it is: it is drawn and filtered once per kind and quarter-pixel
    // offset, and each frame copies it to its place.
    const int index = clampedIndex(m_data.inputs.movingObjectIndex, MovingObjectDefinition::catalogue().size());
    const QPointF topLeft = stageMovingObjectTopLeft(m_data.inputs, size);
    // Splits the position into a whole pixel and a quarter from 0 to 3. For x = 100.3: 401.2
    // rounds to 401, which gives whole 100 and quarter 1. floor keeps this right left of the
    // stage: -0.3 gives -1, so whole -1 and quarter 3, which is -0.25.
    const double quartersX = std::round(topLeft.x() * 4.0);
    const double quartersY = std::round(topLeft.y() * 4.0);
    const double wholeX = std::floor(quartersX / 4.0);
    const double wholeY = std::floor(quartersY / 4.0);
    const int quarterX = static_cast<int>(quartersX - wholeX * 4.0);
    const int quarterY = static_cast<int>(quartersY - wholeY * 4.0);
    constexpr int margin = 2;
    // Two bits for each quarter, the kind above them: kind 2 with quarters 1 and 3 gives 32 + 4 +
    // 3 = 39. A kind thus has at most 16 sprites.
    const int key = (index << 4) | (quarterX << 2) | quarterY;
    auto sprite = m_movingSprites.constFind(key);
    if (sprite == m_movingSprites.cend()) {
        const MovingObjectDefinition &moving = movingObjectOf(m_data.inputs);
        // One pixel beyond the margins holds the shift of up to 0.75: a width of 40.5 needs 41 + 4
        // + 1 = 46.
        QImage layer(static_cast<int>(std::ceil(moving.width)) + 2 * margin + 1,
                     static_cast<int>(std::ceil(moving.height)) + 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter items(&layer);
            items.setRenderHint(QPainter::Antialiasing);
            items.translate(margin + quarterX / 4.0, margin + quarterY / 4.0);
            MovingObjectPainter(moving.kind).paint(items, QSizeF(moving.width, moving.height));
        }
        paletteFilter().applyInPlace(layer);
        sprite = m_movingSprites.insert(key, std::move(layer));
    }
    // The target is a whole pixel because the fraction is already in the sprite, so an unscaled
    // painter copies it without resampling. The margin is taken off, as the object was drawn that
    // far inside.
    painter.drawImage(QPointF(wholeX - margin, wholeY - margin), *sprite);
}

// The part that has to be composed anew as the object moves: its box widened by the markers that
// travel with it, cut to the stage. With the object out of sight those markers are left out too.
QRect ProjectionStageView::movingPartArea(QSizeF size, const QList<StageMarker> &markers) const
{
    QRect area = movingObjectArea(size);
    if (area.isEmpty())
        return {};
    const double d = m_data.hitMarkerDiameter;
    for (const StageMarker &marker : markers) {
        if (marker.onMovingObject)
            area |= QRectF(marker.centre - QPointF(d / 2, d / 2), QSizeF(d, d)).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    return area & QRect(QPoint(), size.toSize());
}

// Lists the markers that are not part of a target's picture, in stage pixels. A hit on the moving
// object is stored relative to its box and so travels with it; a free hit is a fraction of the
// stage and stays put. Without the marker feature the list is empty.
QList<ProjectionStageView::StageMarker> ProjectionStageView::stageMarkers(QSizeF size) const
{
    QList<StageMarker> markers;
    const ProjectionStageInputs &inputs = m_data.inputs;
    if (!inputs.scenario.hasFeature(hitMarkersFeature))
        return markers;
    const MovingObjectDefinition &moving = movingObjectOf(inputs);
    const QRectF movingBox(stageMovingObjectTopLeft(inputs, size), QSizeF(moving.width, moving.height));
    const bool showsMoving = showsMovingObject(inputs.scenario);
    for (const ShotRow &row : inputs.shotRows) {
        if (!row.isHit)
            continue;
        if (row.attachment == ShotAttachment::movingObject) {
            if (showsMoving)
                markers.append({movingBox.topLeft() + QPointF(row.localPoint.x() * movingBox.width(),
                                                              row.localPoint.y() * movingBox.height()),
                                true});
            // Also reached when the object is not shown: its hits are then dropped rather than
            // treated as free markers.
            continue;
        }
        // Hits on placed targets are painted with their target.
        if (!row.stageTargetIndex)
            markers.append({QPointF(row.point.x() * size.width(), row.point.y() * size.height()), false});
    }
    return markers;
}

// No value means no veil. Edit mode leaves the stage fully lit, so targets outside the spot can be
// seen and dragged.
std::optional<QPointF> ProjectionStageView::veilFocus(QSizeF size) const
{
    if (!m_data.inputs.scenario.lowLight || editMode())
        return std::nullopt;
    return lowLightFocus(m_data.inputs, size);
}

// Paints the layers straight onto the painter in their order: background, targets, moving object,
// markers, veil. It uses the kept background and target layer but neither composed scene.
// paintStage() has to keep the same order for the two to look alike.
void ProjectionStageView::paintStageUncached(QPainter &painter, QSizeF size)
{
    painter.drawImage(QPointF(), filteredBackground(size));
    updateTargetsLayer(size);
    if (!m_targetsLayer.isNull())
        painter.drawImage(m_targetsLayerOrigin, m_targetsLayer);
    paintMovingObject(painter, size);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const StageMarker &marker : stageMarkers(size))
        m_markerSprites.paint(painter, marker.centre, m_data.hitMarkerDiameter);
    if (const std::optional<QPointF> focus = veilFocus(size))
        LowLightPainter{*focus}.paint(painter, size);
}

void ProjectionStageView::paintStage(QPainter &painter, QSizeF size)
{
    // Most frames of a live run differ from the last only by the moving object: the stage is kept composed
    // (background, targets, free markers and the veil in one opaque picture) and copied whole, and only the
    // moving object's box is composed again from the layers under it.
    const QSize pixels = size.toSize();
    // Read before filteredBackground() runs: the call brings the image to this size, and the
    // change could no longer be seen afterwards.
    const bool backgroundChanged = m_filteredBackground.size() != pixels;
    const QImage &background = filteredBackground(size);
    const bool targetsChanged = updateTargetsLayer(size);
    const QList<StageMarker> markers = stageMarkers(size);
    SceneKey key{
        .size = pixels, .freeMarkers = {}, .markerDiameter = m_data.hitMarkerDiameter, .veilFocus = veilFocus(size)};
    for (const StageMarker &marker : markers) {
        if (!marker.onMovingObject)
            key.freeMarkers.append(marker.centre);
    }
    // A new shot composes only the markers and the veil again, over the kept background and targets.
    const bool underChanged = backgroundChanged || targetsChanged || m_sceneUnder.size() != pixels;
    // m_sceneUnder holds background and targets without markers or veil. It is kept apart from
    // m_scene so that a marker can be erased, or the moving object slid beneath the markers,
    // without composing those two layers again.
    if (underChanged) {
        copyPicture(m_sceneUnder, background);
        if (!m_targetsLayer.isNull()) {
            QPainter under(&m_sceneUnder);
            under.drawImage(m_targetsLayerOrigin, m_targetsLayer);
        }
    }
    if (underChanged || !m_sceneKey || !(*m_sceneKey == key)) {
        // A new shot each frame (a fast string, or the laser's) would compose the whole stage again each time: while
        // only some free markers came or went, only their boxes are composed again in the kept picture.
        std::optional<QList<QRect>> boxes;
        // Patching needs a kept picture that differs in its free markers alone: another size,
        // diameter or spot would change pixels outside their boxes. A scene that shares its pixels
        // is not patched, since the first stroke would copy it whole anyway.
        if (!underChanged && m_sceneKey && m_sceneKey->size == key.size &&
            m_sceneKey->markerDiameter == key.markerDiameter && m_sceneKey->veilFocus == key.veilFocus &&
            m_scene.size() == pixels && m_scene.isDetached())
            boxes = changedMarkerBoxes(m_sceneKey->freeMarkers, key.freeMarkers, key.markerDiameter);
        if (boxes && !(key.freeMarkers.isEmpty() && !key.veilFocus)) {
            QPainter over(&m_scene);
            for (const QRect &box : std::as_const(*boxes))
                composeSceneArea(over, box & QRect(QPoint(), pixels), key, size);
        } else if (key.freeMarkers.isEmpty() && !key.veilFocus) {
            // With neither markers nor veil the scene equals the layer under it, and the
            // assignment shares its pixels without copying. A later write to either one goes
            // through copyPicture() or a detach, so the other is not altered.
            m_scene = m_sceneUnder;
        } else {
            copyPicture(m_scene, m_sceneUnder);
            QPainter over(&m_scene);
            over.setRenderHint(QPainter::Antialiasing);
            for (const QPointF &centre : std::as_const(key.freeMarkers))
                m_markerSprites.paint(over, centre, m_data.hitMarkerDiameter);
            // The veil goes on last, so markers outside the spot are darkened along with the
            // stage.
            if (key.veilFocus)
                LowLightPainter{*key.veilFocus}.paint(over, size);
        }
        m_sceneKey = std::move(key);
    }
    painter.save();
    // The scene is opaque, so its pixels replace what is there with no blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // In bands the raster engine keeps on this thread: drawn at another scale (the light guard's copy of the
    // window), the picture is laid span by span, and hundreds of rows would be handed to its threads in parts.
    paintInDeviceRows(painter, QRectF(QPointF(), size), [&](QPainter &p) { p.drawImage(QPoint(), m_scene); });
    painter.restore();

    const QRect area = movingPartArea(size, markers);
    if (area.isEmpty())
        return;
    // The moving object's box, its markers and the free markers it reaches, in the layer order of the stage.
    const double d = m_data.hitMarkerDiameter;
    const auto markerRect = [d](QPointF centre) { return QRectF(centre - QPointF(d / 2, d / 2), QSizeF(d, d)); };
    // The buffer grows but does not shrink, which spares an allocation as the area varies from
    // frame to frame: with 120 x 80 at hand and 100 x 90 needed, it becomes 120 x 90.
    if (m_movingFrame.width() < area.width() || m_movingFrame.height() < area.height())
        m_movingFrame = QImage(area.size().expandedTo(m_movingFrame.size()), m_sceneUnder.format());
    // A view of the buffer's top left corner, in the size of the area and with the buffer's row
    // length. It owns no pixels, so m_movingFrame must not be replaced while `frame` is in use.
    QImage frame(m_movingFrame.bits(), area.width(), area.height(), m_movingFrame.bytesPerLine(),
                 m_movingFrame.format());
    {
        QPainter local(&frame);
        local.setCompositionMode(QPainter::CompositionMode_Source);
        // Starts from m_sceneUnder rather than m_scene, because the object lies below the free
        // markers and the veil. Both are painted again over it; taken from m_scene, they would
        // already be in the picture beneath the object.
        local.drawImage(QPoint(), m_sceneUnder, area);
        local.setCompositionMode(QPainter::CompositionMode_SourceOver);
        local.translate(-area.topLeft());
        paintMovingObject(local, size);
        local.setRenderHint(QPainter::Antialiasing);
        for (const StageMarker &marker : markers) {
            if (markerRect(marker.centre).intersects(area))
                m_markerSprites.paint(local, marker.centre, d);
        }
        // The key is set by now: the block above stores one whenever it was missing or differed.
        if (m_sceneKey->veilFocus)
            LowLightPainter{*m_sceneKey->veilFocus}.paint(local, size);
    }
    painter.save();
    // The finished box replaces the part of the scene already drawn there; blending was done
    // inside the frame.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), frame);
    painter.restore();
}

// Rebuilds one box of the kept scene from m_sceneUnder, which erases a dropped marker and draws a
// new one. Kept markers that reach into the box are painted again in list order, so overlaps look
// as they do in a full pass. As each box starts from the layer beneath, boxes that overlap can be
// composed one after the other.
void ProjectionStageView::composeSceneArea(QPainter &over, QRect area, const SceneKey &key, QSizeF size)
{
    if (area.isEmpty())
        return;
    over.save();
    // The clip holds the markers and the veil to this box. Without it the translucent veil would
    // be laid a second time over the rest of the scene and darken it further.
    over.setClipRect(area);
    over.setCompositionMode(QPainter::CompositionMode_Source);
    over.drawImage(area.topLeft(), m_sceneUnder, area);
    over.setCompositionMode(QPainter::CompositionMode_SourceOver);
    over.setRenderHint(QPainter::Antialiasing);
    for (const QPointF &centre : key.freeMarkers) {
        if (markerBox(centre, key.markerDiameter).intersects(area))
            m_markerSprites.paint(over, centre, key.markerDiameter);
    }
    if (key.veilFocus)
        LowLightPainter{*key.veilFocus}.paint(over, size);
    over.restore();
}

void ProjectionStageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStage(painter, QSizeF(size()));
}

QList<PlacedStageTarget> ProjectionStageView::placedTargets() const
{
    // The list is in paint order with the last on top, which is the order press() relies on.
    return drawnTargets(m_data.inputs, QSizeF(size()), editMode(), m_data.selectedTargetIndex);
}

void ProjectionStageView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QSizeF stage(size());
    const QPointF p = event->position();
    // The gestures are asked first, so a press on a target or handle in edit mode does not also
    // count as a tap on the stage. A press they decline goes on to the tap rules, with the panel
    // open as well.
    if (event->button() == Qt::LeftButton && editMode() && m_gestures.press(p, placedTargets()))
        return;
    switch (stageTapAt(stage, p, m_data.panelOpen)) {
    case StageTap::startStop: {
        const std::function<void()> &action =
            m_data.inputs.running ? m_callbacks.onStopTraining : m_callbacks.onStartTraining;
        if (action)
            action();
        break;
    }
    case StageTap::shot:
        // The shot is given as a fraction of the stage, so (600, 200) on 1200 x 800 is sent as
        // (0.5, 0.25); the check for an empty stage keeps the division defined.
        if (m_callbacks.onShootAt && !stage.isEmpty())
            m_callbacks.onShootAt(QPointF(p.x() / stage.width(), p.y() / stage.height()), stage,
                                  inputEventWait(event->timestamp()));
        break;
    case StageTap::none:
        break;
    }
}

void ProjectionStageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_gestures.isActive())
        return;
    // The targets are placed anew for each event, because the action of the previous one may have
    // moved or resized them.
    m_gestures.move(event->position(), event->modifiers().testFlag(Qt::ShiftModifier), placedTargets());
}

void ProjectionStageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Letting go of another button does not end a drag held with the left one.
    if (event->button() == Qt::LeftButton && m_gestures.isActive())
        m_gestures.release(placedTargets());
}

void ProjectionStageView::hideEvent(QHideEvent *event)
{
    // The release may not arrive once the stage is hidden, so the drag is ended here, without
    // selecting anything.
    m_gestures.cancel();
    QWidget::hideEvent(event);
}

} // namespace velkor
