/*
 * Builds the wrapping bar of run controls, together with the START/pause pair, the mode switch and
 * the button styles that the dashboard panel also uses. Clicks go to ReactiveHostState as reset,
 * pause, statistics or retry calls, and the outcome comes back through refresh(), which reads the
 * state and updates texts, icons and visibility. The same row routine measures and places, so the
 * height promised to the parent layout matches what is drawn. The click handlers keep a reference
 * to the state, which therefore has to outlive these widgets.
 */
#include "scene_framework/reactive_host_controls_bar.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_host_texts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace velkor {

namespace {
// Pixels between neighbouring items and also between rows; the padding below is kept free on all
// four sides.
constexpr int gap = 10;
constexpr int padding = 12;
} // namespace

void setToolTipIfChanged(QWidget *widget, const QString &toolTip)
{
    if (widget->toolTip() != toolTip)
        widget->setToolTip(toolTip);
}

namespace host_style {
QString textButton()
{
    return AppStyle::sheet(
        u"QPushButton { color: @text; background: rgba(255,255,255,16); border: 1px solid rgba(255,255,255,36);"
        " border-radius: 8px; padding: 0 12px; min-height: 36px; font-size: 12px; font-weight: 700;"
        " letter-spacing: 1px; }"
        "QPushButton:hover { background: rgba(255,255,255,34); }");
}
// The checked rule must stay last: on a checked button under the pointer it and the hover rule
// match equally well, and the later one wins, so the teal stays.
QString modeButton()
{
    return textButton() + AppStyle::sheet(
        u"QPushButton:checked { color: @page; background: @teal; border-color: @teal; }");
}
QString iconButton()
{
    return QStringLiteral(
        "QToolButton { background: rgba(255,255,255,16); border: 1px solid rgba(255,255,255,36);"
        " border-radius: 8px; min-width: 36px; min-height: 36px; }"
        "QToolButton:hover { background: rgba(255,255,255,34); }");
}
QString startButton()
{
    return AppStyle::sheet(
        u"QPushButton { background: @accent; color: @page; border: none; border-radius: 10px; padding: 0 22px;"
        " min-height: 42px; min-width: 150px; font-weight: 800; font-size: 14px; letter-spacing: 2px; }"
        "QPushButton:disabled { background: @controlLine; color: @mutedText; }");
}
} // namespace host_style

// Both connections use the parent as context, so they end when the parent is destroyed.
HostRunControls::HostRunControls(ReactiveHostState &state, QWidget *parent)
    : start(new QPushButton(parent)), pause(new QToolButton(parent))
{
    start->setObjectName(QStringLiteral("reactiveHostStart"));
    start->setCursor(Qt::PointingHandCursor);
    // Without focus the button cannot be pressed by the Space key, and a click leaves the keyboard
    // focus where it was.
    start->setFocusPolicy(Qt::NoFocus);
    start->setStyleSheet(host_style::startButton());
    // START asks for a training run even when a demonstration is showing; the request's other
    // fields keep their defaults.
    QObject::connect(start, &QPushButton::clicked, parent, [&state] {
        HostResetRequest request;
        request.demonstration = false;
        state.reset(request);
    });
    pause->setObjectName(QStringLiteral("reactiveHostPause"));
    pause->setCursor(Qt::PointingHandCursor);
    pause->setFocusPolicy(Qt::NoFocus);
    pause->setIconSize(QSize(18, 18));
    pause->setStyleSheet(host_style::iconButton());
    QObject::connect(pause, &QToolButton::clicked, parent, [&state] { state.togglePause(); });
}

void HostRunControls::refresh(const ReactiveHostState &state)
{
    const ArenaModel &model = state.model();
    // An active start sequence is tested before the paused flag, in the same order as
    // togglePause() acts, so the icon names what a press will do: with a sequence active and the
    // model paused it still shows cancel.
    const bool active = state.startSequenceActive();
    start->setText(localizedLiteral(reactiveStartLiteral(active, model.demonstration(), model.awaitSignal())));
    start->setEnabled(!state.loading());
    // 0: cancel, 1: resume, 2: pause; the icon is drawn only when the kind changes.
    const int kind = active ? 0 : model.paused() ? 1 : 2;
    setToolTipIfChanged(pause, localizedLiteral(kind == 0   ? QStringLiteral("Anuluj start")
                                                : kind == 1 ? QStringLiteral("Wznów")
                                                            : QStringLiteral("Pauza")));
    // The kind starts at -1, which matches none of the three, so the first refresh always sets an
    // icon.
    if (pauseKind != kind) {
        pauseKind = kind;
        pause->setIcon(kind == 0   ? line_icons::close(AppPalette::text)
                       : kind == 1 ? line_icons::play(AppPalette::text)
                                   : line_icons::pause(AppPalette::text));
    }
}

HostModeSwitch::HostModeSwitch(ReactiveHostState &state, QWidget *parent)
    : indicator(new QLabel(parent)), toggle(new QPushButton(parent))
{
    indicator->setObjectName(QStringLiteral("reactiveHostModeIndicator"));
    toggle->setObjectName(QStringLiteral("reactiveHostDemonstrationSwitch"));
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->setStyleSheet(host_style::textButton());
    QObject::connect(toggle, &QPushButton::clicked, parent, [&state] {
        HostResetRequest request;
        // The opposite mode is worked out at the time of the click, so the request is right even
        // if the run changed mode by other means.
        request.demonstration = !state.model().demonstration();
        request.arm = false;
        state.reset(request);
    });
}

void HostModeSwitch::refresh(const ReactiveHostState &state)
{
    const bool demonstration = state.model().demonstration();
    indicator->setText(QStringLiteral("● ") + localizedLiteral(demonstration ? QStringLiteral("DEMO")
                                                                              : QStringLiteral("TRENING")));
    // A new style sheet polishes the label again: set only when the mode changed. Made once, as this runs on
    // every change of the model.
    static const QString demonstrationStyle =
        AppStyle::sheet(u"color: @accent; font-weight: 700; letter-spacing: 2px;");
    static const QString trainingStyle = AppStyle::sheet(u"color: @teal; font-weight: 700; letter-spacing: 2px;");
    const QString &style = demonstration ? demonstrationStyle : trainingStyle;
    if (indicator->styleSheet() != style)
        indicator->setStyleSheet(style);
    toggle->setText(localizedLiteral(demonstration ? QStringLiteral("Przejdź do treningu")
                                                   : QStringLiteral("Włącz pokaz")));
}

ReactiveHostControlsBar::ReactiveHostControlsBar(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_mode(state, this), m_times(new QPushButton(this)),
      m_history(new QToolButton(this)), m_run(state, this), m_startStatus(new QLabel(this)),
      m_message(new QLabel(this)), m_retry(new QPushButton(this))
{
    setObjectName(QStringLiteral("reactiveHostControls"));
    // The two mode buttons are made together or not at all, so a null test of m_static elsewhere
    // answers for both.
    if (m_state.definition().showsModeButtons) {
        auto modeButton = [this](bool motion) {
            auto *button = new QPushButton(this);
            button->setObjectName(motion ? QStringLiteral("reactiveHostMotionMode")
                                         : QStringLiteral("reactiveHostStaticMode"));
            // A checkable button flips its own mark when clicked; refresh() then sets the mark
            // from the model, which has the last word.
            button->setCheckable(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setFocusPolicy(Qt::NoFocus);
            button->setStyleSheet(host_style::modeButton());
            connect(button, &QPushButton::clicked, this, [this, motion] {
                HostResetRequest request;
                request.motion = motion;
                request.arm = false;
                m_state.reset(request);
            });
            return button;
        };
        m_static = modeButton(false);
        m_motion = modeButton(true);
        // The labels are kept untranslated, so that refresh() can translate them again each time.
        m_staticLiteral = m_state.definition().staticModeLabel;
        m_motionLiteral = m_state.definition().motionModeLabel;
    }
    m_times->setObjectName(QStringLiteral("reactiveHostTimes"));
    m_times->setIcon(line_icons::timer(AppPalette::text));
    m_times->setCursor(Qt::PointingHandCursor);
    m_times->setFocusPolicy(Qt::NoFocus);
    m_times->setStyleSheet(host_style::textButton());
    connect(m_times, &QPushButton::clicked, this, [this] { m_state.showStatistics(); });
    m_history->setObjectName(QStringLiteral("reactiveHostHistory"));
    m_history->setIcon(line_icons::history(AppPalette::text));
    m_history->setIconSize(QSize(18, 18));
    m_history->setCursor(Qt::PointingHandCursor);
    m_history->setFocusPolicy(Qt::NoFocus);
    m_history->setStyleSheet(host_style::iconButton());
    connect(m_history, &QToolButton::clicked, this, [this] { m_state.showStatistics(true); });
    m_startStatus->setObjectName(QStringLiteral("reactiveHostStartStatus"));
    m_startStatus->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: 700; letter-spacing: 1px;"));
    m_message->setObjectName(QStringLiteral("reactiveHostControlsMessage"));
    m_message->setStyleSheet(AppStyle::textColour(AppPalette::accent));
    m_retry->setObjectName(QStringLiteral("reactiveHostHistoryRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFocusPolicy(Qt::NoFocus);
    // The accent rule follows the shared style because both use the same selector and the later
    // colours replace the earlier ones.
    m_retry->setStyleSheet(host_style::textButton() +
                           AppStyle::sheet(u"QPushButton { color: @accent; border-color: @accent/140; }"));
    connect(m_retry, &QPushButton::clicked, this, [this] { m_state.history().retry(); });
    // The stored width is still -1 here, so this first refresh cannot take the early return and
    // does lay out the rows.
    refresh();
}

void ReactiveHostControlsBar::setCompact(bool compact)
{
    m_compact = compact;
    refresh();
}

void ReactiveHostControlsBar::refresh()
{
    const ArenaModel &model = m_state.model();
    m_mode.refresh(m_state);
    if (m_static) {
        m_static->setText(localizedLiteral(m_staticLiteral));
        m_static->setChecked(!model.motion());
        m_motion->setText(localizedLiteral(m_motionLiteral));
        m_motion->setChecked(model.motion());
    }
    m_times->setText(localizedLiteral(QStringLiteral("TIMER / SPLITY")));
    setToolTipIfChanged(m_history, localizedLiteral(QStringLiteral("Historia treningów")));
    m_run.refresh(m_state);

    const bool sequence = m_state.startSequenceActive();
    // The start status appears in the bar only in compact mode; otherwise the text is empty and
    // the label gives up its place in the rows.
    const QString startStatus = m_compact ? reactiveStartStatus(&AppLocalizations::of(),
                                                                m_state.startController().phase(), sequence,
                                                                model.awaitSignal())
                                          : QString();
    m_startStatus->setText(startStatus);
    m_startStatus->setVisible(!startStatus.isEmpty());
    const QString message = m_state.message().value_or(QString());
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    const std::optional<QString> historyError = m_state.history().error();
    // The error text itself is the button's caption, so the button both reports the failure and
    // retries on a click.
    m_retry->setText(historyError.value_or(QString()));
    m_retry->setVisible(historyError.has_value());
    // The rows are laid out again only when an item shows, hides or changes its size.
    Arrangement now = arrangement();
    if (now == m_arranged && width() == m_arrangedWidth)
        return;
    // The parent layout is asked for a new height only if the wrapped rows need one. The rows are
    // still placed at once below, because no resize event comes when the size stays the same.
    if (heightForWidth(width()) != height())
        updateGeometry();
    layoutRows(width(), true);
    m_arranged = std::move(now);
    m_arrangedWidth = width();
}

// Holds the items in order with their size hints, so a text change that leaves a hint equal causes
// no new layout.
ReactiveHostControlsBar::Arrangement ReactiveHostControlsBar::arrangement() const
{
    Arrangement shown;
    for (QWidget *item : items())
        shown.emplace_back(item, item->sizeHint());
    return shown;
}

std::vector<QWidget *> ReactiveHostControlsBar::items() const
{
    // This order is the order on screen, left to right and then row by row. The mode items go in
    // unchecked because this class never hides them.
    std::vector<QWidget *> shown{m_mode.indicator, m_mode.toggle};
    if (m_static) {
        shown.push_back(m_static);
        shown.push_back(m_motion);
    }
    for (QWidget *item : std::initializer_list<QWidget *>{m_times, m_history, m_run.pause, m_run.start,
                                                          m_startStatus, m_message, m_retry}) {
        // isHidden() is used because isVisible() is false for every child until the bar itself is
        // shown, which would make an early height measurement miss these items.
        if (!item->isHidden())
            shown.push_back(item);
    }
    return shown;
}

// Example with width 224, so 200 inside the padding, and items 90, 60 and 80 wide and 36 high. The
// first two use 90 + 10 + 60 = 160; the third would make 250, so it wraps. The spare 40 goes
// between the first two, placing them at x 12 and 152, the second ending at 212. The height is 12
// + 36 + 10 + 36 + 12 = 106.
int ReactiveHostControlsBar::layoutRows(int width, bool place) const
{
    const std::vector<QWidget *> shown = items();
    const int inner = std::max(1, width - 2 * padding);
    int top = padding;
    std::size_t first = 0;
    while (first < shown.size()) {
        // Take items while they fit, then spread the row's spare width between them.
        int used = 0;
        int rowHeight = 0;
        std::size_t end = first;
        while (end < shown.size()) {
            const int w = shown[end]->sizeHint().width();
            // The first item of a row is taken even if it is wider than the row; otherwise end
            // would stay at first and the outer loop would never finish.
            if (end > first && used + gap + w > inner)
                break;
            used += (end > first ? gap : 0) + w;
            rowHeight = std::max(rowHeight, shown[end]->sizeHint().height());
            ++end;
        }
        if (place) {
            const int count = int(end - first);
            const int spare = std::max(0, inner - used);
            // A single item gets no spread, which avoids dividing by zero and leaves it at the
            // left edge.
            const double spread = count > 1 ? double(spare) / (count - 1) : 0;
            double x = padding;
            for (std::size_t i = first; i < end; ++i) {
                const QSize hint = shown[i]->sizeHint();
                // Only the placed position is cut to whole pixels; x keeps its fraction, so
                // rounding does not add up along the row. Lower items are centred on the row's
                // tallest one.
                shown[i]->setGeometry(int(x), top + (rowHeight - hint.height()) / 2, hint.width(), hint.height());
                x += hint.width() + gap + spread;
            }
        }
        top += rowHeight + gap;
        first = end;
    }
    // Each row added a gap below itself, so the last one is exchanged for the bottom padding.
    return top - gap + padding;
}

int ReactiveHostControlsBar::heightForWidth(int width) const
{
    return layoutRows(width, false);
}

QSize ReactiveHostControlsBar::sizeHint() const
{
    // The 800 is only a preferred width; the height is the one the rows take at that width.
    return QSize(800, heightForWidth(800));
}

void ReactiveHostControlsBar::resizeEvent(QResizeEvent *)
{
    // A resize places the rows without comparing, then records the result, so that the next
    // refresh can skip the work if nothing changed.
    layoutRows(width(), true);
    m_arranged = arrangement();
    m_arrangedWidth = width();
}

void ReactiveHostControlsBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_panel.paint(painter, rect());
}

} // namespace velkor
