#pragma once

// The plain view of the reactive host: the scene's two painted layers over the whole screen, the START control and
// the keys. The background is painted once per size and kept, unless it follows the model; the targets are
// painted on every change of the model, by a painter asked for anew at every layout. A tap-down on the scene is a
// mouse shot.

#include <QImage>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace velkor {

class ReactiveHostState;
class ScenePainter;

class ReactiveHostView : public QWidget {
    Q_OBJECT

public:
    explicit ReactiveHostView(ReactiveHostState &state, QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_start; }
    QLabel *statusText() const { return m_status; }
    // The background as last painted for the current size (null before the first paint).
    const QImage &environmentPicture() const { return m_environment; }
    int environmentPaints() const { return m_environmentPaints; }

    // The START control's label for the state now.
    static QString startLabel(const ReactiveHostState &state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void placeControls();
    void paintEnvironment(QPainter &painter);

    ReactiveHostState &m_state;
    std::shared_ptr<ScenePainter> m_targets;
    QImage m_environment;
    int m_environmentPaints = 0;
    QPushButton *m_start;
    QLabel *m_status;
};

} // namespace velkor
