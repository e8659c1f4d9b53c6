#pragma once

#include <QString>
#include <QWidget>

#include <functional>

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
// replaces the one shown.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;

    explicit MessageBar(QWidget *parent = nullptr);

    void showMessage(const QString &text, const MessageAction &action = {}, int durationMs = defaultDurationMs);
    // Shows `text` until the user closes it or presses the action.
    void showStickyMessage(const QString &text, const MessageAction &action = {});
    void dismiss();

    bool isShowingMessage() const;
    bool isSticky() const { return m_sticky; }
    // Whether the bar takes the clicks on it (it has a close button or an action); else they reach what lies beneath.
    bool takesClicks() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text() const;
    QString actionLabel() const;
    QPushButton *actionButton() const { return m_action; }
    // Shown for sticky messages only.
    QPushButton *closeButton() const { return m_close; }

    // Places the bar at the bottom centre of its parent; the shell calls it on resize.
    void placeInParent();

signals:
    void shown();
    void dismissed();

private:
    void present(const QString &text, const MessageAction &action, bool sticky);

    QLabel *m_text;
    QPushButton *m_action;
    QPushButton *m_close;
    QTimer *m_timer;
    std::function<void()> m_onAction;
    bool m_sticky = false;
};

} // namespace velkor
