/*
 * Lays out the stage's control bar and connects its buttons to the callbacks passed in as Actions.
 * Each callback is moved into its button, so the bar itself keeps none of them. Texts and tooltips
 * that depend on the language are set in retranslate, which the constructor calls once all widgets
 * exist and which runs again on each language change. The START/STOP button does not track the run
 * by itself: its owner reports the state through setRunning.
 */
#include "stage_view/scene_control_bar_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace velkor {

namespace {

const QString buttonStyle = AppStyle::sheet(
    u"QPushButton, QToolButton { background: @controlBar/200; color: white; border: 1px solid "
    "@hudEdge/85; border-radius: 8px; font-weight: 800; padding: 8px 12px; }"
    "QPushButton:disabled, QToolButton:disabled { color: @disabledText; }");

void connectAction(QAbstractButton *button, std::function<void()> action)
{
    // Has to read the action before the next statement moves it away; a moved-from std::function
    // may test as empty or not.
    button->setEnabled(static_cast<bool>(action));
    // Using the button as context ends the connection with it. The inner test matters if the
    // button is enabled later, since calling an empty std::function throws.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
}

QToolButton *controlBarButton(const QIcon &icon, const QString &tooltipLiteral, std::function<void()> action,
                              QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize({20, 20});
    // Keeps the untranslated literal on the button, so retranslate can look it up again for
    // whichever language is selected.
    button->setProperty("tooltipLiteral", tooltipLiteral);
    button->setStyleSheet(buttonStyle);
    connectAction(button, std::move(action));
    return button;
}

} // namespace

ProjectionControlButton::ProjectionControlButton(std::function<void()> onStart, std::function<void()> onStop,
                                                 QWidget *parent)
    : QPushButton(parent), m_onStart(std::move(onStart)), m_onStop(std::move(onStop))
{
    setObjectName(QStringLiteral("projectionControlButton"));
    setFixedSize(180, 58);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, [this] {
        // The choice is made at the moment of the click. A click does not change m_running, so the
        // button keeps its face until setRunning reports the new state.
        const std::function<void()> &action = m_running ? m_onStop : m_onStart;
        if (action)
            action();
    });
    setRunning(false);
}

void ProjectionControlButton::setRunning(bool running)
{
    // Skips restyling when nothing changes. The constructor's setRunning(false) equals the initial
    // m_running, and only the empty text lets that first call through to set START and its colour.
    if (running == m_running && !text().isEmpty())
        return;
    m_running = running;
    setText(running ? QStringLiteral("STOP") : QStringLiteral("START"));
    setStyleSheet(AppStyle::sheet(u"QPushButton { background: %1; color: white; border: 1px solid @hudEdge/85; "
                                  "border-radius: 8px; font-size: 18px; font-weight: 900; }")
                      .arg(running ? QStringLiteral("rgba(141, 18, 21, 204)") : QStringLiteral("rgba(10, 122, 61, 204)")));
}

SceneControlBar::SceneControlBar(Actions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("portable-scene-controls"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);

    m_label = new QLabel(this);
    m_label->setStyleSheet(AppStyle::sheet(u"color: @highlight; font-weight: 900; background: transparent;"));
    row->addWidget(m_label);
    // This stretch and the one after the loop share the free width equally, which keeps the four
    // buttons midway between the label and the RESET pair.
    row->addStretch();

    const QColor iconColour = AppPalette::accent;
    m_splits = new QPushButton(line_icons::timer(iconColour), QString(), this);
    m_splits->setStyleSheet(buttonStyle);
    connectAction(m_splits, std::move(actions.openCurrentRunResults));
    m_history = controlBarButton(line_icons::history(iconColour), QStringLiteral("Historia treningów"),
                                 std::move(actions.openResults), this);
    m_timer = controlBarButton(line_icons::sliders(iconColour), QStringLiteral("Ustawienia timera i widoku"),
                               std::move(actions.openTimerSettings), this);
    m_zoom = controlBarButton(line_icons::zoom(iconColour), QStringLiteral("Skala celów"),
                              std::move(actions.openTargetZoom), this);
    // The casts give the braced list one element type, as the buttons are of two classes; the list
    // order is the order on screen.
    for (QWidget *button : {static_cast<QWidget *>(m_splits), static_cast<QWidget *>(m_history),
                            static_cast<QWidget *>(m_timer), static_cast<QWidget *>(m_zoom)})
        row->addWidget(button);
    row->addStretch();

    m_reset = new QPushButton(line_icons::back(iconColour), QStringLiteral("RESET"), this);
    m_reset->setObjectName(QStringLiteral("sceneReset"));
    m_reset->setStyleSheet(buttonStyle);
    // An empty reset is replaced by a callback that does nothing, so connectAction leaves RESET
    // enabled.
    connectAction(m_reset, actions.reset ? std::move(actions.reset) : [] {});
    row->addWidget(m_reset);
    // Adds 8 - 12 = -4 px to the row's usual 12 px, so RESET and START/STOP stand 8 px apart.
    row->addSpacing(8 - row->spacing());
    m_control = new ProjectionControlButton(std::move(actions.start), std::move(actions.stop), this);
    row->addWidget(m_control);

    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SceneControlBar::retranslate);
    // Must follow the creation of every widget that retranslate touches; it also gives the splits
    // button its first text.
    retranslate();
}

void SceneControlBar::retranslate()
{
    m_label->setText(localizedLiteral(QStringLiteral("● TRENING")));
    m_splits->setText(localizedLiteral(QStringLiteral("TIMER / SPLITY")));
    for (QToolButton *button : {m_history, m_timer, m_zoom})
        button->setToolTip(localizedLiteral(button->property("tooltipLiteral").toString()));
}

void SceneControlBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_box.paint(painter, rect(), 10, AppPalette::controlBarEdge, AppPalette::withAlpha(AppPalette::controlBar, 0xC7));
}

} // namespace velkor
