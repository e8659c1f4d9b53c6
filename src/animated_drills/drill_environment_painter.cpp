#include "animated_drills/drill_environment_painter.h"

#include "animated_drills/drill_model.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velkor {

namespace {

double frac(double value)
{
    return value - std::floor(value);
}

void drawFlag(QPainter &painter, double x, double height, double t)
{
    const double b = 0.35 * height;
    painter.setPen(QPen(QColor::fromRgba(0xFF8C9298), 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, 0.65 * height), QPointF(x, b));
    const double s1 = std::sin(2 * t);
    const double s2 = std::sin(2 * t + 1);
    const double s3 = std::sin(2 * t + 2);
    QPainterPath flag(QPointF(x, b));
    flag.cubicTo(QPointF(x + 20, b + 4 * s1), QPointF(x + 40, b + 8 + 5 * s2), QPointF(x + 58, b + 6 + 7 * s3));
    flag.lineTo(QPointF(x + 57, b + 22 + 7 * s3));
    flag.cubicTo(QPointF(x + 35, b + 25 + 5 * s2), QPointF(x + 20, b + 17 + 4 * s1), QPointF(x, b + 17));
    flag.closeSubpath();
    QLinearGradient cloth(QPointF(x, 0), QPointF(x + 58, 0));
    cloth.setColorAt(0, QColor::fromRgba(0xFFF28C28));
    cloth.setColorAt(1, QColor::fromRgba(0xFFC7521A));
    painter.setPen(Qt::NoPen);
    painter.fillPath(flag, cloth);
}

void drawSnow(QPainter &painter, QSizeF size, double t)
{
    painter.setPen(Qt::NoPen);
    for (int j = 0; j < 80; ++j) {
        const double d = (j % 7) / 7.0 + 0.3;
        const double x = frac(0.6180339 * j + 0.018 * t * d) * size.width() + 3 * std::sin(j + t);
        const double y = frac(0.414213 * j + 0.048 * t * d) * size.height();
        painter.setOpacity(0.5 * d + 0.2);
        painter.setBrush(Qt::white);
        const double radius = 1.6 * d + 0.7;
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    painter.setOpacity(1);
}

} // namespace

DrillEnvironmentPainter::DrillEnvironmentPainter(QImage picture, const DrillModel &model)
    : m_backdrop(std::move(picture), {{0, QColor::fromRgba(0x5A05080C)},
                                      {0.45, QColor::fromRgba(0x0005080C)},
                                      {1, QColor::fromRgba(0x3005080C)}}),
      m_model(&model)
{
}

bool DrillEnvironmentPainter::followsModel() const
{
    // The command drill's leaves drift over the ground in front of its panels: the targets layer draws them.
    return m_model && m_model->kind() == DrillKind::biathlon;
}

void DrillEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    m_backdrop.paint(painter, size);
    if (!m_model)
        return;

    const double t = m_model->clock();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_model->kind()) {
    case DrillKind::biathlon:
        drawFlag(painter, 0.13 * size.width(), size.height(), t);
        drawFlag(painter, 0.83 * size.width(), size.height(), t);
        if (m_model->settings().snow)
            drawSnow(painter, size, t);
        break;
    case DrillKind::command:
    case DrillKind::tunnel:
        break;
    }
    painter.restore();
}

} // namespace velkor
