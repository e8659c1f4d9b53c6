// The home state's end of the laser road: the road made from the state's services, and the receiver of the camera
// service's "laserHit" events, which reads each event once and hands its spots to the road while the state is
// mounted. The road itself (calibration/laser_road.h) decides what becomes of them.

#include "home/trainer_home_state.h"

#include "calibration/laser_hit_event.h"

namespace velkor {

LaserRoad TrainerHomeState::makeLaserRoad()
{
    const HomeServices &services = m_shared.services;
    return LaserRoad(LaserRoad::Inputs{
        services.calibration,
        services.hardware,
        services.laser,
        services.lightGuard,
        [invoke = services.camera.invoke](ChannelMap decision) {
            // A diagnostic line only: the road does not wait for it, and its failure changes nothing.
            auto send = [](HomeCameraPort::Invoke invoke, ChannelMap arguments) -> QCoro::Task<> {
                try {
                    co_await invoke(QStringLiteral("recordDetectionDecision"), ChannelValue(std::move(arguments)));
                } catch (...) {
                }
            };
            runDetached(send(invoke, std::move(decision)), QStringLiteral("recordDetectionDecision"));
        },
        [this] { return laserTuningOpen(); },
    });
}

void TrainerHomeState::takeLaserHit(const ChannelValue &argument)
{
    if (!m_shared.mounted)
        return;
    if (const std::optional<LaserHitSpots> spots = readLaserHitEvent(argument))
        m_laserRoad.take(*spots);
}

} // namespace velkor
