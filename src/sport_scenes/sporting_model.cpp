/*
 * Picks the flight kind of a new clay, by chance or from the session's direction setting, and
 * builds a SportingClay with it.
 */
#include "sport_scenes/sporting_model.h"

#include "sport_scenes/sporting_clay.h"

namespace velkor {

std::unique_ptr<FlyingClay> SportingModel::createClay(int index, double launch, double vx, double vy, double speed)
{
    int kind = 0;
    if (m_motion) {
        kind = nextBelow(SportingClay::kinds);
    } else {
        switch (m_settings.direction) {
        case ClayDirection::right:
            kind = 0;
            break;
        case ClayDirection::left:
            kind = 1;
            break;
        case ClayDirection::away:
            kind = 2;
            break;
        case ClayDirection::random:
            // Clay 5 gets 5 % 4 = 1, the flight from right to left, without a draw from the
            // generator here.
            kind = index % SportingClay::kinds;
            break;
        }
    }
    return std::make_unique<SportingClay>(index, launch, vx, vy, speed, kind);
}

QString SportingModel::sceneName() const
{
    return QStringLiteral("Sporting Clays");
}

QString SportingModel::modeLabel() const
{
    return QStringLiteral("Sporting / loty poprzeczne, wysoki łuk i zając / ") + ClayModel::modeLabel();
}

} // namespace velkor
