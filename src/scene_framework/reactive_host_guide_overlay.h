#pragma once

// How to use the scene, over a dark veil that takes every press: the scene's title, the guide text and the button
// back to the scene. The host keeps the scene paused while it is shown.

#include <QWidget>

class QLabel;
class QPushButton;

namespace velkor {

class ReactiveHostState;

class ReactiveHostGuideOverlay : public QWidget {
    Q_OBJECT

public:
    explicit ReactiveHostGuideOverlay(ReactiveHostState &state, QWidget *parent = nullptr);

    // Texts in the current language.
    void refresh();

    QLabel *title() const { return m_title; }
    QLabel *body() const { return m_body; }
    QPushButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    ReactiveHostState &m_state;
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_back;
};

} // namespace velkor
