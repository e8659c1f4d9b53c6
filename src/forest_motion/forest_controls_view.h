#pragma once

// The forest's pace box over the scene, 24 from the left and 212 from the top: "TEMPO  1.00×" and a minus and a
// plus button that slow down or speed up the boars by 0.25 within 0.5..1.5. A change of pace first ends the run
// (the host saves it as interrupted when it has shots and waits for START again), so a run keeps one pace. The
// rest of the scene stays open to clicks.

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QToolButton;

namespace velkor {

class ForestModel;

class ForestControls : public QWidget {
    Q_OBJECT

public:
    // `endRun` is the host's end of the current run, without arming a new start.
    ForestControls(ForestModel &model, std::function<void()> endRun, QWidget *parent = nullptr);

    QFrame *box() const { return m_box; }
    QLabel *speedLabel() const { return m_speed; }
    QToolButton *slowerButton() const { return m_slower; }
    QToolButton *fasterButton() const { return m_faster; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void changeSpeed(double delta);

    QPointer<ForestModel> m_model;
    std::function<void()> m_endRun;
    QFrame *m_box;
    QLabel *m_speed;
    QToolButton *m_slower;
    QToolButton *m_faster;
};

} // namespace velkor
