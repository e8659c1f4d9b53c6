#pragma once

// A shooter the home screen records runs for.

#include "platform/time_format.h"

#include <QString>

#include <optional>

namespace velkor {

struct ShooterProfile {
    QString id;
    QString name;
    QString club;
    std::optional<Timestamp> createdAt;

    // The profile every home screen starts with, before the profiles file is read: id "default", name
    // "Strzelec", no club, created on 9 July 2026 (local midnight).
    static const ShooterProfile &defaultProfile();

    bool operator==(const ShooterProfile &) const = default;
};

} // namespace velkor
