#pragma once

// Target views drawn entirely by a painter: the paper and steel targets, the steel gong and the cover barricade.

#include "targets/gong_definition.h"
#include "targets/target_box_view.h"

#include <functional>

namespace velkor {

class PaintedTargetView : public TargetBoxView {
    Q_OBJECT

public:
    using Paint = std::function<void(QPainter &, QSizeF)>;
    PaintedTargetView(QSizeF box, Paint paint, QWidget *parent = nullptr);

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    Paint m_paint;
};

class IpscTarget : public PaintedTargetView {
    Q_OBJECT
public:
    explicit IpscTarget(QWidget *parent = nullptr);
};

class IdpaTarget : public PaintedTargetView {
    Q_OBJECT
public:
    explicit IdpaTarget(QWidget *parent = nullptr);
};

class PrecisionRingTarget : public PaintedTargetView {
    Q_OBJECT
public:
    explicit PrecisionRingTarget(QWidget *parent = nullptr);
};

class Ts2Target : public PaintedTargetView {
    Q_OBJECT
public:
    explicit Ts2Target(QWidget *parent = nullptr);
};

class SteelPlateTarget : public PaintedTargetView {
    Q_OBJECT
public:
    explicit SteelPlateTarget(QWidget *parent = nullptr);
};

// The steel gong of the placed target's chosen diameter, on its post in a 210 × 290 box.
class SteelPlate : public PaintedTargetView {
    Q_OBJECT
public:
    explicit SteelPlate(GongDefinition gong, QWidget *parent = nullptr);
    const GongDefinition &gong() const { return m_gong; }

private:
    GongDefinition m_gong;
};

class ObstacleTarget : public PaintedTargetView {
    Q_OBJECT
public:
    explicit ObstacleTarget(QWidget *parent = nullptr);
};

} // namespace velkor
