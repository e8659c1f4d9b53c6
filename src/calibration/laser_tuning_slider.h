#pragma once

// One detection threshold of the tuning panel: its label (up to three lines), the value as a whole number and a
// track with one step per whole unit, so every value it gives is whole.

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace velkor {

class TrText;

class LaserTuningSlider : public QWidget {
    Q_OBJECT

public:
    LaserTuningSlider(const QString &labelLiteral, double minimum, double maximum,
                      std::function<void(double)> onChanged, QWidget *parent = nullptr);

    // Shows `value` (rounded) without calling onChanged.
    void setValue(double value);
    double value() const;

    QSlider *track() const { return m_track; }
    QString valueText() const;

private:
    TrText *m_label;
    QLabel *m_value;
    QSlider *m_track;
    std::function<void(double)> m_onChanged;
};

} // namespace velkor
