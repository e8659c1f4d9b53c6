#include "startup/app_startup_splash_view.h"

#include "startup/intro_layer_view.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>

namespace velkor {

AppStartupSplash::AppStartupSplash(QWidget *home, QWidget *logo, QWidget *parent,
                                   AppStartupSplashState::Seams seams)
    : QWidget(parent)
    , m_home(home)
    , m_logo(logo)
    , m_state(new AppStartupSplashState(std::move(seams), this))
    , m_layer(new IntroLayerView(
          *m_state, [this](QPainter &painter, QSizeF size) { paintLogo(painter, size); }, this))
{
    setObjectName(QStringLiteral("appStartupSplash"));
    if (home) {
        home->setParent(this);
        home->show();
    }
    if (logo) {
        logo->setParent(this);
        logo->hide();
    }
    m_layer->raise();
    connect(m_state, &AppStartupSplashState::changed, this, &AppStartupSplash::refresh);
    // Once the layer is back on screen.
    connect(m_state, &AppStartupSplashState::introShown, this, &AppStartupSplash::focusFilmSoon);
    // Under the film the home screen takes no focus: were it to, Space would press its focused control.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_home && m_state->introVisible() && (now == m_home || m_home->isAncestorOf(now)))
            m_layer->setFocus(Qt::OtherFocusReason);
    });
    connect(m_state, &AppStartupSplashState::introHidden, this, [this] {
        m_layer->clearFocus();
        if (m_home)
            m_home->setFocus(Qt::OtherFocusReason);
    });
    m_state->start();
    refresh();
    m_layer->setFocus(Qt::OtherFocusReason);
}

std::function<void()> AppStartupSplash::replayOf(const QWidget *context)
{
    for (const QWidget *widget = context; widget; widget = widget->parentWidget()) {
        if (const auto *splash = qobject_cast<const AppStartupSplash *>(widget)) {
            QPointer<AppStartupSplashState> state(splash->m_state);
            return [state] {
                if (state)
                    state->replay();
            };
        }
    }
    return {};
}

void AppStartupSplash::focusFilmSoon()
{
    QTimer::singleShot(0, m_layer, [this] {
        if (m_state->introVisible())
            m_layer->setFocus(Qt::OtherFocusReason);
    });
}

void AppStartupSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A layer shown after this one in the same window may take the focus as it shows.
    focusFilmSoon();
}

void AppStartupSplash::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_home)
        m_home->setGeometry(rect());
    m_layer->setGeometry(rect());
}

void AppStartupSplash::refresh()
{
    const bool visible = m_state->introVisible();
    if (visible != m_layerShown) {
        m_layerShown = visible;
        m_layer->setVisible(visible);
        if (visible)
            m_layer->raise();
        // Under the film the home screen takes no pointer input and no focus; the layer covers it.
        if (m_home)
            m_home->setAttribute(Qt::WA_TransparentForMouseEvents, visible);
    }
    // The home screen is drawn through an opacity effect only while it is partly shown: fully hidden, the opaque
    // film layer covers it, and fully shown it needs none.
    const double homeOpacity = m_state->homeOpacity();
    const bool fading = visible && homeOpacity > 0 && homeOpacity < 1;
    if (m_home) {
        if (fading && !m_homeFade) {
            m_homeFade = new QGraphicsOpacityEffect(m_home);
            m_home->setGraphicsEffect(m_homeFade);
        } else if (!fading && m_homeFade) {
            m_home->setGraphicsEffect(nullptr); // deletes the effect
        }
        if (m_homeFade)
            m_homeFade->setOpacity(homeOpacity);
    }
    if (visible)
        m_layer->refresh();
}

void AppStartupSplash::paintLogo(QPainter &painter, QSizeF size)
{
    if (!m_logo || size.isEmpty())
        return;
    const QSize pixels = (size * 2).toSize();
    if (m_logoImage.size() != pixels) {
        m_logo->resize(size.toSize());
        m_logoImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_logoImage.setDevicePixelRatio(2);
        m_logoImage.fill(Qt::transparent);
        m_logo->render(&m_logoImage, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), m_logoImage);
    painter.restore();
}

} // namespace velkor
