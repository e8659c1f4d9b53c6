#pragma once

// The reactive host's header: back, the scene's tag line (wide only), then target zoom, the scene's own settings
// (only for a scene that has them), timer and view settings, laser tuning, history, the category (wide only), the
// shot sound switch and the guide. One persistent bar; refresh() brings it up to date with the host.

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace velkor {

class ReactiveHostState;

class ReactiveHostHeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 72;

    explicit ReactiveHostHeaderBar(ReactiveHostState &state, QWidget *parent = nullptr);

    void setCompact(bool compact);
    void refresh();

    QToolButton *backButton() const { return m_back; }
    QToolButton *zoomButton() const { return m_zoom; }
    QToolButton *sceneSettingsButton() const { return m_sceneSettings; } // null for a scene without settings
    QToolButton *timerSettingsButton() const { return m_timerSettings; }
    QToolButton *laserIconButton() const { return m_laserIcon; }
    QPushButton *laserTextButton() const { return m_laserText; }
    QToolButton *historyButton() const { return m_history; }
    QToolButton *soundButton() const { return m_sound; }
    QToolButton *helpButton() const { return m_help; }
    QLabel *breadcrumb() const { return m_breadcrumb; }
    QLabel *category() const { return m_category; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *iconButton(const QString &name);

    ReactiveHostState &m_state;
    bool m_compact = false;
    QToolButton *m_back;
    QLabel *m_mark;
    QLabel *m_product;
    QWidget *m_separator;
    QLabel *m_breadcrumb;
    QToolButton *m_zoom;
    QToolButton *m_sceneSettings = nullptr;
    QToolButton *m_timerSettings;
    QToolButton *m_laserIcon;
    QPushButton *m_laserText;
    QToolButton *m_history;
    QLabel *m_category;
    QToolButton *m_sound;
    QToolButton *m_help;
};

} // namespace velkor
