#pragma once

// A horizontal slider with two handles over [minimum, maximum] in a fixed number of steps: the lower and the
// upper end of a range. Dragging a handle snaps it to the steps and never lets it pass the other one; the
// arrow keys move the handle used last by one step. While a handle is dragged its label is shown above it.
//
// Values given from outside are shown as they are, only clamped to the slider: a lower value above the
// upper one (a file edited by hand) shows both handles at the lower value until the user moves one.

#include <QString>
#include <QWidget>

#include <functional>

namespace velkor {

class RangeSlider : public QWidget {
    Q_OBJECT

public:
    enum class Handle { lower, upper };

    explicit RangeSlider(QWidget *parent = nullptr);

    // `steps` equal divisions of [minimum, maximum]; at least 1.
    void setRange(double minimum, double maximum, int steps);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int steps() const { return m_steps; }

    // Takes the pair as it is stored; what the handles show is clamped (see above). Emits nothing.
    void setValues(double lower, double upper);
    // The values the handles show.
    double lowerValue() const { return m_lower; }
    double upperValue() const { return m_upper; }

    // The text of a handle's label.
    void setLabelFormat(std::function<QString(double)> format);
    QString labelText(double value) const;

    // The handle being dragged, if any (its label is shown).
    bool isDragging() const { return m_dragging; }
    Handle activeHandle() const { return m_active; }

    // The centre of a handle in widget coordinates, and the point on the track of any value.
    QPoint handleCenter(Handle handle) const;
    QPoint pointOf(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every position the user moves a handle to, while dragging too; never for setValues.
    void valuesChanged(double lower, double upper);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    double snapped(double value) const;
    double valueAt(double x) const;
    double xOf(double value) const;
    QRectF track() const;
    void moveActiveTo(double value);
    void updateToolTip();

    double m_minimum = 0.0;
    double m_maximum = 1.0;
    int m_steps = 10;
    double m_lower = 0.0;
    double m_upper = 1.0;
    Handle m_active = Handle::lower;
    bool m_dragging = false;
    std::function<QString(double)> m_format;
};

} // namespace velkor
