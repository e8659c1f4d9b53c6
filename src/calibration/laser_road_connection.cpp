/*
 * Ties a road to a camera service for the lifetime of one object.
 */
#include "calibration/laser_road_connection.h"

#include "calibration/camera_service.h"

namespace velkor {

LaserRoadConnection::LaserRoadConnection(CameraService &service, LaserRoad::Inputs inputs,
                                         LaserShotReceivers &receivers)
    : m_service(service)
    , m_road(std::move(inputs))
{
    m_road.setReceivers(&receivers);
    // The callback points at the member road, so the connection must not change its address.
    m_service.setLaserHitReceiver([road = &m_road](const LaserHitSpots &hit) { road->take(hit); });
}

LaserRoadConnection::~LaserRoadConnection()
{
    // Runs before m_road is destroyed, as members go after the destructor's body.
    m_service.setLaserHitReceiver({});
}

std::unique_ptr<LaserRoadConnection> connectLaserRoad(CameraService &service, LaserRoad::Inputs inputs,
                                                      LaserShotReceivers &receivers)
{
    return std::make_unique<LaserRoadConnection>(service, std::move(inputs), receivers);
}

} // namespace velkor
