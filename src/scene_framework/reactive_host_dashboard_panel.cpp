/*
 * Shows a run's live figures, its progress strip and recent shots above a row of buttons. Data
 * flows one way: refresh() copies the model into the tiles, strip and ribbon, while
 * refreshHistory() separately turns the history's state into the save button's icon and tool tip.
 * Clicks go back to ReactiveHostState as requests and do not change the widgets directly. Compact
 * mode rearranges the same widgets in the grid instead of making new ones. A timer turns the save
 * icon, started and stopped by refreshHistory().
 */
#include "scene_framework/reactive_host_dashboard_panel.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/app_theme.h"
#include "platform/line_icon_painter.h"
#include "platform/number_format.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/shot_ribbon_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velkor {

HostMetricTile::HostMetricTile(const QString &labelLiteral, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_value(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_label->setStyleSheet(AppStyle::sheet(u"color: @text/150; font-size: 10px; letter-spacing: 2px;"));
    QFont digits(QString::fromLatin1(appFontFamily()));
    digits.setPixelSize(26);
    digits.setBold(true);
    m_value->setFont(digits);
    m_value->setStyleSheet(AppStyle::textColour(AppPalette::text));
    // Plain text stops the label from guessing at rich text, so a value or unit with markup
    // characters appears as written.
    m_value->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);
    column->addWidget(m_value);
    setLabelLiteral(labelLiteral);
}

void HostMetricTile::setLabelLiteral(const QString &literal)
{
    m_literal = literal;
    // The literal is translated on every call, so passing the same one again picks up a changed
    // language, while the label is touched only if the result differs.
    const QString shown = localizedLiteral(literal);
    if (shown != m_label->text())
        m_label->setText(shown);
}

void HostMetricTile::setValue(const QString &value, const QString &unit)
{
    // "12.50" with unit "s" becomes "12.50 s"; an empty unit adds no trailing blank.
    const QString shown = unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
    if (shown != m_value->text())
        m_value->setText(shown);
}

QString HostMetricTile::labelText() const
{
    return m_label->text();
}

QString HostMetricTile::valueText() const
{
    return m_value->text();
}

HostProgressView::HostProgressView(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(6);
}

void HostProgressView::setProgress(bool continuous, double fraction, std::vector<bool> lit)
{
    // Equal values skip the repaint, which matters because the panel passes its progress on every
    // refresh. The exact comparison of fractions is enough: an unchanged model gives the same
    // number.
    if (continuous == m_continuous && fraction == m_fraction && lit == m_lit)
        return;
    m_continuous = continuous;
    m_fraction = fraction;
    m_lit = std::move(lit);
    update();
}

void HostProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF whole(rect());
    if (m_continuous) {
        painter.setBrush(QColor(255, 255, 255, 30));
        painter.drawRoundedRect(whole, 3, 3);
        painter.setBrush(AppPalette::teal);
        painter.drawRoundedRect(QRectF(0, 0, whole.width() * std::clamp(m_fraction, 0.0, 1.0), whole.height()), 3, 3);
        return;
    }
    const int count = int(m_lit.size());
    // With no goals there is nothing to draw, and the width below would be divided by zero.
    if (count == 0)
        return;
    const double spacing = 4;
    // Four segments in 300 pixels leave 300 - 3 * 4 = 288, so each is 72 wide; they start at 0,
    // 76, 152 and 228, and the last ends exactly at 300.
    const double w = (whole.width() - spacing * (count - 1)) / count;
    for (int i = 0; i < count; ++i) {
        painter.setBrush(m_lit[std::size_t(i)] ? AppPalette::teal : QColor(255, 255, 255, 30));
        painter.drawRoundedRect(QRectF(i * (w + spacing), 0, w, whole.height()), 3, 3);
    }
}

ReactiveHostDashboardPanel::ReactiveHostDashboardPanel(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_time(new HostMetricTile(QStringLiteral("CZAS SERII"), this)),
      m_progressTile(new HostMetricTile(QString(), this)),
      m_accuracy(new HostMetricTile(QStringLiteral("CELNOŚĆ"), this)),
      m_split(new HostMetricTile(QStringLiteral("OSTATNI SPLIT"), this)), m_run(state, this),
      m_progress(new HostProgressView(this)), m_ribbon(new ShotRibbonView([this] { m_state.showStatistics(); }, this)),
      m_mode(state, this), m_motionSwitch(new QToolButton(this)), m_times(new QPushButton(this)),
      m_historyButton(new QPushButton(this)), m_saveStatus(new QToolButton(this))
{
    setObjectName(QStringLiteral("reactiveHostDashboard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);
    m_metrics = new QGridLayout;
    m_metrics->setHorizontalSpacing(26);
    m_metrics->setVerticalSpacing(8);
    column->addLayout(m_metrics);
    column->addWidget(m_progress);
    column->addWidget(m_ribbon);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_mode.indicator);
    row->addWidget(m_mode.toggle);
    m_motionSwitch->setObjectName(QStringLiteral("reactiveHostMotionSwitch"));
    m_motionSwitch->setIconSize(QSize(18, 18));
    m_motionSwitch->setCursor(Qt::PointingHandCursor);
    m_motionSwitch->setFocusPolicy(Qt::NoFocus);
    m_motionSwitch->setStyleSheet(host_style::iconButton());
    connect(m_motionSwitch, &QToolButton::clicked, this, [this] {
        HostResetRequest request;
        // The wanted motion is read from the model at the click, so the button switches away from
        // whatever is current.
        request.motion = !m_state.model().motion();
        request.arm = false;
        m_state.reset(request);
    });
    row->addWidget(m_motionSwitch);
    row->addStretch(1);
    m_times->setObjectName(QStringLiteral("reactiveHostTimes"));
    m_times->setIcon(line_icons::timer(AppPalette::text));
    m_times->setCursor(Qt::PointingHandCursor);
    m_times->setFocusPolicy(Qt::NoFocus);
    m_times->setStyleSheet(host_style::textButton());
    connect(m_times, &QPushButton::clicked, this, [this] { m_state.showStatistics(); });
    row->addWidget(m_times);
    m_historyButton->setObjectName(QStringLiteral("reactiveHostHistoryText"));
    m_historyButton->setCursor(Qt::PointingHandCursor);
    m_historyButton->setFocusPolicy(Qt::NoFocus);
    m_historyButton->setStyleSheet(host_style::textButton());
    connect(m_historyButton, &QPushButton::clicked, this, [this] { m_state.showStatistics(true); });
    row->addWidget(m_historyButton);
    m_saveStatus->setObjectName(QStringLiteral("reactiveHostSaveStatus"));
    m_saveStatus->setIconSize(QSize(18, 18));
    m_saveStatus->setCursor(Qt::PointingHandCursor);
    m_saveStatus->setFocusPolicy(Qt::NoFocus);
    m_saveStatus->setStyleSheet(host_style::iconButton());
    connect(m_saveStatus, &QToolButton::clicked, this, [this] {
        // The button has two roles, decided at the click: with an error standing it retries the
        // save, otherwise it opens the statistics as the history button does.
        if (m_state.history().error())
            m_state.history().retry();
        else
            m_state.showStatistics(true);
    });
    row->addWidget(m_saveStatus);
    column->addLayout(row);

    // A tick every 90 ms moves the icon by 0.08 of a turn; the 14 positions from 0 to 1.04 make a
    // cycle of about 1.3 seconds.
    m_saveTurn.setInterval(90);
    connect(&m_saveTurn, &QTimer::timeout, this, &ReactiveHostDashboardPanel::turnSaveIcon);
    // The widgets need their cells before the first fill, and both refreshes run here so that the
    // panel is complete before any change is signalled.
    placeRunControls();
    refresh();
    refreshHistory();
}

void ReactiveHostDashboardPanel::placeRunControls()
{
    // Taking the widgets out first keeps the grid from holding old cells beside the new ones.
    // Removal neither deletes nor hides them, and on the first call there is nothing to remove.
    for (QWidget *item : {static_cast<QWidget *>(m_time), static_cast<QWidget *>(m_progressTile),
                          static_cast<QWidget *>(m_accuracy), static_cast<QWidget *>(m_split),
                          static_cast<QWidget *>(m_run.pause), static_cast<QWidget *>(m_run.start)})
        m_metrics->removeWidget(item);
    m_metrics->addWidget(m_time, 0, 0);
    m_metrics->addWidget(m_progressTile, 0, 1);
    m_metrics->addWidget(m_accuracy, 0, 2);
    // The stretching column is 3 in compact mode and 4 otherwise; if the old one were left set,
    // the two would share the spare width after a switch.
    for (int c = 0; c < 8; ++c)
        m_metrics->setColumnStretch(c, 0);
    if (m_compact) {
        // The figures take the first row; pause and START their own row, at the right.
        m_split->hide();
        // Column 3 is empty in this mode and takes all the spare width, which pushes pause and
        // START to the right edge.
        m_metrics->setColumnStretch(3, 1);
        m_metrics->addWidget(m_run.pause, 1, 4, Qt::AlignRight);
        m_metrics->addWidget(m_run.start, 1, 5, Qt::AlignRight);
    } else {
        m_split->show();
        m_metrics->addWidget(m_split, 0, 3);
        // The empty column 4 does the same job here, between the split tile and the controls.
        m_metrics->setColumnStretch(4, 1);
        m_metrics->addWidget(m_run.pause, 0, 5, Qt::AlignVCenter);
        m_metrics->addWidget(m_run.start, 0, 6, Qt::AlignVCenter);
    }
}

void ReactiveHostDashboardPanel::setCompact(bool compact)
{
    // Leaving early spares the grid a rebuild when the host repeats the current mode.
    if (compact == m_compact)
        return;
    m_compact = compact;
    // The history stays within reach in compact mode through the save button, as long as no error
    // turns that button into a retry.
    m_historyButton->setVisible(!compact);
    placeRunControls();
    refresh();
}

void ReactiveHostDashboardPanel::refresh()
{
    const ArenaModel &model = m_state.model();
    const std::vector<ArenaShot> &shots = model.shots();
    m_time->setValue(formatFixed(model.elapsed(), 2), QStringLiteral("s"));
    // The labels are set again on each refresh because the progress label comes from the model and
    // the others must follow the language.
    for (auto [tile, literal] : {std::pair{m_time, QStringLiteral("CZAS SERII")},
                                 {m_progressTile, model.progressLabel()},
                                 {m_accuracy, QStringLiteral("CELNOŚĆ")},
                                 {m_split, QStringLiteral("OSTATNI SPLIT")}})
        tile->setLabelLiteral(literal);
    m_progressTile->setValue(model.progressValueLabel(), model.progressGoalLabel());
    // Before the first shot there is no accuracy to show, so a dash stands in place of the number.
    m_accuracy->setValue(shots.empty() ? QStringLiteral("—") : formatFixed(model.accuracy(), 0), QStringLiteral("%"));
    // The split can be missing in two ways, with no shots at all or with a last shot that has
    // none; both end as a dash.
    const std::optional<double> split = shots.empty() ? std::nullopt : shots.back().split;
    m_split->setValue(split ? formatFixed(*split, 2) : QStringLiteral("—"), QStringLiteral("s"));
    m_run.refresh(m_state);

    if (model.continuousProgress()) {
        m_progress->setProgress(true, std::clamp(model.progressFraction(), 0.0, 1.0), {});
    } else {
        // A negative count is raised to zero, since converting it to an unsigned size would ask
        // for an enormous vector.
        const int goals = std::max(0, model.goalCount());
        std::vector<bool> lit(std::size_t(goals), false);
        const bool plates = model.scoringMode() == QLatin1String("hit");
        // In "hit" mode a segment belongs to one slot, so falls in slots 0 and 2 light the first
        // and third. In other modes the segments fill from the left: progress 2 of 5 lights the
        // first two. Goals beyond the fall time slots stay unlit instead of reading past the end.
        for (int i = 0; i < goals; ++i)
            lit[std::size_t(i)] = plates ? (i < ArenaModel::fallTimeSlots && model.fallTimes()[std::size_t(i)].has_value())
                                         : i < model.progress();
        m_progress->setProgress(false, 0, std::move(lit));
    }
    const bool ribbon = m_state.settings().recentShots;
    // Equality here means a mismatch: hidden though wanted, or shown though not wanted. Only then
    // is the visibility changed.
    if (m_ribbon->isHidden() == ribbon)
        m_ribbon->setVisible(ribbon);
    // A hidden ribbon is not fed; the refresh that shows it again also hands it the current shots.
    if (ribbon)
        m_ribbon->setShots(shots);

    m_mode.refresh(m_state);
    const bool moving = model.motion();
    // The tool tip names the mode a click leads to, while the icon below shows the mode now in
    // force.
    setToolTipIfChanged(m_motionSwitch, moving ? localizedLiteral(QStringLiteral("Cele statyczne"))
                                               : localizedLiteral(m_state.definition().motionModeLabel));
    if (m_shownMoving != moving) {
        m_shownMoving = moving;
        m_motionSwitch->setIcon(moving ? line_icons::twoWayArrow(AppPalette::text)
                                       : line_icons::flatLine(AppPalette::text));
    }
    m_times->setText(localizedLiteral(QStringLiteral("TIMER / SPLITY")));
    m_historyButton->setText(localizedLiteral(QStringLiteral("HISTORIA")));
}

void ReactiveHostDashboardPanel::refreshHistory()
{
    const ArenaHistory &history = m_state.history();
    // An error outranks a save in progress, so a failure stays visible, and its timer is stopped
    // so that no tick paints over the warning.
    if (const std::optional<QString> error = history.error()) {
        m_saveTurn.stop();
        m_saveStatus->setIcon(line_icons::warning(AppPalette::accent));
        setToolTipIfChanged(m_saveStatus, *error); // as the history wrote it
        return;
    }
    if (history.saving()) {
        setToolTipIfChanged(m_saveStatus, localizedLiteral(QStringLiteral("Zapisywanie…")));
        // A timer already running is left alone, because starting it again would restart its
        // interval and frequent calls could hold the icon still. The direct call shows the first
        // position without waiting for a tick.
        if (!m_saveTurn.isActive()) {
            m_saveTurn.start();
            turnSaveIcon();
        }
        return;
    }
    // The timer stops before the idle icon is set; a later tick would replace it with the turning
    // one.
    m_saveTurn.stop();
    m_saveStatus->setIcon(line_icons::save(AppPalette::teal));
    setToolTipIfChanged(m_saveStatus, localizedLiteral(QStringLiteral("Automatyczny zapis treningów")));
}

void ReactiveHostDashboardPanel::turnSaveIcon()
{
    m_turn = m_turn >= 1 ? 0 : m_turn + 0.08;
    m_saveStatus->setIcon(line_icons::saving(AppPalette::teal, m_turn));
}

int ReactiveHostDashboardPanel::heightForWidth(int) const
{
    // The width is ignored because the rows of this panel do not wrap; the height changes with the
    // layout's content, such as the second control row or the ribbon.
    return layout()->sizeHint().height();
}

void ReactiveHostDashboardPanel::paintEvent(QPaintEvent *)
{
    // Qt paints a parent before its children, so the glass lies beneath the tiles and buttons.
    QPainter painter(this);
    m_panel.paint(painter, rect());
}

} // namespace velkor
