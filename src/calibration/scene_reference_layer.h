#pragma once

// Wraps the whole application picture and, every 50 ms while capture is enabled, hands a small RGBA copy of it
// (longer side 512 pixels) to the scene light guard. Also carries the diagnostics shortcut Shift+Meta+D.

#include "calibration/scene_light_guard.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace velkor {

class SceneReferenceLayer : public QWidget {
    Q_OBJECT

public:
    static constexpr int captureIntervalMs = 50;
    static constexpr int frameLongerSide = 512;

    SceneReferenceLayer(bool captureEnabled, std::function<void()> onDiagnostics, QWidget *child,
                        SceneLightGuard &guard = SceneLightGuard::instance(), QWidget *parent = nullptr);
    ~SceneReferenceLayer() override;

    // Switching capture either way clears the guard's frames and drops a capture in flight.
    void setCaptureEnabled(bool enabled);
    bool captureEnabled() const { return m_captureEnabled; }
    void setOnDiagnostics(std::function<void()> onDiagnostics);

    QWidget *child() const { return m_child; }

    // One capture: renders the child now and adds the frame on the next turn of the event loop. The 50 ms
    // timer calls it; a tick while a capture is in flight does nothing.
    void captureTick();
    // A capture of what `paint` draws of a picture `logical` pixels large, with the painter scaled to the capture's
    // size, under the same conditions and hand-over as captureTick().
    void capture(QSize logical, const std::function<void(QPainter &)> &paint);
    bool captureInFlight() const { return m_busy; }
    QTimer &captureTimer() { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void finishCapture(QByteArray pixels, QSize size, int generation, std::int64_t time);
    // A buffer of `bytes` bytes to paint a capture into: one whose frame the guard has let go where there is one,
    // written again in place, as a new one's pages cost a fault each on first touch.
    QByteArray &freeBuffer(qsizetype bytes);

    QWidget *m_child;
    SceneLightGuard &m_guard;
    std::function<void()> m_onDiagnostics;
    QTimer m_timer;
    bool m_captureEnabled;
    bool m_busy = false;
    bool m_shownOnce = false;
    int m_generation = 0;
    // The buffers of the captures the guard holds, and those it has let go.
    std::vector<QByteArray> m_buffers;
};

} // namespace velkor
