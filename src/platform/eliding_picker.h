#pragma once

// A drop-down whose closed label is cut with an ellipsis instead of being clipped: stage names and dates run long.
// Like every drop-down of the program it carries the wheel guard (platform/widget_wheel_guard.h).

#include <QComboBox>

namespace velkor {

class ElidingPicker : public QComboBox {
public:
    explicit ElidingPicker(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velkor
