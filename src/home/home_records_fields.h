#pragma once

// The shooters and the stored runs of the home screen.

#include "records/session_record.h"
#include "records/shooter_profile.h"

#include <QList>

namespace velkor {

struct HomeRecords {
    QList<ShooterProfile> shooterProfiles{ShooterProfile::defaultProfile()};
    int selectedShooterIndex = 0;
    QList<SessionRecord> sessions; // newest first
};

} // namespace velkor
