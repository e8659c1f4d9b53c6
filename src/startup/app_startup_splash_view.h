#pragma once

// The start-up splash: the root page that plays the start-up film over the trainer home screen. The home screen is
// built and starts loading at once, underneath; while the film shows, the film layer covers it, takes every press and
// keeps the keyboard (the home screen can take neither), and the home screen fades in during the film's last second (or within the 280 ms of a skip). The
// sight logo it is given is painted in the film's title card. What the splash does is in AppStartupSplashState.

#include "startup/app_startup_splash_state.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace velkor {

class IntroLayerView;

class AppStartupSplash : public QWidget {
    Q_OBJECT

public:
    // Takes `home` and `logo` as its children and starts preparing the film.
    AppStartupSplash(QWidget *home, QWidget *logo, QWidget *parent = nullptr,
                     AppStartupSplashState::Seams seams = {});

    QWidget *home() const { return m_home; }
    QWidget *logo() const { return m_logo; }
    AppStartupSplashState &state() const { return *m_state; }
    IntroLayerView &introLayer() const { return *m_layer; }

    // The action that shows the film of the splash above `context` again (it does nothing while the film shows);
    // none when `context` lies under no splash.
    static std::function<void()> replayOf(const QWidget *context);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // The film layer takes the keyboard once the window's show has run (where another layer may have taken it).
    void focusFilmSoon();
    void paintLogo(QPainter &painter, QSizeF size);

    QPointer<QWidget> m_home;
    QPointer<QWidget> m_logo;
    AppStartupSplashState *m_state;
    IntroLayerView *m_layer;
    QPointer<QGraphicsOpacityEffect> m_homeFade;
    bool m_layerShown = false;
    // The logo widget drawn once at twice the title card's size: the card scales it as it enters.
    QImage m_logoImage;
};

} // namespace velkor
