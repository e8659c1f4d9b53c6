/*
 * Lays out the qualification screen and keeps its widgets in step with the run host, which holds
 * the state of the run. The constructor builds the widgets, hands the host the views the laser can
 * address and subscribes to changed(). Input goes out as calls on the host; the result comes back
 * through changed(), on which refresh() reads the host and its model anew. As that signal also
 * comes with every frame, refresh() must be repeatable and cheap, so costly or disruptive setters
 * run only when a value differs. Geometry is set by place(), on a resize or when the controls need
 * another height.
 */
#include "qualification/qualification_screen_view.h"

#include "calibration/training_projection_palette_view.h"
#include "l10n/app_language.h"
#include "l10n/count_nouns.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/line_icon_painter.h"
#include "platform/message_bar_clearance.h"
#include "platform/number_format.h"
#include "platform/widget_wheel_guard.h"
#include "qualification/qualification_model.h"
#include "qualification/qualification_run_host.h"
#include "qualification/qualification_stage.h"
#include "qualification/qualification_target_layer.h"
#include "scene_framework/arena_history.h"
#include "training/timer_start_controller.h"
#include "training/training_hud_view.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

QString literal(const char *text)
{
    return localizedLiteral(QString::fromUtf8(text));
}

QToolButton *iconButton(const QString &glyph, const char *tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(literal(tooltip));
    button->setAutoRaise(true);
    button->setFixedSize(44, 44);
    return button;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

QLabel *largeLabel(QWidget *parent, double factor)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * factor);
    label->setFont(font);
    return label;
}

// Setting equal values again would rebuild the display's shot rows on every frame.
bool sameHud(const TrainingHudValues &a, const TrainingHudValues &b)
{
    // Covers each value that refreshHud() fills in. A value added there but not here would stay
    // stale on the display whenever it alone changed.
    return a.elapsed == b.elapsed && a.availableHeight == b.availableHeight && a.firstShot == b.firstShot
        && a.lastSplit == b.lastSplit && a.shotCount == b.shotCount && a.result == b.result
        && a.resultLabel == b.resultLabel && a.accuracy == b.accuracy && a.shots == b.shots;
}

} // namespace

// The first source with something to say wins: the start signal, then the model's phase, then the
// board's glide, and last the distance of the coming stage. Without a model the line is empty.
QString qualificationStatusLine(const QualificationRunHost &host)
{
    // The status line is composed in Polish and shown as composed in either language.
    if (QString starting = timerStartPhaseText(host.startController().phase()); !starting.isEmpty())
        return starting;
    const QualificationModel *model = host.model();
    if (!model)
        return QString();
    const QualificationStage &stage = model->stage();
    switch (model->phase()) {
    case QualificationPhase::running:
        // Time left, not time used: a limit of 8 and a clock of 3.5 give 4.5. The clamp shows 0
        // when a frame arrives late and the clock already reads 8.2.
        return QStringLiteral("STRZELAJ • ")
            + formatFixed(std::clamp(stage.limit - model->clock(), 0.0, double(stage.limit)), 1) + QStringLiteral(" s");
    case QualificationPhase::review:
        // The last entry is the series just shot. The empty test is needed because back() on an
        // empty vector is undefined.
        return QStringLiteral("SERIA ZAKOŃCZONA • ")
            + QString::number(model->stages().empty() ? 0 : model->stages().back().points) + QStringLiteral(" pkt");
    case QualificationPhase::complete:
    case QualificationPhase::interrupted:
        return model->outcome();
    case QualificationPhase::briefing:
        break;
    }
    if (host.moving())
        return QStringLiteral("ZMIANA DYSTANSU…");
    return QStringLiteral("PRZYGOTUJ SIĘ • ") + stage.distanceLabel();
}

// The host is kept by reference and must outlive the view's use of it; the badge may be null. The
// order matters: setKeyedViews() needs the buttons made by buildControls(), and refresh() touches
// widgets from all the build steps.
QualificationScreenView::QualificationScreenView(QualificationRunHost &host, QWidget *calibrationBadge,
                                                 QWidget *parent)
    : QWidget(parent), m_host(host), m_badge(calibrationBadge)
{
    setObjectName(QStringLiteral("qualificationScreen"));
    m_target = new QualificationTargetLayer(host);
    m_palette = new TrainingProjectionPalette(m_target, this);
    // The range changes only when the board moves or a hole lands: it is recoloured then, not on every frame.
    m_palette->setKeepsChild(true);
    connect(m_target, &QualificationTargetLayer::pictureChanged, m_palette, &TrainingProjectionPalette::childChanged);
    buildTopBar();
    buildBriefing();
    m_hud = new TrainingHud({}, this);
    buildControls();
    // The keys of the page reach the view: Escape leaves from wherever in the screen the focus is.
    setFocusPolicy(Qt::StrongFocus);
    // The whole view serves as the scene, panels included, which matches the size that
    // resizeEvent() reports. Laser points are therefore fractions of the full view.
    host.setKeyedViews(this, m_start, m_next);
    connect(&host, &QualificationRunHost::changed, this, &QualificationScreenView::refresh);
    // Shows the state the host already has, since a change made before the connection was not
    // heard here.
    refresh();
}

void QualificationScreenView::buildTopBar()
{
    m_topBar = new QWidget(this);
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(12, 10, 12, 10);
    m_back = iconButton(QStringLiteral("←"), "Wróć do scen", m_topBar);
    row->addWidget(m_back);
    m_title = new TrText(QStringLiteral("FBI QUALIFICATION  /  2019"), m_topBar);
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_title->setFont(font);
    row->addWidget(m_title, 1);
    // Reparenting hands the badge to the bar, which deletes it together with its other children.
    if (m_badge) {
        m_badge->setParent(m_topBar);
        row->addWidget(m_badge);
    }
    m_calibration = iconButton(QStringLiteral("↔"), "Kalibracja odległości", m_topBar);
    m_zoom = iconButton(QStringLiteral("⊕"), "Przybliż / oddal cele", m_topBar);
    m_settings = iconButton(QString(), "Timer i widok", m_topBar);
    m_settings->setIcon(line_icons::timer(palette().color(QPalette::ButtonText)));
    m_laser = iconButton(QStringLiteral("◉"), "LASER — strojenie detekcji", m_topBar);
    m_history = iconButton(QStringLiteral("☰"), "Historia tej sceny", m_topBar);
    for (QToolButton *button : {m_calibration, m_zoom, m_settings, m_laser, m_history})
        row->addWidget(button);

    // The host is the context object, so Qt drops these connections when it is destroyed. Several
    // of the calls return a QCoro task that is discarded here; such a coroutine starts at once and
    // runs on without being awaited.
    connect(m_back, &QToolButton::clicked, &m_host, [this] { m_host.leave(); });
    connect(m_calibration, &QToolButton::clicked, &m_host, [this] { m_host.calibrate(); });
    connect(m_zoom, &QToolButton::clicked, &m_host, [this] { m_host.zoom(); });
    connect(m_settings, &QToolButton::clicked, &m_host, [this] { m_host.openSettings(); });
    connect(m_laser, &QToolButton::clicked, &m_host, [this] { m_host.toggleLaserTuning(); });
    connect(m_history, &QToolButton::clicked, &m_host, [this] { m_host.showHistory(); });
}

// The texts that depend on the stage, the language or the run are left empty here and filled by
// refreshBriefing().
void QualificationScreenView::buildBriefing()
{
    m_briefing = new QScrollArea(this);
    m_briefing->setObjectName(QStringLiteral("qualificationBriefing"));
    m_briefing->setWidgetResizable(true);
    m_briefing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent until setWidget() below passes it to the scroll area, which then owns it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    // Every text wraps: one line wider than the panel would widen the whole column past its right edge.
    auto *heading = new TrText(QStringLiteral("PROGRAM KWALIFIKACYJNY"), content);
    heading->setWordWrap(true);
    column->addWidget(heading);
    m_series = largeLabel(content, 1.6);
    m_distance = new QLabel(content);
    m_rounds = new QLabel(content);
    m_instruction = new QLabel(content);
    m_instruction->setWordWrap(true);
    m_points = largeLabel(content, 1.6);
    m_thresholds = new TrText(QStringLiteral("Progi: 80 / 90 pkt"), content);
    m_progress = new QProgressBar(content);
    // Thousandths of the stage's time limit; refreshBriefing() scales to the same 1000, so the two
    // must change together.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_practiceSeparator = separator(content);
    m_practice = new QComboBox(content);
    installWheelGuard(m_practice);
    // The data value -1 stands for the full course, and the other entries carry their zero-based
    // stage index: stage 0 reads "Trening serii 1". The empty text is filled in by
    // refreshBriefing().
    m_practice->addItem(QString(), -1);
    for (int stage = 0; stage < qualificationStageCount; ++stage)
        m_practice->addItem(QStringLiteral("Trening serii ") + QString::number(stage + 1), stage);
    // The width follows a fixed count of characters instead of the longest entry, which could push
    // the column wider than the narrow panel.
    m_practice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_practice->setMinimumContentsLength(10);
    m_input = new QLabel(content);
    m_input->setWordWrap(true);
    auto *rule = new TrText(QStringLiteral("QIT-99 • 2 pkt w pełnym obrysie. Prostokąty wewnętrzne nie dają premii. "
                                           "Dolne pole przerywane: 0 pkt."),
                            content);
    rule->setWordWrap(true);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_series, m_distance, m_rounds, separator(content),
                                                            m_instruction, m_points, m_thresholds, m_progress,
                                                            m_practiceSeparator, m_practice, m_input, rule})
        column->addWidget(widget);
    column->addStretch(1);
    m_briefing->setWidget(content);

    // activated() comes only from the user's choice. The setCurrentIndex() call in
    // refreshBriefing() does not raise it, so a refresh cannot choose a practice stage by itself.
    connect(m_practice, &QComboBox::activated, &m_host, [this](int index) {
        const int value = m_practice->itemData(index).toInt();
        m_host.choosePractice(value < 0 ? std::nullopt : std::optional<int>(value));
    });
}

// Creates the buttons for all phases side by side in one row; refreshControls() then shows those
// that suit the moment.
void QualificationScreenView::buildControls()
{
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("qualificationControls"));
    // A message at the bottom of the window stands above the course's controls rather than over them.
    keepMessagesClearOf(m_controls);
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(6);
    m_loadingLine = new QLabel(QStringLiteral("…"), m_controls);
    m_status = largeLabel(m_controls, 1.3);
    column->addWidget(m_loadingLine);
    column->addWidget(m_status);
    auto *row = new QHBoxLayout;
    m_cancelSignal = new QPushButton(literal("ANULUJ SYGNAŁ"), m_controls);
    m_stop = new QPushButton(literal("PRZERWIJ PRZEBIEG"), m_controls);
    m_start = new QPushButton(QStringLiteral("▶  ") + literal("START SERII"), m_controls);
    m_next = new QPushButton(literal("NASTĘPNA SERIA"), m_controls);
    m_summary = new QPushButton(literal("PODSUMOWANIE"), m_controls);
    // Left without a text because its wording depends on whether the run was a practice or a full
    // course, which refreshControls() knows.
    m_restart = new QPushButton(m_controls);
    for (QPushButton *button : {m_cancelSignal, m_stop, m_start, m_next, m_summary, m_restart}) {
        button->setMinimumHeight(40);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    m_hint = new QLabel(m_controls);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_retry = new QPushButton(m_controls);
    column->addWidget(m_retry, 0, Qt::AlignLeft);

    connect(m_cancelSignal, &QPushButton::clicked, &m_host, [this] { m_host.cancelSignal(); });
    connect(m_stop, &QPushButton::clicked, &m_host, [this] { m_host.stop(); });
    connect(m_start, &QPushButton::clicked, &m_host, [this] { m_host.start(); });
    connect(m_next, &QPushButton::clicked, &m_host, [this] { m_host.next(); });
    // The snapshot is taken at the press, so the report shows the run as it stands then. Passing
    // true only permits the confirmation; the host grants it to a complete session alone.
    connect(m_summary, &QPushButton::clicked, &m_host, [this] {
        if (const QualificationModel *model = m_host.model())
            m_host.report(model->snapshot(), true);
    });
    connect(m_restart, &QPushButton::clicked, &m_host, [this] { m_host.restart(); });
    connect(m_retry, &QPushButton::clicked, &m_host, [this] { m_host.retryHistory(); });
}

void QualificationScreenView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The host must know the new size before refresh() asks it whether the board fits and where it
    // lies.
    m_host.setSceneSize(QSizeF(size()));
    place();
    refresh();
}

void QualificationScreenView::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is ignored, but Escape with Shift, Ctrl or another modifier goes on to the
    // base class and does not leave the page.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        m_host.leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QualificationScreenView::place()
{
    const int w = width();
    const int h = height();
    m_palette->setGeometry(rect());
    m_topBar->setGeometry(0, 0, w, topBarHeight);
    // The panel starts 94 pixels down and leaves 130 free below: a height of 800 gives it 576.
    // Under 224 the result would be negative, so it is held at zero.
    m_briefing->setGeometry(20, 94, 210, std::max(0, h - 94 - 130));
    // The controls take the height they ask for, up to a third of the view. At a height of 600
    // they get at most 200; a panel of 120 then starts at y = 462, which leaves 18 pixels beneath
    // it.
    const int controlsHeight = std::min(m_controls->sizeHint().height(), h / 3);
    m_controls->setGeometry(20, h - 18 - controlsHeight, std::max(0, w - 40), controlsHeight);
}

void QualificationScreenView::refresh()
{
    const bool wide = width() >= laserLabelWidth;
    m_laser->setText(wide ? literal("LASER") : QStringLiteral("◉"));
    // The button was made square for its glyph, so its fixed size has to change along with the
    // text or the word would be cut off.
    m_laser->setFixedSize(wide ? QSize(84, 44) : QSize(44, 44));
    if (m_badge)
        m_badge->setVisible(width() >= badgeWidth);
    // The back and laser buttons are left out of the loop below and stay usable during a run and
    // while loading.
    const bool frozen = m_host.locked() || m_host.loading();
    for (QToolButton *button : {m_calibration, m_zoom, m_settings, m_history})
        button->setEnabled(!frozen);

    refreshBriefing();
    refreshHud();
    refreshControls();
    m_target->refresh();
}

void QualificationScreenView::refreshBriefing()
{
    const QualificationModel *model = m_host.model();
    m_briefing->setVisible(model != nullptr);
    if (!model)
        return;
    const bool en = AppLanguage::selected().isEnglish();
    const QualificationStage &stage = model->stage();
    m_series->setText((en ? QStringLiteral("SERIES ") : QStringLiteral("SERIA "))
                      + QString::number(model->currentStageIndex() + 1) + QStringLiteral(" / 10"));
    QString distance = stage.distanceLabel();
    // An unscaled board shows the plain distance. Any other scale is added as a rounded
    // percentage, so 1.25 reads 125%, to mark the run as training.
    if (m_host.targetScale() != 1.0) {
        distance += QStringLiteral(" • ") + (en ? QStringLiteral("training") : QStringLiteral("trening"))
            + QLatin1Char(' ') + QString::number(std::lround(m_host.targetScale() * 100)) + QLatin1Char('%');
    }
    m_distance->setText(distance);
    m_rounds->setText(countWithNoun(stage.rounds, shotsNoun, en) + QStringLiteral("  •  ")
                      + countWithNoun(stage.limit, secondsNoun, en));
    m_instruction->setText(stage.instruction);
    m_points->setText(QString::number(model->totalPoints()) + QStringLiteral(" / ")
                      + QString::number(model->maximumPoints()) + QStringLiteral(" pkt"));
    // Hidden for a single practised series; the line applies to the points of the full course.
    m_thresholds->setVisible(!model->practiceStage());
    const bool running = model->phase() == QualificationPhase::running;
    m_progress->setVisible(running);
    // A clock of 5 in a limit of 20 gives 250 of 1000. The clamp keeps a late frame from passing
    // the end of the range.
    if (running)
        m_progress->setValue(static_cast<int>(std::clamp(model->clock() / stage.limit, 0.0, 1.0) * 1000));
    // The choice goes away as soon as a start signal begins, not just when the course is running,
    // so the stage cannot be switched between the press and the first shot.
    const bool choice = !m_host.locked() && !m_host.signalActive();
    m_practiceSeparator->setVisible(choice);
    m_practice->setVisible(choice);
    // The full course's entry is named anew in the language shown (the open list keeps its place); the stages'
    // entries are composed in Polish and stay so.
    if (const QString full = literal("Pełny egzamin"); m_practice->itemText(0) != full)
        m_practice->setItemText(0, full);
    // No selection looks up -1 and finds entry 0; stage 3 is found at entry 4. The index is set
    // only when it differs, which leaves an unchanged list undisturbed on each frame.
    const int selected = m_practice->findData(m_host.practiceSelection().value_or(-1));
    if (selected != m_practice->currentIndex())
        m_practice->setCurrentIndex(selected);
    m_input->setText(m_host.laserReady() ? QStringLiteral("Laser aktywny • traf w START, aby rozpocząć serię")
                                         : QStringLiteral("Test myszą • laser wymaga kalibracji kamery"));
}

void QualificationScreenView::refreshHud()
{
    const QualificationModel *model = m_host.model();
    // The model is part of the condition because everything below reads its clock and shots.
    const bool shown = model && m_host.settings().hud != TrainingHudLayout::hidden;
    m_hud->setVisible(shown);
    if (!shown)
        return;
    TrainingHudValues values;
    const std::vector<ArenaShot> &shots = model->shots();
    values.elapsed = model->clock();
    // front() and back() need at least one shot; before it, both values keep their defaults.
    if (!shots.empty()) {
        values.firstShot = shots.front().time;
        values.lastSplit = shots.back().split;
    }
    values.shotCount = static_cast<int>(shots.size());
    int points = 0;
    int hits = 0;
    // A shot without points adds 0, and a hit is any shot that has a target, whatever it scored.
    for (const ArenaShot &shot : shots) {
        points += shot.points.value_or(0);
        hits += shot.target ? 1 : 0;
    }
    values.result = QString::number(points) + QStringLiteral(" pkt");
    values.resultLabel = QStringLiteral("Strzały / punkty");
    // Percentage of shots that hit: 3 of 4 give 75. With no shots yet it is 0 rather than a
    // division by zero.
    values.accuracy = shots.empty() ? 0 : 100.0 * hits / static_cast<double>(shots.size());
    values.availableHeight = height() - 220;
    // Walks backwards so that the newest shot heads the list.
    if (m_host.settings().recentShots) {
        for (auto shot = shots.rbegin(); shot != shots.rend(); ++shot)
            values.shots.push_back({shot->target.has_value(), shot->number, shot->split, shot->time});
    }
    if (!sameHud(values, m_hud->values()))
        m_hud->setValues(std::move(values));
    // The display sizes itself to its content.
    const QSize size = m_hud->size();
    // Keeps 20 pixels free at the right: a display 260 wide in a view of 1200 starts at x = 920.
    // In the bottom layout its lower edge stays 125 above the view's, otherwise it hangs at y =
    // 90. The position is set on each refresh because the size can grow with the shots.
    const int x = width() - 20 - size.width();
    m_hud->move(x, m_host.settings().hud == TrainingHudLayout::bottom ? height() - 125 - size.height() : 90);
}

void QualificationScreenView::refreshControls()
{
    const bool loading = m_host.loading();
    m_loadingLine->setVisible(loading);
    const QualificationModel *model = m_host.model();
    m_status->setVisible(!loading);
    m_status->setText(qualificationStatusLine(m_host));
    const bool signal = m_host.signalActive();
    // Without a model the phase falls back to briefing, which is why the start button's condition
    // below tests the model as well.
    const QualificationPhase phase = model ? model->phase() : QualificationPhase::briefing;
    const bool ended = model && (phase == QualificationPhase::complete || phase == QualificationPhase::interrupted);
    m_cancelSignal->setVisible(!loading && signal);
    m_stop->setVisible(!loading && m_host.locked());
    m_start->setVisible(!loading && model && phase == QualificationPhase::briefing && !signal);
    const bool calibrated = m_host.settings().distanceCalibrated;
    // The fit counts only once the distance is calibrated. Before that the button stays live, and
    // the hint below asks for the measurements.
    m_start->setEnabled(!m_host.moving() && !(calibrated && !m_host.fits()));
    m_next->setVisible(!loading && model && phase == QualificationPhase::review);
    m_summary->setVisible(!loading && ended);
    m_restart->setVisible(!loading && ended);
    if (model)
        m_restart->setText(model->practiceStage() ? QStringLiteral("POWTÓRZ SERIĘ") : QStringLiteral("NOWY EGZAMIN"));

    // At most two lines result: one about the measurements or the fit, and one with the host's
    // error or, failing that, the start controller's message.
    QStringList hints;
    if (!calibrated)
        hints << literal("Przed pierwszym startem podaj odległość strzelca i szerokość obrazu.");
    else if (!m_host.fits())
        hints << literal("Tarcza w prawidłowej skali nie mieści się w polu sceny. Powiększ projekcję lub przybliż "
                    "stanowisko do ekranu i zaktualizuj pomiary.");
    if (m_host.error())
        hints << *m_host.error();
    else if (!m_host.startController().message().isEmpty())
        hints << m_host.startController().message();
    m_hint->setText(hints.join(QLatin1Char('\n')));
    m_hint->setVisible(!hints.isEmpty());
    // Kept apart from the host's own error: the button carries the history's message as its text,
    // and pressing it tries again.
    const std::optional<QString> historyError = m_host.history().error();
    m_retry->setVisible(historyError.has_value());
    if (historyError)
        m_retry->setText(*historyError);
    // Hints and buttons come and go with the run: the panel takes the height they need now, not at the last resize.
    if (m_controls->height() != std::min(m_controls->sizeHint().height(), height() / 3))
        place();
}

} // namespace velkor
