#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace velkor {

struct MessageAction {
    QString label;
    std::function<void()> onPressed;
};

// A short message at the bottom centre of the window with an optional action, dismissing itself after a while (with
// a close button to end it sooner, when asked) - or, for a sticky one, staying with a close button until the user
// dismisses it or uses its action. A new message replaces the one shown; a sticky one covered by one that goes by
// itself comes back when that one has gone.
//
// The bar lies over the page, which keeps the whole window (a projected picture never shrinks or moves for a
// message): only its buttons take the mouse, and a click, drag or wheel anywhere else on it reaches the page
// beneath. It stands above the controls its page marked (keepMessagesClearOf) where they lie in its column, unless
// a dialog covers the page; dialogs, panels and scrolling lists end above a message that stays
// (followStayingMessages).
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    // The gap between the bar and the bottom of its parent, and between the bar and what it stands clear of.
    static constexpr int edgeGap = 16;

    // Whether a message that goes by itself also has a close button, to be dismissed before its time.
    enum class CloseButton { hidden, shown };

    explicit MessageBar(QWidget *parent = nullptr);

    void showMessage(const QString &text, const MessageAction &action = {}, int durationMs = defaultDurationMs,
                     CloseButton close = CloseButton::hidden);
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
    // Shown for sticky messages and for passing ones shown with CloseButton::shown.
    QPushButton *closeButton() const { return m_close; }

    // Where the bar lies in its parent while a message that stays shows, or waits under one that goes by itself;
    // empty otherwise.
    QRect stayingArea() const { return m_stayingArea; }

    // Stands clear of `control` from now on, and places the bar again for its new place, size or visibility.
    // keepMessagesClearOf() calls it.
    void standClearOf(QWidget *control);
    // While a dialog covers the page its controls cannot be used: the bar then lies at the bottom, leaving the
    // dialog the most room.
    void setPageCovered(bool covered);

    // Places the bar at the bottom centre of its parent, above the marked controls in its column; the shell calls
    // it on resize and when the shown page changes.
    void placeInParent();

signals:
    void shown();
    void dismissed();
    // stayingArea() changed.
    void stayingAreaChanged();

protected:
    bool event(QEvent *event) override;

private:
    void present(const QString &text, const MessageAction &action, bool sticky, bool closable);
    // A message that goes by itself has gone: its time is up or its close button was pressed.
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
    // The marked controls that have lain in the bar's parent.
    std::vector<QPointer<QWidget>> m_clearOf;
    bool m_sticky = false;
    bool m_pageCovered = false;
    QRect m_stayingArea;
};

} // namespace velkor
