#pragma once

// A laser road fed by a camera service: the one way the window, and the tests that stand for it, hook a road up.

#include "calibration/laser_road.h"

#include <memory>

namespace velkor {

class CameraService;

// While it lives, every hit `service` sees goes down the road, and the road's shots to `receivers`; once it is
// destroyed the service hands its hits to no one, so no hit reaches a road that is gone.
class LaserRoadConnection {
public:
    LaserRoadConnection(CameraService &service, LaserRoad::Inputs inputs, LaserShotReceivers &receivers);
    ~LaserRoadConnection();
    LaserRoadConnection(const LaserRoadConnection &) = delete;
    LaserRoadConnection &operator=(const LaserRoadConnection &) = delete;

    LaserRoad &road() { return m_road; }

private:
    CameraService &m_service;
    LaserRoad m_road;
};

// A road over `inputs` that takes every hit `service` sees and hands its shots to `receivers`, for as long as the
// returned connection lives. The service's earlier receiver, if any, is replaced.
[[nodiscard]] std::unique_ptr<LaserRoadConnection> connectLaserRoad(CameraService &service, LaserRoad::Inputs inputs,
                                                                    LaserShotReceivers &receivers);

} // namespace velkor
