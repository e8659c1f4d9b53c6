#pragma once

// A shooter the home screen records runs for.
//
// Its JSON form is one object with the keys "id", "name", "club" and "createdAt" (ISO-8601 text, with a "Z" only
// for a time that was read as UTC; null without a time), in that order. The reader takes a missing or null value
// as its default, trims the texts and reads an unparsable time as none, but fails the whole profile on a value of
// the wrong JSON type.

#include "platform/json_io.h"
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

    Json toJson() const;
    // The members a profile is written with (a default profile's object): a profile read from an object with any
    // other loses it at the next write.
    static const Json &writtenMembers();
    // Throws RecordTypeError for a value of the wrong type. The id may come back empty: callers skip such
    // profiles, since a stored profile always has one.
    static ShooterProfile fromJson(const Json &object);

    bool operator==(const ShooterProfile &) const = default;
};

} // namespace velkor
