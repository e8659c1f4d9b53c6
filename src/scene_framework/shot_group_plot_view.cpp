/*
 * Paints a session's shot group as rings, axes, a dot per shot and a cross at the group centre.
 * Each paint works out its frame afresh from the session and the canvas size, and the marks are
 * placed by that one frame, so they stay in register. The widget holds the plot by value: a new
 * session replaces it whole and asks for a repaint.
 */
#include "scene_framework/shot_group_plot_view.h"

#include "platform/app_palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QColor ringColour(0x5B, 0x6B, 0x75);
const QColor axisColour(0x3E, 0x4A, 0x54);
const QColor missDot(0xBB, 0xC7, 0xCD);
constexpr double margin = 1.15; // room around the target's edge and the outermost shot

} // namespace

ShotGroupPlot::ShotGroupPlot(ArenaSession session)
    : m_session(std::move(session))
{
}

ShotGroupPlot::Frame ShotGroupPlot::frameFor(const ArenaSession &session, QSizeF size)
{
    Frame frame;
    frame.centre = QPointF(size.width() / 2, size.height() / 2);
    // Starting from the margin keeps the target's edge inside when the group is empty or tight.
    frame.extent = margin;
    // Both coordinates must be set on the shots group() returns: they are read here and in paint()
    // without a test.
    for (const ArenaShot &shot : session.group())
        frame.extent = std::max(frame.extent, margin * std::max(std::abs(*shot.x), std::abs(*shot.y)));
    // The shorter side decides. On 220 by 220 with the farthest shot at x = 2, the extent is 2.3
    // and the scale about 47.8, so that shot lands some 95.7 pixels from the centre.
    frame.scale = std::min(size.width(), size.height()) / 2 / frame.extent;
    return frame;
}

void ShotGroupPlot::paint(QPainter &painter, QSizeF size) const
{
    const Frame frame = frameFor(m_session, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ringColour, 1));
    for (int ring = 1; ring <= 10; ++ring) {
        // Ring 10 has a radius of exactly one unit, the target's edge.
        const double radius = frame.scale * ring / 10;
        painter.drawEllipse(frame.centre, radius, radius);
    }
    painter.setPen(QPen(axisColour, 1));
    painter.drawLine(QPointF(0, frame.centre.y()), QPointF(size.width(), frame.centre.y()));
    painter.drawLine(QPointF(frame.centre.x(), 0), QPointF(frame.centre.x(), size.height()));

    painter.setPen(Qt::NoPen);
    const std::vector<ArenaShot> group = m_session.group();
    for (const ArenaShot &shot : group) {
        painter.setBrush(shot.target ? AppPalette::attention : missDot);
        painter.drawEllipse(frame.map(*shot.x, *shot.y), 3.5, 3.5);
    }

    const std::optional<double> groupX = m_session.groupX();
    const std::optional<double> groupY = m_session.groupY();
    if (groupX && groupY) {
        const QPointF centre = frame.map(*groupX, *groupY);
        painter.setPen(QPen(AppPalette::hitMark, 2));
        painter.drawLine(centre - QPointF(8, 0), centre + QPointF(8, 0));
        painter.drawLine(centre - QPointF(0, 8), centre + QPointF(0, 8));
    }
    painter.restore();
}

ShotGroupPlotView::ShotGroupPlotView(ArenaSession session, QWidget *parent)
    : QWidget(parent)
    , m_plot(std::move(session))
{
    setFixedSize(side, side);
}

void ShotGroupPlotView::setSession(ArenaSession session)
{
    m_plot = ShotGroupPlot(std::move(session));
    update();
}

void ShotGroupPlotView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_plot.paint(painter, size());
}

} // namespace velkor
