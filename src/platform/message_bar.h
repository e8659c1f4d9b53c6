#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace velkor {

struct MessageAction {
    QString label;
    std::function<void()> onPressed;
};

// A short message at the bottom of the window with an optional action, dismissing itself after a while - or, for
// a sticky one, staying with a close button until the user dismisses it or uses its action. A new message
// replaces the one shown; a sticky one covered by one that goes by itself comes back when that one has gone.
//
// A message that goes by itself lies over the bottom of the page for its while, often over the very button whose
// work it reports: only its buttons take the mouse, and a click, drag or wheel anywhere else on it reaches the page
// beneath. A message that stays would hide what lies under it for as long as it is left there, so while one shows
// (or waits under one that goes) the bar holds a room of its own at the bottom of its parent: the parent lays its
// pages out above it (heldRoom()), and nothing lies under the bar.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    // The gap between the bar and the bottom of its parent, and between the bar and what is laid out above it.
    static constexpr int edgeGap = 16;

    explicit MessageBar(QWidget *parent = nullptr);

    void showMessage(const QString &text, const MessageAction &action = {}, int durationMs = defaultDurationMs);
    // Shows `text` until the user closes it or presses the action.
    void showStickyMessage(const QString &text, const MessageAction &action = {});
    void dismiss();

    bool isShowingMessage() const;
    bool isSticky() const { return m_sticky; }
    // Whether the bar has a button to press (a close button or an action); clicks beside its buttons reach what
    // lies beneath either way.
    bool takesClicks() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text() const;
    QString actionLabel() const;
    QPushButton *actionButton() const { return m_action; }
    // Shown for sticky messages only.
    QPushButton *closeButton() const { return m_close; }

    // The height at the bottom of its parent that the bar keeps for itself: the bar and a gap above and below it
    // while a message that stays shows or waits, else 0.
    int heldRoom() const { return m_heldRoom; }

    // Places the bar at the bottom centre of its parent; the shell calls it on resize.
    void placeInParent();

signals:
    void shown();
    void dismissed();
    // heldRoom() changed: the parent lays its pages out again.
    void heldRoomChanged();

protected:
    bool event(QEvent *event) override;

private:
    void present(const QString &text, const MessageAction &action, bool sticky);
    // The time of a message that goes by itself is up.
    void timeOut();
    // The widget of the window that a mouse event at `globalPoint` would reach if the bar were not there.
    QWidget *widgetBeneath(QPointF globalPoint);

    QLabel *m_text;
    QPushButton *m_action;
    QPushButton *m_close;
    QTimer *m_timer;
    std::function<void()> m_onAction;
    struct Shown {
        QString text;
        MessageAction action;
    };
    // A message that stays, covered by one that goes by itself.
    std::optional<Shown> m_waitingSticky;
    // Where a press on the bar's body went: its release and drag go there too.
    QPointer<QWidget> m_pressedBeneath;
    bool m_sticky = false;
    int m_heldRoom = 0;
};

} // namespace velkor
