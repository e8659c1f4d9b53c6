#pragma once

// The shooters of the home screen. The stored runs are the session history file's own list.

#include "records/shooter_profile.h"

#include <QList>

namespace velkor {

struct HomeRecords {
    QList<ShooterProfile> shooterProfiles{ShooterProfile::defaultProfile()};
    int selectedShooterIndex = 0;
};

} // namespace velkor
