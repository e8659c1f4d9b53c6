#pragma once

// The sporting clays session: the clay range's model (schedule, pairs, hit test, shots, ending, snapshot) with
// sporting clays in place of the range's clays. With random trajectories each clay's kind is drawn from the
// model's generator after its direction and speed; a fixed programme takes the kind from the direction, and the
// random direction then repeats the four kinds in order.

#include "clay_range/clay_model.h"

namespace velkor {

class SportingModel : public ClayModel {
    Q_OBJECT

public:
    using ClayModel::ClayModel;

    QString sceneName() const override;
    QString modeLabel() const override;

protected:
    std::unique_ptr<FlyingClay> createClay(int index, double launch, double vx, double vy, double speed) override;
};

} // namespace velkor
