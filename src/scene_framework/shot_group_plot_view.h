#pragma once

#include "scene_framework/arena_session.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace velkor {

// The shot group of a ring session: the ten rings of the target, the shots of the group and the group centre.
// The scale always keeps the target's edge and every shot inside the canvas.
class ShotGroupPlot {
public:
    // Where target units land on a canvas: the centre and the pixels per unit (the target's radius is 1 unit).
    struct Frame {
        QPointF centre;
        double scale = 0;
        double extent = 0; // units from the centre to the nearest canvas edge

        QPointF map(double x, double y) const { return centre + QPointF(x, y) * scale; }
    };

    explicit ShotGroupPlot(ArenaSession session);

    static Frame frameFor(const ArenaSession &session, QSizeF size);
    void paint(QPainter &painter, QSizeF size) const;

    const ArenaSession &session() const { return m_session; }

private:
    ArenaSession m_session;
};

// A 220 by 220 view of a ShotGroupPlot.
class ShotGroupPlotView : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 220;

    explicit ShotGroupPlotView(ArenaSession session, QWidget *parent = nullptr);

    // Repaints with another session.
    void setSession(ArenaSession session);
    const ArenaSession &session() const { return m_plot.session(); }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShotGroupPlot m_plot;
};

} // namespace velkor
