#pragma once

#include <QPointer>
#include <QWidget>

namespace velkor {

class MessageBar;
class Navigator;
class OverlayHost;

// The one top container of the window: pages, then overlays, then the message bar, and above them all an
// optional top layer (the calibration layer) that sees and covers everything below it.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent = nullptr);

    Navigator &navigator() const { return *m_navigator; }
    OverlayHost &overlays() const { return *m_overlays; }
    MessageBar &messages() const { return *m_messages; }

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
};

} // namespace velkor
