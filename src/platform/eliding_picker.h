#pragma once

// A drop-down whose closed label is cut with an ellipsis instead of being clipped: stage names and dates run long.

#include <QComboBox>

namespace velkor {

class ElidingPicker : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velkor
