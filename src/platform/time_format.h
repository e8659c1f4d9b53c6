#pragma once

// Wall-clock stamps in ISO-8601 extended form, independent of the system locale:
//   local  2026-12-14T08:30:15.123      (no zone designator)
//   UTC    2026-12-14T08:30:15.123Z
// with three more digits (microseconds) only when they are not zero: 2026-12-14T08:30:15.123456. Years outside
// 0..9999 are written with a sign and six digits. QDateTime keeps only milliseconds, so the microsecond forms
// work on microseconds since the Unix epoch.

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velkor {

// A point in time that remembers whether it is held as UTC or as local time, which decides whether it is
// written with "Z".
struct Timestamp {
    std::int64_t microsecondsSinceEpoch = 0;
    bool isUtc = false;

    static Timestamp localNow();
    static Timestamp fromDateTime(const QDateTime &dateTime); // UTC when the QDateTime is UTC, else local
    QDateTime toDateTime() const;                             // millisecond precision
    friend bool operator==(const Timestamp &, const Timestamp &) = default;
};

// Microseconds since the Unix epoch from the system wall clock.
std::int64_t currentMicrosecondsSinceEpoch();

QString formatIsoLocal(std::int64_t microsecondsSinceEpoch);
QString formatIsoUtc(std::int64_t microsecondsSinceEpoch);
QString formatIso(const Timestamp &timestamp);
QString formatIsoLocal(const QDateTime &dateTime);
QString formatIsoUtc(const QDateTime &dateTime);

// The stamp used in file names: the local ISO form with every ":" and "." replaced by "-"
// (2026-07-09T14-03-27-512, or 2026-07-09T14-03-27-512345).
QString fileNameStamp(std::int64_t microsecondsSinceEpoch);
QString fileNameStamp(const QDateTime &dateTime);

// Reads "YYYY-MM-DD", optionally followed by "T" or a space and "HH", "HH:MM", "HH:MM:SS" or "HH:MM:SS.fraction"
// (dashes and colons may be left out, "," may stand for "."; fraction digits past the sixth are dropped), optionally
// followed by "Z" or an offset "+HH:MM", "+HHMM" or "+HH". A text with a zone gives a UTC timestamp; one without
// is local time. Out-of-range fields (month 13, 25:00, 30 February) make the text unreadable.
std::optional<Timestamp> parseIsoTimestamp(QStringView text);

} // namespace velkor
