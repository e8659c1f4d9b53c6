/*
 * Builds the bar once, from left to right, and afterwards changes its widgets in place. Each
 * button hands its click to ReactiveHostState and changes nothing in the bar itself; the result
 * shows when refresh() next reads the state. setCompact() swaps the wide and narrow parts and then
 * calls refresh(). The constructor ends with setCompact(false), so the widgets those two methods
 * touch must exist by then.
 */
#include "scene_framework/reactive_host_header_bar.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "scene_framework/reactive_host_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace velkor {

namespace {

// Shared by the icon buttons. The disabled rule replaces the fill alone, so a disabled button
// keeps its border.
const QString buttonStyle = QStringLiteral(
    "QToolButton { background: rgba(255,255,255,14); border: 1px solid rgba(255,255,255,30); border-radius: 8px; }"
    "QToolButton:hover { background: rgba(255,255,255,36); }"
    "QToolButton:disabled { background: transparent; }");
} // namespace

ReactiveHostHeaderBar::ReactiveHostHeaderBar(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("reactiveHostHeader"));
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(10);

    m_back = iconButton(QStringLiteral("headerBack"));
    m_back->setIcon(line_icons::back(AppPalette::text));
    connect(m_back, &QToolButton::clicked, this, [this] { m_state.leave(); });
    row->addWidget(m_back);

    m_mark = new QLabel(this);
    m_mark->setPixmap(line_icons::target(AppPalette::accent).pixmap(26, 26));
    row->addWidget(m_mark);

    m_product = new QLabel(QStringLiteral("Velkor"), this);
    m_product->setStyleSheet(AppStyle::sheet(u"color: @text; font-size: 17px; font-weight: 700;"));
    row->addWidget(m_product);
    m_separator = new QWidget(this);
    m_separator->setFixedSize(1, 22);
    m_separator->setStyleSheet(QStringLiteral("background: rgba(255,255,255,60);"));
    row->addWidget(m_separator);
    // Left empty here: refresh() fills in the translated text, so a change of language needs no
    // new label.
    m_breadcrumb = new QLabel(this);
    m_breadcrumb->setObjectName(QStringLiteral("headerBreadcrumb"));
    m_breadcrumb->setStyleSheet(AppStyle::sheet(u"color: @text/150; font-size: 12px; letter-spacing: 2px;"));
    row->addWidget(m_breadcrumb, 0, Qt::AlignVCenter);
    // Takes up the spare width, which keeps the buttons below at the right edge even when compact
    // mode hides the labels before it.
    row->addStretch(1);

    m_zoom = iconButton(QStringLiteral("headerZoom"));
    m_zoom->setIcon(line_icons::zoom(AppPalette::text));
    // The returned task is dropped on purpose of the call's form: the coroutine carries on by
    // itself and checks after its wait that the state still exists. The other dialog buttons work
    // the same way.
    connect(m_zoom, &QToolButton::clicked, this, [this] { m_state.showTargetScale(); });
    row->addWidget(m_zoom);

    // Decided once, at construction. Without scene settings the pointer stays null, so code that
    // uses this button has to test it first, as refresh() does.
    if (m_state.scene().openSettings) {
        m_sceneSettings = iconButton(QStringLiteral("headerSceneSettings"));
        m_sceneSettings->setIcon(line_icons::timer(AppPalette::text));
        connect(m_sceneSettings, &QToolButton::clicked, this, [this] { m_state.showSceneSettings(); });
        row->addWidget(m_sceneSettings);
    }

    m_timerSettings = iconButton(QStringLiteral("headerTimerSettings"));
    m_timerSettings->setIcon(line_icons::sliders(AppPalette::text));
    connect(m_timerSettings, &QToolButton::clicked, this, [this] { m_state.showSettings(); });
    row->addWidget(m_timerSettings);

    // The laser control exists twice with the same action: this icon for the compact bar and the
    // wider text button for the full one. setCompact() shows exactly one of them.
    m_laserIcon = iconButton(QStringLiteral("headerLaserIcon"));
    m_laserIcon->setIcon(line_icons::laser(AppPalette::text));
    connect(m_laserIcon, &QToolButton::clicked, this, [this] { m_state.toggleLaserTuning(); });
    row->addWidget(m_laserIcon);
    m_laserText = new QPushButton(QStringLiteral("LASER"), this);
    m_laserText->setObjectName(QStringLiteral("headerLaserText"));
    m_laserText->setCursor(Qt::PointingHandCursor);
    m_laserText->setFocusPolicy(Qt::NoFocus);
    m_laserText->setFixedHeight(36);
    m_laserText->setStyleSheet(AppStyle::sheet(
        u"QPushButton { color: @accent; background: @accent/26; border: 1px solid @accent/120;"
        " border-radius: 8px; padding: 0 14px; font-weight: 700; letter-spacing: 2px; }"));
    connect(m_laserText, &QPushButton::clicked, this, [this] { m_state.toggleLaserTuning(); });
    row->addWidget(m_laserText);

    m_history = iconButton(QStringLiteral("headerHistory"));
    m_history->setIcon(line_icons::history(AppPalette::text));
    connect(m_history, &QToolButton::clicked, this, [this] { m_state.showStatistics(true); });
    row->addWidget(m_history);

    // The category is shown as the definition gives it, without translation, so refresh() has no
    // need to touch it.
    m_category = new QLabel(m_state.definition().category, this);
    m_category->setObjectName(QStringLiteral("headerCategory"));
    m_category->setStyleSheet(AppStyle::sheet(
        u"color: @teal; border: 1px solid @teal/120; border-radius: 6px; padding: 4px 10px;"
        " font-size: 11px; font-weight: 700; letter-spacing: 2px;"));
    row->addWidget(m_category, 0, Qt::AlignVCenter);

    // No icon is set here; the first refresh() chooses it from the sound setting.
    m_sound = iconButton(QStringLiteral("headerSound"));
    connect(m_sound, &QToolButton::clicked, this, [this] { m_state.toggleShotSound(); });
    row->addWidget(m_sound);

    m_help = iconButton(QStringLiteral("headerHelp"));
    m_help->setIcon(line_icons::help(AppPalette::text));
    connect(m_help, &QToolButton::clicked, this, [this] { m_state.openGuide(); });
    row->addWidget(m_help);

    // Has to stay last: it reaches refresh(), which uses nearly all the pointers assigned above,
    // and several of them have no initial value.
    setCompact(false);
}

// Gives the button its parent, name and common look; the caller still sets the icon, connects the
// click and adds it to the row. Without focus, a click leaves the keyboard focus where it was. The
// 20 pixel icon in a 38 pixel square leaves 9 pixels on each side.
QToolButton *ReactiveHostHeaderBar::iconButton(const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(38, 38);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(buttonStyle);
    return button;
}

// Hidden widgets take no room in the row, so the layout closes up without being rebuilt. Repeating
// the same value is harmless and still refreshes the texts.
void ReactiveHostHeaderBar::setCompact(bool compact)
{
    m_compact = compact;
    m_product->setVisible(!compact);
    m_separator->setVisible(!compact);
    m_breadcrumb->setVisible(!compact);
    m_category->setVisible(!compact);
    m_laserIcon->setVisible(compact);
    m_laserText->setVisible(!compact);
    refresh();
}

// Brings texts, enabled buttons and the sound icon in line with the state; it can be called
// repeatedly. Both settings buttons are disabled while the host is loading, when showSettings()
// and showSceneSettings() would return at once anyway.
void ReactiveHostHeaderBar::refresh()
{
    const bool loading = m_state.loading();
    const bool shotSound = m_state.settings().shotSound;
    const QString breadcrumb = localizedLiteral(m_state.definition().breadcrumb);
    if (m_breadcrumb->text() != breadcrumb)
        m_breadcrumb->setText(breadcrumb);
    m_back->setToolTip(localizedLiteral(QStringLiteral("Wróć do centrum")));
    m_zoom->setToolTip(localizedLiteral(QStringLiteral("Przybliż / oddal cele")));
    if (m_sceneSettings) {
        m_sceneSettings->setToolTip(localizedLiteral(QStringLiteral("Ustawienia sesji")));
        m_sceneSettings->setEnabled(!loading);
    }
    m_timerSettings->setToolTip(localizedLiteral(QStringLiteral("Timer i widok")));
    m_timerSettings->setEnabled(!loading);
    m_laserIcon->setToolTip(localizedLiteral(QStringLiteral("LASER — strojenie detekcji")));
    m_history->setToolTip(localizedLiteral(QStringLiteral("Historia treningów")));
    // The tooltip names what a click will do, while the icon shows the present setting: with sound
    // on, the text offers to mute and the icon is the plain speaker.
    m_sound->setToolTip(localizedLiteral(shotSound ? QStringLiteral("Wycisz strzały")
                                                   : QStringLiteral("Włącz dźwięki strzałów")));
    // The property remembers which icon is shown, so the icon is replaced only on a change. Before
    // the first refresh it is an invalid QVariant, which differs from false as well as true, so a
    // muted start also gets its icon.
    if (m_sound->property("shotSound") != QVariant(shotSound)) {
        m_sound->setProperty("shotSound", shotSound);
        m_sound->setIcon(shotSound ? line_icons::speaker(AppPalette::text)
                                   : line_icons::speakerMuted(AppPalette::text));
    }
    m_help->setToolTip(localizedLiteral(QStringLiteral("Jak korzystać")));
}

// The shade fades from alpha 220 at the top to 150 at the bottom. The light line covers the last
// pixel row, y = 71 at the height of 72.
void ReactiveHostHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, AppPalette::withAlpha(AppPalette::hudBackdrop, 220));
    shade.setColorAt(1, AppPalette::withAlpha(AppPalette::hudBackdrop, 150));
    painter.fillRect(rect(), shade);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 24));
}

} // namespace velkor
