#pragma once

// The start-up splash: the root page that holds the trainer home screen. The home screen is built and starts
// loading at once; the splash passes everything through to it, since no intro is played over it yet. The sight logo
// it is given stays hidden until there is an intro to show it in.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace velkor {

class AppStartupSplash : public QWidget {
    Q_OBJECT

public:
    // Takes `home` and `logo` as its children.
    AppStartupSplash(QWidget *home, QWidget *logo, QWidget *parent = nullptr);

    QWidget *home() const { return m_home; }
    QWidget *logo() const { return m_logo; }

    // The action that shows the intro of the splash above `context` again; none while there is no such splash or
    // it has no intro to replay (as now).
    static std::function<void()> replayOf(const QWidget *context);

private:
    QPointer<QWidget> m_home;
    QPointer<QWidget> m_logo;
};

} // namespace velkor
