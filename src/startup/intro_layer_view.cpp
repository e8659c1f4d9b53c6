/*
 * Shows the film from the splash state and turns clicks and keys into calls on that state.
 * refresh() compares the state's time and opacity with those paintEvent() last stored, and asks
 * for a repaint only when one differs. Button texts are set in retranslate(), which ends in
 * placeButtons() because the layout depends on the text's width.
 */
#include "startup/intro_layer_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/line_icon_painter.h"
#include "startup/app_startup_splash_state.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace velkor {

namespace {

const QString buttonStyle = QStringLiteral(
    "QPushButton, QToolButton { background: rgba(3, 8, 10, 150); color: white; border: 1px solid "
    "rgba(228, 184, 103, 110); border-radius: 8px; font-weight: 800; padding: 7px 12px; }"
    "QPushButton:hover, QToolButton:hover { background: rgba(20, 32, 36, 190); }");

// Two forward triangles and a bar: "to the end".
QIcon skipForwardIcon(const QColor &colour)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Each triangle is 14 wide, so they span 8 to 22 and 22 to 36 and the bar starts at 36: the
    // shapes touch, and the whole sits centred with 8 pixels free on either side.
    for (double left : {8.0, 22.0}) {
        QPainterPath triangle;
        triangle.moveTo(left, 12);
        triangle.lineTo(left + 14, 24);
        triangle.lineTo(left, 36);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    }
    painter.drawRoundedRect(QRectF(36, 12, 4, 24), 1, 1);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

IntroLayerView::IntroLayerView(AppStartupSplashState &state, CinematicIntroFrame::LogoPaint logo, QWidget *parent)
    : QWidget(parent), m_state(state), m_logo(std::move(logo)), m_mute(new QToolButton(this)),
      m_skip(new QPushButton(this))
{
    setObjectName(QStringLiteral("introLayer"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Startup film"));

    m_mute->setObjectName(QStringLiteral("introMuteButton"));
    m_mute->setIconSize({20, 20});
    m_mute->setStyleSheet(buttonStyle);
    // Neither button takes the focus on a click. A focused button would use Space for itself, and
    // the key would no longer reach keyPressEvent() as a skip.
    m_mute->setFocusPolicy(Qt::NoFocus);
    m_mute->setCursor(Qt::PointingHandCursor);
    connect(m_mute, &QToolButton::clicked, this, [this] { m_state.toggleMute(); });

    m_skip->setObjectName(QStringLiteral("introSkipButton"));
    m_skip->setIcon(skipForwardIcon(Qt::white));
    m_skip->setIconSize({18, 18});
    m_skip->setStyleSheet(buttonStyle);
    m_skip->setFocusPolicy(Qt::NoFocus);
    m_skip->setCursor(Qt::PointingHandCursor);
    connect(m_skip, &QPushButton::clicked, this, [this] { m_state.skip(); });

    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        retranslate();
        // Needed here because refresh() looks only at time and opacity, which a change of language
        // leaves as they are.
        update();
    });
    retranslate();
    refresh();
}

void IntroLayerView::retranslate()
{
    // The tooltip names what a click will do, not the present state. It doubles as the accessible
    // name, as the button shows only an icon.
    m_mute->setToolTip(localizedLiteral(m_state.isMuted() ? QStringLiteral("Włącz dźwięk intro")
                                                          : QStringLiteral("Wycisz intro")));
    m_mute->setAccessibleName(m_mute->toolTip());
    m_skip->setText(localizedLiteral(QStringLiteral("Pomiń")));
    m_skip->adjustSize();
    m_mute->adjustSize();
    placeButtons();
}

void IntroLayerView::refresh()
{
    const bool muted = m_state.isMuted();
    // The property is unset before the first call, and an invalid QVariant equals neither true nor
    // false, so the constructor's refresh() always sets the icon.
    if (m_mute->property("muted") != QVariant(muted)) {
        m_mute->setProperty("muted", muted);
        m_mute->setIcon(muted ? line_icons::speakerMuted(Qt::white) : line_icons::speaker(Qt::white));
        retranslate();
    }
    // Fully opaque, the layer hides the home screen: Qt then repaints nothing beneath it on each tick.
    const double opacity = m_state.introOpacity();
    // Below full opacity the attribute must be off again, since the film then blends with what Qt
    // paints beneath.
    setAttribute(Qt::WA_OpaquePaintEvent, opacity >= 1);
    const double time = CinematicIntroFrame::drawingTime(m_state.frameTime(), m_state.reducedMotion());
    // With reduced motion the drawing time stays at 6.9 s, so only a change of opacity repaints
    // the film.
    if (time != m_paintedTime || opacity != m_paintedOpacity)
        update();
}

void IntroLayerView::placeButtons()
{
    // 14 pixels from the top, 18 from the right; the skip button rightmost, 10 pixels after the mute button.
    const int top = 14;
    // The taller hint sets both heights, and the mute button is a square of it. In a layer 1000
    // wide, with a skip button 100 wide and a height of 34, skip lands at x = 882 and mute at 838.
    const int buttonHeight = std::max(m_mute->sizeHint().height(), m_skip->sizeHint().height());
    m_skip->resize(m_skip->sizeHint().width(), buttonHeight);
    m_mute->resize(buttonHeight, buttonHeight);
    m_skip->move(width() - 18 - m_skip->width(), top);
    m_mute->move(m_skip->x() - 10 - m_mute->width(), top);
}

void IntroLayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void IntroLayerView::paintEvent(QPaintEvent *)
{
    const double opacity = m_state.introOpacity();
    // Stored before the early return: otherwise a fully transparent layer would never match in
    // refresh() and would ask for a repaint on each call.
    m_paintedOpacity = opacity;
    m_paintedTime = CinematicIntroFrame::drawingTime(m_state.frameTime(), m_state.reducedMotion());
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    CinematicIntroFrame frame;
    frame.time = m_state.frameTime();
    frame.reducedMotion = m_state.reducedMotion();
    frame.logo = m_logo;
    frame.shooterPlate = m_state.plates().shooter;
    frame.steelPlate = m_state.plates().steel;
    frame.paint(painter, QSizeF(size()));
}

void IntroLayerView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        // A held key repeats its press: only the first one skips, and a repeat is not passed on either.
        if (!event->isAutoRepeat())
            m_state.skip();
        event->accept();
        return;
    }
    // The base handler ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

void IntroLayerView::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler would ignore the press and Qt would offer it to the parent; accepting
    // it ends its journey here.
    event->accept();
}

void IntroLayerView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void IntroLayerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// Qt asks this on Tab and Backtab. True means the key is dealt with, so the focus stays and
// keyPressEvent() does not see the key.
bool IntroLayerView::focusNextPrevChild(bool)
{
    // The keyboard stays with the film while it shows.
    return true;
}

} // namespace velkor
