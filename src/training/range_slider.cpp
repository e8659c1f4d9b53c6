/*
 * Draws and drives a slider whose two handles pick a lower and an upper value. The mouse and key
 * handlers choose or reuse the active handle and hand a value to moveActiveTo, which snaps it,
 * stops it at the other handle, repaints and emits valuesChanged. setRange and setValues only
 * clamp, without snapping or emitting, so the lower value never exceeds the upper, yet a stored
 * value may stand between two steps. Painting and hit testing share track and xOf, so handles are
 * drawn where presses look for them.
 */
#include "training/range_slider.h"

#include "platform/app_palette.h"
#include "platform/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr double handleRadius = 9.0;
// The ring around an active handle has a radius of 9 + 6 = 15, so this margin keeps it inside the
// widget at both ends of the track.
constexpr double sideMargin = handleRadius + 6.0;
constexpr int labelSpace = 26; // room above the track for a dragged handle's label

double clampOrMinimum(double value, double low, double high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

} // namespace

RangeSlider::RangeSlider(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void RangeSlider::setRange(double minimum, double maximum, int steps)
{
    m_minimum = minimum;
    // A maximum below the minimum collapses the range to one point, since std::clamp in setValues
    // needs its bounds in order.
    m_maximum = std::max(minimum, maximum);
    m_steps = std::max(1, steps);
    setValues(m_lower, m_upper);
}

void RangeSlider::setValues(double lower, double upper)
{
    m_lower = clampOrMinimum(lower, m_minimum, m_maximum);
    // The floor is the lower value just clamped, not the minimum: on 0 to 10, the pair 8 and 3
    // becomes 8 and 8.
    m_upper = clampOrMinimum(upper, m_lower, m_maximum);
    updateToolTip();
    update();
}

void RangeSlider::setLabelFormat(std::function<QString(double)> format)
{
    m_format = std::move(format);
    updateToolTip();
    update();
}

QString RangeSlider::labelText(double value) const
{
    return m_format ? m_format(value) : QString::number(value);
}

QSize RangeSlider::sizeHint() const
{
    return {240, labelSpace + 2 * int(handleRadius) + 8};
}

QSize RangeSlider::minimumSizeHint() const
{
    return {int(4 * sideMargin), sizeHint().height()};
}

QRectF RangeSlider::track() const
{
    const double y = labelSpace + handleRadius + 2;
    return QRectF(QPointF(sideMargin, y - 2), QPointF(width() - sideMargin, y + 2));
}

double RangeSlider::xOf(double value) const
{
    const QRectF line = track();
    const double span = m_maximum - m_minimum;
    const double fraction = span > 0 ? (value - m_minimum) / span : 0.0;
    return line.left() + fraction * line.width();
}

double RangeSlider::valueAt(double x) const
{
    const QRectF line = track();
    const double fraction = line.width() > 0 ? std::clamp((x - line.left()) / line.width(), 0.0, 1.0) : 0.0;
    return m_minimum + fraction * (m_maximum - m_minimum);
}

double RangeSlider::snapped(double value) const
{
    const double stepSize = (m_maximum - m_minimum) / m_steps;
    if (stepSize <= 0)
        return m_minimum;
    // On 0 to 10 with 4 steps the step is 2.5, so 6.1 gives round(2.44) = 2 and thus 5.
    const double index = std::clamp(std::round((value - m_minimum) / stepSize), 0.0, double(m_steps));
    // Computed from the index, not accumulated, so that 2.5 is 2.5 and not 2.4999….
    return m_minimum + index * (m_maximum - m_minimum) / m_steps;
}

QPoint RangeSlider::handleCenter(Handle handle) const
{
    return pointOf(handle == Handle::lower ? m_lower : m_upper);
}

QPoint RangeSlider::pointOf(double value) const
{
    return QPointF(xOf(value), track().center().y()).toPoint();
}

void RangeSlider::moveActiveTo(double value)
{
    double lower = m_lower;
    double upper = m_upper;
    // The other handle's value is the limit even when it lies off the steps: with steps of 1 and
    // the upper at 4.3, dragging the lower to 6 leaves it at 4.3.
    if (m_active == Handle::lower)
        lower = std::min(snapped(value), upper);
    else
        upper = std::max(snapped(value), lower);
    if (lower == m_lower && upper == m_upper)
        return;
    m_lower = lower;
    m_upper = upper;
    updateToolTip();
    update();
    emit valuesChanged(m_lower, m_upper);
}

void RangeSlider::updateToolTip()
{
    setToolTip(labelText(m_lower) + QStringLiteral(" – ") + labelText(m_upper));
}

void RangeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    const double lowerDistance = std::abs(x - xOf(m_lower));
    const double upperDistance = std::abs(x - xOf(m_upper));
    // A press exactly midway between two separate handles also falls to the last branch and, lying
    // right of the lower one, moves the upper.
    if (lowerDistance < upperDistance)
        m_active = Handle::lower;
    else if (upperDistance < lowerDistance)
        m_active = Handle::upper;
    else // both handles at one place: the side of the press decides which one moves
        m_active = x < xOf(m_lower) ? Handle::lower : Handle::upper;
    m_dragging = true;
    moveActiveTo(valueAt(x));
    // moveActiveTo repaints only when a value changed, but the ring and the label must appear even
    // for a press that moves nothing.
    update();
    event->accept();
}

void RangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    moveActiveTo(valueAt(event->position().x()));
    event->accept();
}

void RangeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    update();
    event->accept();
}

void RangeSlider::keyPressEvent(QKeyEvent *event)
{
    const double stepSize = (m_maximum - m_minimum) / m_steps;
    const double current = m_active == Handle::lower ? m_lower : m_upper;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // Snapping first brings a stored value back onto the steps: with steps of 1, 2.3 counts as
        // 2, so this goes to 1 and the opposite key to 3. At the ends moveActiveTo holds the value
        // in range.
        moveActiveTo(snapped(current) - stepSize);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        moveActiveTo(snapped(current) + stepSize);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void RangeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QColor active = enabled ? AppPalette::danger : AppPalette::disabledText;
    const QRectF line = track();

    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::line);
    painter.drawRoundedRect(line, 2, 2);
    painter.setBrush(active);
    painter.drawRect(QRectF(QPointF(xOf(m_lower), line.top()), QPointF(xOf(m_upper), line.bottom())));

    // Step marks, dark on the chosen part and light beside it.
    for (int index = 0; index <= m_steps; ++index) {
        // The same formula as in snapped, so a mark under a snapped handle equals its value
        // exactly and counts as inside.
        const double value = m_minimum + index * (m_maximum - m_minimum) / m_steps;
        const bool inside = value >= m_lower && value <= m_upper;
        painter.setBrush(inside ? QColor(255, 255, 255, 110) : QColor(255, 255, 255, 50));
        painter.drawEllipse(QPointF(xOf(value), line.center().y()), 1.0, 1.0);
    }

    for (const Handle handle : {Handle::lower, Handle::upper}) {
        const QPointF centre = handleCenter(handle);
        const bool focused = hasFocus() && handle == m_active;
        if (focused || (m_dragging && handle == m_active)) {
            painter.setBrush(QColor(active.red(), active.green(), active.blue(), 60));
            painter.drawEllipse(centre, handleRadius + 6, handleRadius + 6);
        }
        painter.setBrush(active);
        painter.drawEllipse(centre, handleRadius, handleRadius);
    }

    if (m_dragging) {
        const double value = m_active == Handle::lower ? m_lower : m_upper;
        const QString text = labelText(value);
        QFont font(QString::fromLatin1(appFontFamily()));
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        const double boxWidth = metrics.horizontalAdvance(text) + 14;
        const QPointF centre = handleCenter(m_active);
        // A handle at the left end has its centre at 15, so a 44-pixel box would start at -7 and
        // is moved to 0. The inner max keeps the clamp's bounds in order when the box is wider
        // than the widget.
        double left = std::clamp(centre.x() - boxWidth / 2, 0.0, std::max(0.0, width() - boxWidth));
        const QRectF box(left, 2, boxWidth, labelSpace - 6);
        painter.setBrush(active);
        painter.drawRoundedRect(box, 5, 5);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

} // namespace velkor
