#include "scene_framework/reactive_host_view.h"

#include "calibration/training_projection_palette_view.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/kept_widget_look.h"
#include "platform/message_bar_clearance.h"
#include "scene_framework/arena_display_texts.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/reactive_host_dashboard_panel.h"
#include "scene_framework/reactive_host_guide_overlay.h"
#include "scene_framework/reactive_host_header_bar.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_host_texts.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_framework/scene_painter.h"
#include "scene_framework/scene_veil_view.h"
#include "training/scene_briefing_panel.h"
#include "training/shadowed_label_view.h"
#include "training/timer_start_controller.h"
#include "training/training_hud_view.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

QLabel *passiveLabel(QWidget *parent, const QString &name, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(style);
    return label;
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

// Between the scene's own controls and a briefing moved beside them.
constexpr int briefingGap = 16;
// The least room between the status lines and the bottom panel under them.
constexpr int statusAboveControls = 8;

} // namespace

ReactiveHostView::ReactiveHostView(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("reactiveHostView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // 1, 2: the painted layers, each in its own widget and palette so a frame of the targets repaints only them.
    m_environment = new SceneLayerView(SceneLayerView::Mode::kept);
    m_environment->setObjectName(QStringLiteral("reactiveHostEnvironment"));
    m_environment->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_environment->setPainter(m_state.definition().environmentPainter);
    m_environmentPalette = new TrainingProjectionPalette(m_environment, this);
    m_environmentPalette->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_environmentPalette->setKeepsChild(true);
    connect(m_environment, &SceneLayerView::keptPictureDropped, m_environmentPalette,
            &TrainingProjectionPalette::childChanged);
    connect(m_environment, &SceneLayerView::keptPictureChanged, m_environmentPalette,
            &TrainingProjectionPalette::childPartChanged);
    m_targets = new SceneLayerView(SceneLayerView::Mode::live);
    m_targets->setObjectName(QStringLiteral("reactiveHostTargets"));
    m_targets->setOnPress([this](QPointF point) { m_state.mouseShot(point); });
    // The targets' opaque pixels hide the background under them: where it moves there, it need not be painted.
    m_environment->setCoveredArea([this]() -> std::optional<QRegion> {
        const ScenePainter *painter = m_targets->painter();
        return painter ? painter->opaqueArea(QSizeF(m_targets->size())) : std::nullopt;
    });
    m_targetsPalette = new TrainingProjectionPalette(m_targets, this);
    // The targets stand in a band across the scene: only that band is grabbed and recoloured on each frame.
    m_targetsPalette->setChildArea([this] { return m_targets->paintedArea(); });
    // The targets' veil over their palette: one recoloured colour, so the layer grabs and recolours only its figures.
    m_targetsVeil = new SceneVeilView(
        [this]() -> std::optional<QColor> {
            const ScenePainter *painter = m_targets->painter();
            return painter ? painter->veil() : std::nullopt;
        },
        [this](QRgb premultiplied) {
            if (!m_targetsPalette->recolouring())
                return premultiplied;
            QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
            *reinterpret_cast<QRgb *>(pixel.scanLine(0)) = premultiplied;
            m_targetsPalette->filter().applyInPlace(pixel);
            return *reinterpret_cast<const QRgb *>(pixel.constScanLine(0));
        },
        this);

    // 3: header.
    m_header = new ReactiveHostHeaderBar(m_state, this);

    // 4: the scene's own overlay.
    if (m_state.scene().overlayBuilder) {
        m_overlay = m_state.scene().overlayBuilder([this] {
            HostResetRequest request;
            request.arm = false;
            m_state.reset(request);
        });
        if (m_overlay)
            m_overlay->setParent(this);
    }

    // 5: title block.
    m_titleBlock = new QWidget(this);
    m_titleBlock->setObjectName(QStringLiteral("reactiveHostTitleBlock"));
    m_titleBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *titleColumn = new QVBoxLayout(m_titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    m_tagline = passiveLabel(m_titleBlock, QStringLiteral("reactiveHostTagline"),
                             AppStyle::sheet(u"color: @text/130; font-size: 11px;"));
    m_tagline->setText(QStringLiteral("P R E C I S I O N   /   M O T I O N   /   R E A C T I O N"));
    m_title = passiveLabel(m_titleBlock, QStringLiteral("reactiveHostTitle"), QString());
    m_subtitle = passiveLabel(m_titleBlock, QStringLiteral("reactiveHostSubtitle"),
                              AppStyle::sheet(u"color: @text/190; font-size: 14px;"));
    titleColumn->addWidget(m_tagline);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);

    // 6, 7: briefing and results display.
    m_briefing = new SceneBriefing(QString(), this);
    m_hud = new TrainingHud({}, this);

    // 8: status panel.
    m_statusPanel = new QWidget(this);
    m_statusPanel->setObjectName(QStringLiteral("reactiveHostStatusPanel"));
    m_statusPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *statusColumn = new QVBoxLayout(m_statusPanel);
    // Each line leaves room for its outline around it: no more is needed between or around them.
    statusColumn->setContentsMargins(0, 0, 0, 0);
    statusColumn->setSpacing(0);
    // The lines stand over the scene's targets, from the precision lab's bright paper to the rising clays: a dark
    // outline around their glyphs keeps them readable on any of them and hides nothing beyond it.
    const auto statusLine = [this](const QString &name, const QString &style) {
        auto *label = new ShadowedLabel(TextShadows::halo, m_statusPanel);
        label->setObjectName(name);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(style);
        return label;
    };
    m_statusFirst = statusLine(QStringLiteral("reactiveHostStatus"), QString());
    m_statusSecond = statusLine(QStringLiteral("reactiveHostStatusHint"),
                                AppStyle::sheet(u"color: @text/200; font-size: 12pt;"));
    m_statusFirst->setAlignment(Qt::AlignHCenter);
    m_statusSecond->setAlignment(Qt::AlignHCenter);
    statusColumn->addWidget(m_statusFirst);
    statusColumn->addWidget(m_statusSecond);

    // 9: bottom panels; only one is shown.
    m_controls = new ReactiveHostControlsBar(m_state, this);
    m_dashboard = new ReactiveHostDashboardPanel(m_state, this);
    // A message at the bottom of the window stands above the run's controls rather than over them.
    keepMessagesClearOf(m_controls);
    keepMessagesClearOf(m_dashboard);

    // 10: message line of the compact layout.
    m_messageLine = passiveLabel(this, QStringLiteral("reactiveHostMessageLine"),
                                 AppStyle::sheet(u"color: @accent; background: @hudBackdrop/190; border-radius: 8px;"
                                                 " padding: 6px 10px;"));
    m_messageLine->setWordWrap(true);

    // 11: guide.
    m_guide = new ReactiveHostGuideOverlay(m_state, this);
    m_guide->hide();

    connect(&m_state, &ReactiveHostState::stateChanged, this, &ReactiveHostView::refreshAll);
    connect(&m_state.model(), &ArenaModel::changed, this, [this] {
        // The model notifies on every frame, also while the scene rests and only its clock moves: layers that draw
        // nothing of that clock are then neither painted nor recoloured again.
        const ModelFrame frame = modelFrame();
        const bool runTimeOnly = layersFollowRunTimeOnly();
        if (!runTimeOnly || m_layersFrame != frame) {
            if (m_state.definition().environmentPainter && m_state.definition().environmentPainter->followsModel())
                m_environment->invalidate();
            m_targets->refresh();
            m_targetsVeil->refresh();
        }
        // Layers that came to rest only now were last painted still moving: the next frame paints them once more.
        m_layersFrame = runTimeOnly ? std::optional<ModelFrame>(frame) : std::nullopt;
        refreshModelBound();
    });
    connect(&m_state.history(), &ArenaHistory::changed, this, &ReactiveHostView::refreshHistoryBound);
    // Every text is read again in the new language; the widgets stay.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        m_layersFrame.reset(); // a painter may draw words: the next frame paints the layers again
        m_guide->refresh();
        refreshAll();
    });
    m_state.setKeyedViews(this, startButton());
    refreshAll();

    // The bars, their buttons and the host's texts are painted again under every frame of the scene while they
    // rarely change: each look is copied from pictures kept per look.
    for (QWidget *bar : std::initializer_list<QWidget *>{m_header, m_controls, m_dashboard})
        KeptWidgetLook::keepAllUnder(bar);
    // The status lines keep their own lines' pictures.
    for (QLabel *label : {m_tagline, m_title, m_subtitle, m_messageLine})
        KeptWidgetLook::keep(label);
}

ReactiveHostView::~ReactiveHostView() = default;

QPushButton *ReactiveHostView::startButton() const
{
    return m_state.settings().hud == TrainingHudLayout::bottom ? m_dashboard->startButton() : m_controls->startButton();
}

const QImage &ReactiveHostView::environmentPicture() const
{
    return m_environment->keptPicture();
}

int ReactiveHostView::environmentPaints() const
{
    return m_environment->paints();
}

ReactiveHostView::ModelFrame ReactiveHostView::modelFrame() const
{
    const ArenaModel &model = m_state.model();
    ModelFrame frame;
    frame.runId = model.id();
    frame.elapsed = model.elapsed();
    frame.markers = model.markers().size();
    if (frame.markers > 0)
        frame.markerClock = model.clock();
    frame.shots = model.shots().size();
    static_assert(ArenaModel::fallTimeSlots == std::tuple_size_v<decltype(frame.fallTimes)>);
    std::ranges::copy(model.fallTimes(), frame.fallTimes.begin());
    frame.completedAt = model.completedAt();
    frame.awaitSignal = model.awaitSignal();
    frame.ready = model.ready();
    frame.paused = model.paused();
    frame.demonstration = model.demonstration();
    frame.motion = model.motion();
    frame.targetScale = model.targetScale();
    frame.checkpointVersion = model.checkpointVersion();
    frame.progress = model.progress();
    return frame;
}

bool ReactiveHostView::layersFollowRunTimeOnly() const
{
    const ScenePainter *environment = m_state.definition().environmentPainter.get();
    const ScenePainter *targets = m_targets->painter();
    return (!environment || !environment->followsModel() || environment->followsRunTimeOnly())
        && (!targets || targets->followsRunTimeOnly());
}

void ReactiveHostView::refreshAll()
{
    const ReactiveSceneDefinition &definition = m_state.definition();
    setTextIfChanged(m_title, localizedLiteral(definition.title));
    const QString titleStyle = AppStyle::sheet(m_compact ? u"color: @text; font-size: 30pt; font-weight: 800;"
                                                         : u"color: @text; font-size: 44pt; font-weight: 800;");
    if (m_title->styleSheet() != titleStyle)
        m_title->setStyleSheet(titleStyle);
    setTextIfChanged(m_subtitle, localizedLiteral(definition.subtitle));
    m_header->setCompact(m_compact);
    m_controls->setCompact(m_compact);
    m_dashboard->setCompact(m_compact);
    m_guide->setVisible(m_state.guideOpen());
    if (m_state.guideOpen())
        m_guide->refresh();
    m_state.setKeyedViews(this, startButton());
    refreshModelBound();
    refreshHistoryBound();
}

void ReactiveHostView::refreshModelBound()
{
    const ArenaModel &model = m_state.model();
    const TrainingTimerSettings &settings = m_state.settings();
    const QSizeF size = m_state.sceneSize();

    // Shown or hidden by placeParts, which leaves it out on a screen too small for it.
    if (briefingWanted()) {
        const QString hint = displayedReactiveHint(m_state.definition());
        if (hint != m_briefing->text())
            m_briefing->setText(hint);
    }

    const bool overlayHud = settings.hud == TrainingHudLayout::overlay;
    if (overlayHud) {
        TrainingHudValues values;
        values.elapsed = model.elapsed();
        values.availableHeight = size.height() - 225;
        const std::vector<ArenaShot> &shots = model.shots();
        if (!shots.empty()) {
            values.firstShot = shots.front().time;
            values.lastSplit = shots.back().split;
        }
        values.shotCount = int(shots.size());
        values.result = model.hudResult();
        values.resultLabel = model.hudLabel();
        values.accuracy = model.accuracy();
        values.demonstration = model.demonstration();
        values.compact = m_compact || size.height() < 800;
        if (settings.recentShots) {
            values.shots.reserve(shots.size());
            for (auto shot = shots.rbegin(); shot != shots.rend(); ++shot)
                values.shots.push_back({shot->target.has_value(), shot->number, shot->split, shot->time});
        }
        m_hud->setValues(std::move(values));
    }
    m_hud->setVisible(overlayHud);

    const bool dashboard = settings.hud == TrainingHudLayout::bottom;
    m_dashboard->setVisible(dashboard);
    m_controls->setVisible(!dashboard);
    if (dashboard)
        m_dashboard->refresh();
    else
        m_controls->refresh();

    refreshStatus();
    placeIfMoved();
}

ReactiveHostView::Placement ReactiveHostView::placement() const
{
    Placement now;
    now.size = size();
    now.compact = m_compact;
    now.title = m_titleBlock->sizeHint();
    now.briefingWanted = briefingWanted();
    now.briefing = now.briefingWanted ? m_briefing->sizeHint() : QSize();
    now.hud = m_hud->isHidden() ? QSize() : m_hud->size();
    now.dashboard = !m_dashboard->isHidden();
    QWidget *panel = now.dashboard ? static_cast<QWidget *>(m_dashboard) : m_controls;
    now.panel = panel->heightForWidth(panelWidth());
    now.status = m_statusPanel->isHidden() ? QSize() : m_statusPanel->sizeHint();
    now.clays = m_state.model().scoringMode() == QLatin1String("clays");
    now.message = m_messageLine->isHidden() ? -1 : m_messageLine->heightForWidth(std::max(0, width() - 48));
    now.overlayControls = overlayControls();
    return now;
}

void ReactiveHostView::placeIfMoved()
{
    // Texts that change with every frame (the run time, the figures) keep their parts' sizes: the parts are
    // placed again only when a size or a shown part changes.
    const Placement now = placement();
    if (m_placed && *m_placed == now)
        return;
    placeParts();
    m_placed = now;
}

int ReactiveHostView::panelWidth() const
{
    return std::max(0, width() - 2 * (m_compact ? 20 : 44));
}

bool ReactiveHostView::briefingWanted() const
{
    return m_state.model().awaitSignal() && !m_state.startSequenceActive();
}

QRect ReactiveHostView::overlayControls() const
{
    if (!m_overlay || m_overlay->isHidden())
        return {};
    return m_overlay->mask().boundingRect().translated(m_overlay->pos());
}

void ReactiveHostView::refreshHistoryBound()
{
    m_dashboard->refreshHistory();
    m_controls->refresh();
}

void ReactiveHostView::refreshStatus()
{
    const ArenaModel &model = m_state.model();
    const TimerStartController &controller = m_state.startController();
    m_statusPanel->setVisible(!m_compact);
    if (!m_compact) {
        ReactiveStatusFacts facts;
        facts.startMessage = controller.message();
        facts.phase = controller.phase();
        facts.awaitSignal = model.awaitSignal();
        facts.paused = model.paused();
        facts.leadInOver = model.clock() - model.runStart() >= model.leadIn();
        facts.complete = model.completedAt().has_value();
        if (facts.complete)
            facts.outcome = model.runOutcome();
        facts.demonstration = model.demonstration();
        if (m_state.scene().statusLine)
            facts.statusLine = m_state.scene().statusLine();
        if (m_state.scene().hintLine)
            facts.hintLine = m_state.scene().hintLine();
        facts.scoringMode = model.scoringMode();
        facts.elapsed = model.elapsed();
        facts.accuracy = model.accuracy();
        facts.laserReady = m_state.laserReady();
        const ReactiveStatusLines lines = reactiveStatusLines(&AppLocalizations::of(), facts);
        if (m_statusFirst->property("complete") != QVariant(lines.complete)) {
            m_statusFirst->setProperty("complete", lines.complete);
            m_statusFirst->setStyleSheet(AppStyle::sheet(
                lines.complete ? u"color: @teal; font-size: 28pt; font-weight: 800; letter-spacing: 2px;"
                               : u"color: @accent; font-size: 12pt; font-weight: 700; letter-spacing: 2px;"));
        }
        setTextIfChanged(m_statusFirst, lines.first);
        setTextIfChanged(m_statusSecond, lines.second);
    }
    // The message line: the controller's message, else the host's own, both as written.
    QString message = controller.message();
    if (message.isEmpty())
        message = m_state.message().value_or(QString());
    setTextIfChanged(m_messageLine, message);
    m_messageLine->setVisible(m_compact && !message.isEmpty());
}

void ReactiveHostView::placeParts()
{
    const int w = width();
    const int h = height();
    m_environmentPalette->setGeometry(rect());
    m_targetsPalette->setGeometry(rect());
    m_targetsVeil->setGeometry(rect());
    m_header->setGeometry(0, 0, w, ReactiveHostHeaderBar::barHeight);
    if (m_overlay)
        m_overlay->setGeometry(rect());

    const int titleLeft = m_compact ? 24 : 44;
    const int titleTop = m_compact ? 89 : 106;
    const QSize title = m_titleBlock->sizeHint();
    m_titleBlock->setGeometry(titleLeft, titleTop, std::clamp(title.width(), 0, std::max(0, w - titleLeft - 24)),
                              title.height());

    if (!m_hud->isHidden()) {
        const QSize hud = m_hud->size();
        m_hud->setGeometry(w - (m_compact ? 18 : 30) - hud.width(), 86, hud.width(), hud.height());
    }

    const int side = m_compact ? 20 : 44;
    const int panelWide = panelWidth();
    QWidget *panel = m_dashboard->isHidden() ? static_cast<QWidget *>(m_controls) : m_dashboard;
    const int panelHeight = panel->heightForWidth(panelWide);
    panel->setGeometry(side, h - 22 - panelHeight, panelWide, panelHeight);

    if (!m_statusPanel->isHidden()) {
        const TrainingHudLayout hud = m_state.settings().hud;
        const double bottom = hud == TrainingHudLayout::bottom ? 0.255 * h + 60
                              : m_state.model().scoringMode() == QLatin1String("clays") ? 220
                                                                                        : 118;
        // Centred between the side margins, only as wide as its lines, so it leaves the briefing beside it free.
        const QSize status = m_statusPanel->sizeHint();
        const int sw = std::min(status.width(), std::max(0, w - 48));
        // A narrow window wraps the controls into more rows, up to where the lines stand: they then stand above
        // the controls instead of under them.
        const int statusBottom = std::min(int(h - bottom), panel->y() - statusAboveControls);
        m_statusPanel->setGeometry((w - sw) / 2, statusBottom - status.height(), sw, status.height());
    }
    if (!m_messageLine->isHidden()) {
        const int mw = std::max(0, w - 48);
        const int mh = m_messageLine->heightForWidth(mw);
        m_messageLine->setGeometry(24, h - 155 - mh, mw, mh);
    }

    placeBriefing(*panel);
    m_guide->setGeometry(rect());
}

void ReactiveHostView::placeBriefing(const QWidget &panel)
{
    if (!briefingWanted()) {
        m_briefing->hide();
        return;
    }
    const int w = width();
    const int h = height();
    // 145 above the bottom, but never over the bottom panel, the message line or the status lines when those grow
    // taller than that on a small screen; it shrinks (and scrolls) down to the title block.
    const auto heightAt = [&](int left, int bw, int &bottom) {
        bottom = h - 145;
        for (const QWidget *below : {&panel, static_cast<const QWidget *>(m_messageLine),
                                     static_cast<const QWidget *>(m_statusPanel)}) {
            const QRect area = below->geometry();
            if (!below->isHidden() && area.left() < left + bw && area.right() > left)
                bottom = std::min(bottom, area.top() - 8);
        }
        const int top = m_titleBlock->geometry().bottom() + 12;
        return std::min({m_briefing->sizeHint().height(), int(0.3 * h), bottom - top});
    };
    int left = 24;
    int bw = std::clamp(w - 320, minimumBriefingWidth, 610);
    int bottom = 0;
    int bh = heightAt(left, bw, bottom);
    // The briefing shows while the run waits for START, which is when the scene's own controls (the precision
    // lab's exposure) are set: where it would cover them it moves beside them instead, narrowed only as far as the
    // window's right margin needs.
    const QRect controls = overlayControls();
    if (controls.intersects(QRect(left, bottom - bh, bw, bh))) {
        const int besideLeft = controls.right() + 1 + briefingGap;
        const int besideWidth = std::min(bw, w - 24 - besideLeft);
        if (besideWidth >= minimumBriefingWidth) {
            left = besideLeft;
            bw = besideWidth;
            bh = heightAt(left, bw, bottom);
        }
    }
    m_briefing->setVisible(bh >= minimumBriefingHeight);
    m_briefing->setGeometry(left, bottom - bh, bw, std::max(0, bh));
}

void ReactiveHostView::showEvent(QShowEvent *)
{
    // Only now does the screen lie in the window's shell, where the calibration finds these views.
    m_state.registerKeyedViews();
    // The overlay took its size only now, with its own pending resize after this view's: its controls may stand
    // elsewhere than when the parts were placed.
    placeIfMoved();
    setFocus();
}

void ReactiveHostView::resizeEvent(QResizeEvent *)
{
    m_state.setSceneSize(size());
    // The scene's targets painter is asked for anew at every layout.
    m_targets->setPainter(m_state.scene().targetsPainter ? m_state.scene().targetsPainter() : nullptr);
    m_targetsVeil->refresh();
    const bool compact = width() < compactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        refreshAll();
    } else {
        refreshModelBound();
    }
}

void ReactiveHostView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        m_state.togglePause();
        break;
    case Qt::Key_R: {
        HostResetRequest request;
        request.arm = false;
        m_state.reset(request);
        break;
    }
    case Qt::Key_Escape:
        m_state.leave();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace velkor
