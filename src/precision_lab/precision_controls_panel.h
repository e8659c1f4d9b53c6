#pragma once

// The precision lab's panel over the scene: the series' points, the shot count, the group's spread as a share of
// the target's diameter, and the exposure with buttons to shorten or lengthen it. Changing the exposure starts a
// new series (the host saves the one so far as interrupted). The panel sits near the top left, smaller on a
// compact screen (under 900 wide or 750 high); the rest of the scene stays open to clicks.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QFrame;

namespace velkor {

class PrecisionModel;
class TrText;

class PrecisionControls : public QWidget {
    Q_OBJECT

public:
    // `restart` saves the current series as interrupted and begins a new one without the start signal.
    PrecisionControls(PrecisionModel &model, std::function<void()> restart, QWidget *parent = nullptr);

    bool compact() const { return m_compact; }
    QFrame *panel() const { return m_panel; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *shotsLabel() const { return m_shots; }
    QLabel *spreadLabel() const { return m_spread; }
    QLabel *exposureLabel() const { return m_exposure; }
    QLabel *modeLabel() const { return m_mode; }
    QToolButton *shortenButton() const { return m_shorten; }
    QToolButton *lengthenButton() const { return m_lengthen; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void place();
    void changeExposure(double delta);

    QPointer<PrecisionModel> m_model;
    std::function<void()> m_restart;
    bool m_compact = false;
    QFrame *m_panel;
    TrText *m_heading;
    QLabel *m_total;
    QLabel *m_shots;
    QLabel *m_spread;
    QLabel *m_exposure;
    QToolButton *m_shorten;
    QToolButton *m_lengthen;
    QLabel *m_mode;
};

} // namespace velkor
