#pragma once

// The bullet hole of one shot, `diameter` layout units across.

#include "targets/target_box_view.h"

namespace velkor {

class HitMarker : public TargetBoxView {
    Q_OBJECT

public:
    explicit HitMarker(double diameter, QWidget *parent = nullptr);
    double diameter() const { return box().width(); }

protected:
    void paintBox(QPainter &painter, QSizeF box) override;
};

} // namespace velkor
