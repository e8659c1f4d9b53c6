#pragma once

// The film layer of the start-up splash: the film frame at the splash's time and opacity, with the mute button
// and "Pomiń" at the top right. It keeps the keyboard while it shows: Escape and Space skip (a held key skips
// once), Tab does not leave it, and every other key goes on unhandled. It takes every click.

#include "startup/cinematic_intro_frame.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace velkor {

class AppStartupSplashState;

class IntroLayerView : public QWidget {
    Q_OBJECT

public:
    // `logo` paints the sight logo into the title card.
    IntroLayerView(AppStartupSplashState &state, CinematicIntroFrame::LogoPaint logo, QWidget *parent = nullptr);

    QToolButton *muteButton() const { return m_mute; }
    QPushButton *skipButton() const { return m_skip; }

    // Reads the state again: opacity, frame time, the mute button's look.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Every press, release and double click on the film is the film's: none goes on to what lies beneath.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void retranslate();
    void placeButtons();

    AppStartupSplashState &m_state;
    CinematicIntroFrame::LogoPaint m_logo;
    QToolButton *m_mute;
    QPushButton *m_skip;
    double m_paintedTime = -1;
    double m_paintedOpacity = -1;
};

} // namespace velkor
