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

// A short message at the bottom of the window with an optional action, dismissing itself after a while.
// A new message replaces the one shown.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;

    explicit MessageBar(QWidget *parent = nullptr);

    void showMessage(const QString &text, const MessageAction &action = {}, int durationMs = defaultDurationMs);
    void dismiss();

    bool isShowingMessage() const;
    QString text() const;
    QString actionLabel() const;
    QPushButton *actionButton() const { return m_action; }

    // Places the bar at the bottom centre of its parent; the shell calls it on resize.
    void placeInParent();

signals:
    void shown();
    void dismissed();

private:
    QLabel *m_text;
    QPushButton *m_action;
    QTimer *m_timer;
    std::function<void()> m_onAction;
};

} // namespace velkor
