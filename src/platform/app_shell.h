#pragma once

#include "platform/laser_shot_receivers.h"
#include "platform/view_key_registry.h"

#include <QPointer>
#include <QWidget>

namespace velkor {

class MessageBar;
class Navigator;
class OverlayHost;

// The one top container of the window: pages, then overlays, then the message bar, and above them all an
// optional top layer (the calibration layer) that sees and covers everything below it. Pages and overlays fill the
// window whatever message shows; the bar lies over them (message_bar_clearance.h). It also keeps the
// window's view keys: the views that the calibration finds by key (scene views, START controls), and the window's
// laser shot receivers: the home stage and the open scene screens that the laser road hands its shots to.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent = nullptr);
    // Deletes the pages, overlays and top layer before the view keys and laser shot receivers, which they unregister
    // from as they go.
    ~AppShell() override;

    // The shell that holds `widget` (or is it), or null when it lies in none.
    static AppShell *of(const QWidget *widget);

    Navigator &navigator() const { return *m_navigator; }
    OverlayHost &overlays() const { return *m_overlays; }
    MessageBar &messages() const { return *m_messages; }
    ViewKeyRegistry &viewKeys() { return m_viewKeys; }
    LaserShotReceivers &laserShots() { return m_laserShots; }

    // Puts `layer` above everything, filling the shell; replaces (and deletes) an earlier one. The layer
    // decides itself which of its areas take mouse input (a mask, or transparency for mouse events).
    void setTopLayer(QWidget *layer);
    QWidget *topLayer() const { return m_topLayer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restack();

    Navigator *m_navigator;
    OverlayHost *m_overlays;
    MessageBar *m_messages;
    QPointer<QWidget> m_topLayer;
    ViewKeyRegistry m_viewKeys;
    LaserShotReceivers m_laserShots;
};

// What a widget reaches of the shell it lies in; each is null when the widget lies in no shell. A widget inside an
// in-window dialog or panel gets the overlay host that shows it, so that dialogs shown over a bare overlay host
// (without a shell) still find it.
OverlayHost *overlayHostOf(const QWidget *widget);
Navigator *navigatorOf(const QWidget *widget);
MessageBar *messageBarOf(const QWidget *widget);
ViewKeyRegistry *viewKeysOf(const QWidget *widget);
LaserShotReceivers *laserShotReceiversOf(const QWidget *widget);

} // namespace velkor
