/*
 * Draws the projection stage as one opaque widget and turns mouse input into target edits,
 * start/stop actions and shots. refresh() takes a snapshot of the home state, brings the child
 * widgets in line with it and asks for a repaint; painting then works from that snapshot alone.
 * The background and the placed targets are cached as images with the palette filter already
 * applied, so a palette change has to drop both. Painting and mouse gestures take the targets from
 * the same helper, which keeps the edited boxes identical to the drawn ones.
 */
#include "home/projection_stage_view.h"

#include "calibration/camera_calibration.h"
#include "calibration/training_projection_palette_view.h"
#include "home/auto_calibration_prompt_view.h"
#include "home/low_light_painter.h"
#include "home/scene_control_bar_view.h"
#include "home/score_overlay_view.h"
#include "home/stage_tap_rules.h"
#include "l10n/translated_literals.h"
#include "targets/bullet_hole_painter.h"
#include "targets/moving_object_definition.h"
#include "targets/moving_object_painter.h"
#include "targets/target_kind_painting.h"
#include "targets/stage_picture_source.h"
#include "targets/target_picture.h"
#include "training/scene_briefing_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QString hitMarkersFeature = QStringLiteral("Pokazuj przestrzeliny");
// The hit test in shot_input.cpp looks up the same text. The two literals must stay equal, or a
// moving object could be drawn that no shot can hit, or the reverse.
const QString movingTargetsFeature = QStringLiteral("Cele ruchome");

// ARGB with alpha 0x99, that is 153 of 255 or 60 % cover: a red channel of 200 in the background
// comes out as about 80.
constexpr QRgb dimmingColour = 0x99000608;

// The count is raised to at least 1 because std::clamp needs an upper bound that is not below the
// lower one. With three entries, index 7 becomes 2 and -1 becomes 0. An empty list also yields 0,
// so a caller must still make sure that an entry exists.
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
    // Both the scenario's switch and its feature are required. The hit test applies the same
    // condition, so an object that is not drawn is not hit either.
    return scenario.movingTargets && scenario.hasFeature(movingTargetsFeature);
}

// The placed targets drawn now, in list order (a later one lies above an earlier one).
QList<PlacedStageTarget> drawnTargets(const ProjectionStageInputs &inputs, QSizeF size, bool editMode,
                                      int selectedIndex)
{
    QList<PlacedStageTarget> drawn;
    // Placing a target needs a type and a distance, so without either list the stage shows no
    // targets at all.
    if (inputs.targetTypes.isEmpty() || inputs.distanceOptions.isEmpty())
        return drawn;
    const TargetScaleForDistance scale = [&inputs](QSizeF stage, double metres) {
        return targetScaleForDistance(inputs, stage, metres);
    };
    for (int i = 0; i < inputs.stageTargets.size(); ++i) {
        // The builder shows every target, hidden ones included, so that each can be edited. The
        // loop index stays the target's index in stageTargets even when others are skipped;
        // selection and hit rows are matched against it.
        if (!editMode && !isStageTargetShown(inputs, i))
            continue;
        // In the builder a target stands at its stored place; outside it, the animation for the
        // current run time is applied.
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
    QRectF area = placed.box;
    const QSizeF layout = targetKindBox(placed.type);
    // The overhang is measured in the units of the kind's layout box and is scaled to the drawn
    // box. A layout 100 wide drawn 50 wide gives a factor of 0.5, so an overhang of 20 adds 10
    // pixels. An empty layout is skipped, as it would divide by zero.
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
    // The targets layer is only as large as these rectangles require, so paint reaching past them
    // would be cut off. A target that gains a new outer part must be accounted for above.
    return area.adjusted(-4, -4, 4, 4);
}

void paintMarker(QPainter &painter, QPointF centre, double diameter)
{
    // The hole is painted in a box that starts at the origin, so the origin moves half a diameter
    // up and left to centre it. Saving and restoring keeps these shifts from adding up from marker
    // to marker.
    painter.save();
    painter.translate(centre.x() - diameter / 2.0, centre.y() - diameter / 2.0);
    BulletHolePainter().paint(painter, QSizeF(diameter, diameter));
    painter.restore();
}

QPointF lowLightFocus(const ProjectionStageInputs &inputs, QSizeF size)
{
    // Searches from the back, so the last visible target with a valid index gets the light.
    // Indexes that no longer fit the target list are passed over. The position is a fraction of
    // the stage: (0.25, 0.5) on 1920 x 1080 gives (480, 540). Without a usable target the focus
    // lies just past the centre.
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

QString stageBriefingText(const StageConfiguration &scenario)
{
    // Only the built-in description goes through the translation; instructions entered for the
    // scenario are shown word for word.
    const bool translate = scenario.instructions.isEmpty();
    const QString lines = translate ? localizedLiteral(scenario.description) : scenario.instructions;
    QString text = lines + QStringLiteral("\nLimit: ");
    // Zero or a negative time means no limit. Fractions are rounded to whole seconds, so 12.5 is
    // shown as "13 s".
    if (scenario.parTimeSeconds > 0)
        text += QString::number(std::lround(scenario.parTimeSeconds)) + QStringLiteral(" s");
    else
        text += localizedLiteral(QStringLiteral("bez limitu czasu"));
    text += QStringLiteral(" • ");
    if (scenario.shotLimit < 1)
        text += localizedLiteral(QStringLiteral("liczba strzałów dowolna"));
    else
        text += QString::number(scenario.shotLimit) + QLatin1Char(' ') + localizedLiteral(QStringLiteral("strzałów"));
    return text + QLatin1Char('.');
}

// The gestures copy their callbacks from m_callbacks, because the parameter has been moved from by
// then. Members are initialised in declaration order, so m_callbacks must stay declared before
// m_gestures. A null calibration selects the shared instance.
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
    // Qt no longer clears the widget before a paint event, so each paint must cover every pixel.
    // The opaque background image, made at the widget's size, does that.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Children in layer order: what is created later lies above.
    m_topBarSlot = new QWidget(this);
    m_topBarSlot->setObjectName(QStringLiteral("stageTopBarSlot"));
    // Presses on this strip, and on whatever is placed in it, go through to the stage below.
    m_topBarSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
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

    SceneVisualValues &visuals = m_calibration->visuals();
    connect(&visuals, &SceneVisualValues::changed, this, &ProjectionStageView::paletteChanged);
    connect(&visuals, &SceneVisualValues::paletteEnabledChanged, this, &ProjectionStageView::paletteChanged);
    // Gives the children a consistent text, visibility and geometry before the first real data
    // arrives.
    refresh(Data{});
}

bool ProjectionStageView::editMode() const
{
    // An empty panelSection compares unequal to any section, so an open panel that shows only its
    // menu is not edit mode.
    return m_data.panelOpen && m_data.panelSection == PanelSectionId::builder;
}

QWidget *ProjectionStageView::controlArea() const
{
    return m_controlBar->controlButton();
}

void ProjectionStageView::refresh(const Data &data)
{
    // Decoding is costly and refresh() runs often, so the picture is decoded again only when its
    // description changes. The flag makes the first call decode even if the background equals the
    // default value.
    if (!m_hasDecodedBackground || data.background != m_decodedBackground) {
        m_decodedBackground = data.background;
        m_hasDecodedBackground = true;
        m_backgroundPicture = data.background.source.isEmpty()
                                  ? QImage()
                                  : decodeStagePicture(data.background.source, data.background.isAsset);
        m_filteredBackground = QImage();
    }
    // This comparison needs the previous data, so it has to come before m_data is overwritten.
    if (data.inputs.targetTypes != m_data.inputs.targetTypes)
        m_pictures.clear();
    // resizeEvent() passes m_data itself, so this can be a self-assignment. The comparisons above
    // then find no difference and keep the decoded pictures.
    m_data = data;
    // A drag in progress ends when the builder closes under it.
    if (!editMode())
        m_gestures.cancel();
    const ProjectionStageInputs &inputs = m_data.inputs;

    // The briefing belongs to an idle stage: it goes away once a run starts, stays away while
    // shots are listed, and gives way to the panel and the calibration prompt.
    const bool briefing = !inputs.running && inputs.shotRows.isEmpty() && !data.panelOpen && !data.showCalibrationPrompt;
    if (briefing) {
        const QString text = stageBriefingText(inputs.scenario);
        if (text != m_briefing->text())
            m_briefing->setText(text);
    }
    m_briefing->setVisible(briefing);
    m_prompt->setCanStart(data.calibrationCanStart);
    m_prompt->setVisible(data.showCalibrationPrompt);
    m_overlay->setData({.elapsedSeconds = inputs.elapsedSeconds,
                        .score = data.score,
                        .status = data.status,
                        .shotRows = inputs.shotRows,
                        .timerSettings = data.timerSettings,
                        .screenHeight = static_cast<double>(height())});
    m_controlBar->setRunning(inputs.running);
    m_controlBar->setVisible(!data.panelOpen);
    // Comes after the children have their new content and visibility, since the layout reads their
    // size hints and whether the control bar is shown.
    relayout();
    update();
}

void ProjectionStageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_filteredBackground = QImage();
    // The overlay's compact form follows the height.
    refresh(m_data);
}

void ProjectionStageView::relayout()
{
    const int w = width();
    const int h = height();
    m_topBarSlot->setGeometry(0, 0, w, static_cast<int>(stageTopBarHeight(w)));
    m_prompt->setGeometry(rect());

    const int barHeight = m_controlBar->sizeHint().height();
    m_controlBar->setGeometry(24, h - 24 - barHeight, std::max(0, w - 48), barHeight);

    // Only the height is taken from the hint; the width is the one the overlay already has.
    const QSize overlaySize = m_overlay->sizeHint().expandedTo(m_overlay->minimumSize());
    const int overlayWidth = m_overlay->width();
    int overlayTop = w < 1040 ? 126 : 82;
    if (m_data.timerSettings.hud == TrainingHudLayout::bottom) {
        // 84 px above the bottom edge would put it under the control bar: it sits above the bar's measured top.
        int bottom = h - 84;
        // The bar's geometry must already be set at this point. On a stage 1080 high with a bar of
        // 60, the bar's top is 996, so the overlay's bottom moves from 996 to 988. isVisibleTo()
        // also gives the right answer while the stage itself is not yet on screen.
        if (m_controlBar->isVisibleTo(this))
            bottom = std::min(bottom, m_controlBar->geometry().top() - 8);
        overlayTop = bottom - overlaySize.height();
    }
    m_overlay->setGeometry(w - 24 - overlayWidth, overlayTop, overlayWidth, overlaySize.height());

    // The width follows the stage between 240 and 610 pixels: a stage 800 wide gives 490, one 1920
    // wide gives 610. The height is capped at 32 % of the stage, and the bottom edge stays 100
    // pixels above the stage's own.
    const int briefingWidth = std::clamp(w - 310, 240, 610);
    const int briefingHeight = std::min(m_briefing->sizeHint().height(), static_cast<int>(0.32 * h));
    m_briefing->setGeometry(20, h - 100 - briefingHeight, briefingWidth, briefingHeight);
}

void ProjectionStageView::paletteChanged()
{
    // Both caches hold pixels that are already filtered, and neither is checked against the
    // palette when used. The moving object needs no reset because it is filtered anew in each
    // frame.
    m_filteredBackground = QImage();
    m_targetsKey.reset();
    update();
}

ColorMatrixFilter ProjectionStageView::paletteFilter() const
{
    const SceneVisualValues &visuals = m_calibration->visuals();
    // With the palette off the filter is the identity, so callers can apply it without a check of
    // their own.
    if (!visuals.paletteEnabled())
        return ColorMatrixFilter::identity();
    return ColorMatrixFilter(TrainingProjectionPalette::matrixForStrength(visuals.filterStrength()));
}

const QImage &ProjectionStageView::filteredBackground(QSizeF size)
{
    const QSize pixels = size.toSize();
    // The cached picture is reused while its pixel size matches. Other causes of change, a new
    // background or palette, have to reset m_filteredBackground themselves.
    if (m_filteredBackground.size() == pixels)
        return m_filteredBackground;
    m_filteredBackground = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_filteredBackground.fill(QColor::fromRgba(0xFF0B1418));
    if (!m_backgroundPicture.isNull()) {
        QPainter painter(&m_filteredBackground);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedPictureRect(m_backgroundPicture.size(), QRectF(QPointF(), size), PictureFit::cover),
                          m_backgroundPicture);
    }
    // The filter runs before the dimming, so the dimming colour itself is not shifted by the
    // palette.
    paletteFilter().applyInPlace(m_filteredBackground);
    // The dimming is constant, so it is laid on once here; an opaque picture then copies without blending.
    {
        // The enclosing block ends this painter before the conversion below, since an image must
        // not be replaced while a painter is active on it.
        QPainter dim(&m_filteredBackground);
        dim.fillRect(m_filteredBackground.rect(), QColor::fromRgba(dimmingColour));
    }
    m_filteredBackground.convertTo(QImage::Format_RGB32);
    return m_filteredBackground;
}

void ProjectionStageView::paintProjectedItems(QPainter &painter, QSizeF size)
{
    // The placed targets are painted into a cached layer that is rebuilt only when its key
    // changes. The key must therefore hold everything that affects their look, except the palette,
    // whose changes reset the key directly.
    const ProjectionStageInputs &inputs = m_data.inputs;
    const QRect stageRect(QPoint(), size.toSize());

    // Hits on a target are part of its picture; without the stage's hit markers it shows none.
    TargetsLayerKey key;
    key.size = stageRect.size();
    key.targets = drawnTargets(inputs, size, editMode(), m_data.selectedTargetIndex);
    // A diameter of zero stands for "no markers". Hits are then left out of the key as well, so
    // new shots do not cause a rebuild.
    key.markerDiameter = inputs.scenario.hasFeature(hitMarkersFeature) ? m_data.hitMarkerDiameter : 0.0;
    for (const PlacedStageTarget &target : std::as_const(key.targets)) {
        // The frame enters the key only if such a target is drawn. Otherwise the running clock
        // would force stages without one to be rebuilt. The run time is passed in milliseconds:
        // 1.25 s becomes 1250.
        if (target.type.kind == TargetKind::boarWalkSprite)
            key.spriteFrame = boarWalkFrameAt(static_cast<qint64>(inputs.elapsedSeconds * 1000.0));
        if (key.markerDiameter > 0) {
            for (const ShotRow &row : inputs.shotRows) {
                if (isHitOnPlacedTarget(row, target.index))
                    key.hits.append(row);
            }
        }
    }

    if (!m_targetsKey || !(*m_targetsKey == key)) {
        QRectF covered;
        for (const PlacedStageTarget &target : std::as_const(key.targets))
            covered = covered.united(paintedTargetRect(target));
        // The layer covers just the targets, rounded outwards to whole pixels and clipped to the
        // stage, which keeps the area to filter small.
        const QRect area = covered.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(stageRect);
        m_targetsLayerOrigin = area.topLeft();
        m_targetsLayer = QImage();
        if (!area.isEmpty()) {
            m_targetsLayer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            m_targetsLayer.fill(Qt::transparent);
            QPainter items(&m_targetsLayer);
            items.setRenderHint(QPainter::Antialiasing);
            // Targets paint in stage coordinates. With the area starting at (280, 190), a point at
            // (300, 200) lands at (20, 10) in the layer, and drawing the layer at its origin puts
            // it back.
            items.translate(-area.topLeft());
            const TargetKindPaintOptions options{
                .stand = true, .spriteFrame = std::max(0, key.spriteFrame), .pictures = &m_pictures};
            for (const PlacedStageTarget &target : std::as_const(key.targets))
                paintPlacedStageTarget(items, target, inputs.shotRows, key.markerDiameter, options);
            // The painter must be finished before the filter changes the image's pixels directly.
            items.end();
            paletteFilter().applyInPlace(m_targetsLayer);
        }
        // Stored even when no layer was made, so that a stage without targets is not worked out
        // again in each frame.
        m_targetsKey = std::move(key);
    }
    if (!m_targetsLayer.isNull())
        painter.drawImage(m_targetsLayerOrigin, m_targetsLayer);

    // The moving object moves every tick: only its own box is drawn and filtered each frame.
    if (!showsMovingObject(inputs.scenario))
        return;
    const MovingObjectDefinition &moving = movingObjectOf(inputs);
    const QRectF movingBox(stageMovingObjectTopLeft(inputs, size), QSizeF(moving.width, moving.height));
    const QRect area = movingBox.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(stageRect);
    if (area.isEmpty())
        return;
    // The buffer only grows, each dimension on its own, to avoid an allocation per frame: a 200 x
    // 80 buffer asked for 120 x 90 becomes 200 x 90.
    if (m_movingLayer.width() < area.width() || m_movingLayer.height() < area.height())
        m_movingLayer = QImage(area.size().expandedTo(m_movingLayer.size()), QImage::Format_ARGB32_Premultiplied);
    // This image owns no pixels. It is a window on the top left of m_movingLayer, using that
    // buffer's line length, so the buffer must not be replaced while it is in use.
    QImage layer(m_movingLayer.bits(), area.width(), area.height(), m_movingLayer.bytesPerLine(),
                 QImage::Format_ARGB32_Premultiplied);
    // The buffer still holds the previous frame, which would otherwise show through.
    layer.fill(Qt::transparent);
    {
        QPainter items(&layer);
        items.setRenderHint(QPainter::Antialiasing);
        // Keeps the fraction of a pixel that rounding the area removed: a box at x = 100.4 gets an
        // area from 98 and an offset of 2.4. For a box clipped at the left edge the offset is
        // negative.
        items.translate(movingBox.topLeft() - area.topLeft());
        MovingObjectPainter(moving.kind).paint(items, movingBox.size());
    }
    paletteFilter().applyInPlace(layer);
    painter.drawImage(area.topLeft(), layer);
}

void ProjectionStageView::paintHitMarkers(QPainter &painter, QSizeF size)
{
    const ProjectionStageInputs &inputs = m_data.inputs;
    if (!inputs.scenario.hasFeature(hitMarkersFeature))
        return;
    const double d = m_data.hitMarkerDiameter;
    const QRectF movingBox(stageMovingObjectTopLeft(inputs, size),
                           QSizeF(movingObjectOf(inputs).width, movingObjectOf(inputs).height));
    const bool moving = showsMovingObject(inputs.scenario);
    for (const ShotRow &row : inputs.shotRows) {
        if (!row.isHit)
            continue;
        // The hit is stored relative to the object's box, so its marker travels with the object. A
        // local point (0.5, 0.25) on a 200 x 100 box at (300, 400) is drawn at (400, 425). If the
        // object is not shown, its hits are not drawn either.
        if (row.attachment == ShotAttachment::movingObject) {
            if (moving)
                paintMarker(painter,
                            movingBox.topLeft() + QPointF(row.localPoint.x() * movingBox.width(),
                                                          row.localPoint.y() * movingBox.height()),
                            d);
            continue;
        }
        // Hits on placed targets are painted with their target.
        if (!row.stageTargetIndex)
            paintMarker(painter, QPointF(row.point.x() * size.width(), row.point.y() * size.height()), d);
    }
}

void ProjectionStageView::paintStage(QPainter &painter, QSizeF size)
{
    // The order is the layering: markers lie above the moving object, and the low light comes last
    // so that it darkens everything beneath. The builder leaves it out to keep the targets
    // visible.
    painter.drawImage(QPointF(), filteredBackground(size));
    paintProjectedItems(painter, size);
    painter.setRenderHint(QPainter::Antialiasing);
    paintHitMarkers(painter, size);
    if (m_data.inputs.scenario.lowLight && !editMode())
        LowLightPainter{lowLightFocus(m_data.inputs, size)}.paint(painter, size);
}

void ProjectionStageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStage(painter, QSizeF(size()));
}

QList<PlacedStageTarget> ProjectionStageView::placedTargets() const
{
    // Worked out anew on each call, so a gesture sees the boxes as the latest refresh left them.
    return drawnTargets(m_data.inputs, QSizeF(size()), editMode(), m_data.selectedTargetIndex);
}

void ProjectionStageView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QSizeF stage(size());
    const QPointF p = event->position();
    // In the builder the gestures are offered the press first; only one they do not take goes on
    // to the tap rules.
    if (event->button() == Qt::LeftButton && editMode() && m_gestures.press(p, placedTargets()))
        return;
    switch (stageTapAt(stage, p, m_data.panelOpen)) {
    case StageTap::startStop: {
        const std::function<void()> &action =
            m_data.inputs.running ? m_callbacks.onStopTraining : m_callbacks.onStartTraining;
        // An unset callback is skipped, since calling an empty std::function throws.
        if (action)
            action();
        break;
    }
    case StageTap::shot:
        // The shot is passed on as a fraction of the stage, the form shotAt() expects: (960, 270)
        // on 1920 x 1080 becomes (0.5, 0.25). An empty stage would divide by zero.
        if (m_callbacks.onShootAt && !stage.isEmpty())
            m_callbacks.onShootAt(QPointF(p.x() / stage.width(), p.y() / stage.height()), stage);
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
    // Shift is read at each move, so it can be pressed or let go in the middle of a drag.
    m_gestures.move(event->position(), event->modifiers().testFlag(Qt::ShiftModifier), placedTargets());
}

void ProjectionStageView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Releasing another button during a drag leaves the drag running.
    if (event->button() == Qt::LeftButton && m_gestures.isActive())
        m_gestures.release(placedTargets());
}

void ProjectionStageView::hideEvent(QHideEvent *event)
{
    // The release may never reach a hidden widget, so a drag must not survive until the stage is
    // shown again.
    m_gestures.cancel();
    QWidget::hideEvent(event);
}

} // namespace velkor
