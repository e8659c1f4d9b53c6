#pragma once

// The laser tuning panel a scene screen opens over itself: at most one, closed again by the screen's toggle, by the
// panel's own close button or when the screen's run closes. The screen keeps its state in one of these and refreshes
// when toggle or close answer that something changed.

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace velkor {

class LaserTuningPanel;
class OverlayHost;
struct LaserSceneLabel;

class LaserTuningPanelSlot {
public:
    bool isOpen() const { return !m_panel.isNull(); }
    LaserTuningPanel *panel() const;

    // Closes the open panel, or opens one in `host` as wide as the scene screens' panels are for `screen`.
    // `onCloseButton` runs after the panel's own button closed it. Answers whether the slot changed (nothing opens
    // without a host).
    bool toggle(OverlayHost *host, const QWidget *screen, const QString &sceneKey, const LaserSceneLabel &sceneLabel,
                std::function<void()> onCloseButton);
    // Closes the open panel (in `host` when there is one); answers whether one was open.
    bool close(OverlayHost *host);

private:
    QPointer<LaserTuningPanel> m_panel;
};

} // namespace velkor
