/*
 * Converts between microseconds since the epoch and ISO 8601 text, in local time or UTC.
 * Formatting splits the count into milliseconds, which QDateTime can turn into a date and time,
 * and the 0 to 999 microseconds left over, which are written separately. Parsing goes the other
 * way and yields nothing for text it cannot accept. The isUtc flag selects how an instant is
 * written, not which instant it is.
 */
#include "platform/time_format.h"

#include "platform/whole_match_pattern.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <chrono>

namespace velkor {

namespace {

constexpr std::int64_t microsPerMilli = 1000;
constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr std::int64_t microsPerDay = 86'400 * microsPerSecond;
constexpr qint64 julianDayOfEpoch = 2'440'588; // 1970-01-01

// Rounds towards minus infinity, where plain division rounds towards zero. For -1 microsecond, -1
// / 1000 is 0 with a remainder, and the differing signs lower it to -1; formatMicros is then left
// with 999 microseconds rather than a negative number.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QString padded(qint64 number, int width)
{
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

// Years outside 0 to 9999 get a sign and at least six digits, so 12345 becomes +012345, a form
// parseIsoTimestamp also reads.
QString yearText(int year)
{
    if (year >= 0 && year <= 9999)
        return padded(year, 4);
    // Widened before negation, as the smallest int has no positive counterpart.
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(year < 0 ? -qint64(year) : year, 6);
}

QString formatFields(const QDate &date, const QTime &time, int micros, bool utc)
{
    QString text = yearText(date.year());
    text += QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') + padded(date.day(), 2);
    text += QLatin1Char('T') + padded(time.hour(), 2) + QLatin1Char(':') + padded(time.minute(), 2)
            + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.') + padded(time.msec(), 3);
    // 1500 microseconds end in .001500, but 2000 end in .002: the last three digits appear only
    // when they are not all zero.
    if (micros != 0)
        text += padded(micros, 3);
    if (utc)
        text += QLatin1Char('Z');
    return text;
}

QString formatMicros(std::int64_t microsecondsSinceEpoch, bool utc)
{
    const std::int64_t millis = floorDiv(microsecondsSinceEpoch, microsPerMilli);
    const int micros = static_cast<int>(microsecondsSinceEpoch - millis * microsPerMilli);
    const QDateTime dateTime = QDateTime::fromMSecsSinceEpoch(millis, utc ? Qt::UTC : Qt::LocalTime);
    return formatFields(dateTime.date(), dateTime.time(), micros, utc);
}

// Windows does not allow colons in file names: 07:08:09.123 becomes 07-08-09-123.
QString toFileNameStamp(QString iso)
{
    iso.replace(QLatin1Char(':'), QLatin1Char('-'));
    iso.replace(QLatin1Char('.'), QLatin1Char('-'));
    return iso;
}

} // namespace

Timestamp Timestamp::localNow()
{
    return Timestamp{currentMicrosecondsSinceEpoch(), false};
}

// A date-time with a fixed offset or a named zone keeps its instant but is marked local, so its
// own zone is lost.
Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    return Timestamp{dateTime.toMSecsSinceEpoch() * microsPerMilli, dateTime.timeSpec() == Qt::UTC};
}

// Drops the microseconds below a whole millisecond, rounding down before the epoch too.
QDateTime Timestamp::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(microsecondsSinceEpoch, microsPerMilli),
                                          isUtc ? Qt::UTC : Qt::LocalTime);
}

std::int64_t currentMicrosecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString formatIsoLocal(std::int64_t microsecondsSinceEpoch)
{
    return formatMicros(microsecondsSinceEpoch, false);
}

QString formatIsoUtc(std::int64_t microsecondsSinceEpoch)
{
    return formatMicros(microsecondsSinceEpoch, true);
}

QString formatIso(const Timestamp &timestamp)
{
    return formatMicros(timestamp.microsecondsSinceEpoch, timestamp.isUtc);
}

QString formatIsoLocal(const QDateTime &dateTime)
{
    return formatIsoLocal(dateTime.toMSecsSinceEpoch() * microsPerMilli);
}

QString formatIsoUtc(const QDateTime &dateTime)
{
    return formatIsoUtc(dateTime.toMSecsSinceEpoch() * microsPerMilli);
}

QString fileNameStamp(std::int64_t microsecondsSinceEpoch)
{
    return toFileNameStamp(formatIsoLocal(microsecondsSinceEpoch));
}

QString fileNameStamp(const QDateTime &dateTime)
{
    return toFileNameStamp(formatIsoLocal(dateTime));
}

std::optional<Timestamp> parseIsoTimestamp(QStringView text)
{
    static const QRegularExpression pattern = wholeMatchPattern(QStringLiteral(
        R"(([+-]?\d{4,6})-?(\d\d)-?(\d\d))"                           // date
        R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"     // time
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?)"));                // zone
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    // A group that took no part in the match is empty and reads as 0, so a date alone means
    // midnight.
    auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    if (!date.isValid())
        return std::nullopt;
    const int hour = number(4), minute = number(5), second = number(6);
    // The pattern accepts any two digits, so ranges are checked here; 24:00 and a leap second of
    // 60 are refused.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    int fraction = 0; // microseconds from the first six fraction digits
    const QStringView fractionDigits = match.capturedView(7);
    // Missing digits count as zeros and those after the sixth are cut: .5 gives 500000 and
    // .1234567 gives 123456.
    for (int i = 0; i < 6; ++i)
        fraction = fraction * 10 + (i < fractionDigits.size() ? fractionDigits[i].digitValue() : 0);

    const std::int64_t timeOfDay =
        ((hour * 60 + minute) * std::int64_t(60) + second) * microsPerSecond + fraction;

    // Group 8 is the whole zone and group 9 only the sign of an offset. Neither is set for a local
    // time, while Z fills just group 8 and leaves the offset at zero.
    if (match.capturedView(8).isEmpty()) {
        // QDateTime applies the local zone's offset for that date. QTime holds only milliseconds,
        // so the fraction is added afterwards.
        const QDateTime local(date, QTime(hour, minute, second), Qt::LocalTime);
        return Timestamp{local.toMSecsSinceEpoch() * microsPerMilli + fraction, false};
    }

    std::int64_t offsetMinutes = 0;
    if (!match.capturedView(9).isEmpty()) {
        const int offsetHours = number(10), offsetMins = number(11);
        if (offsetHours > 23 || offsetMins > 59)
            return std::nullopt;
        offsetMinutes = offsetHours * 60 + offsetMins;
        if (match.capturedView(9) == u"-")
            offsetMinutes = -offsetMinutes;
    }
    const std::int64_t days = date.toJulianDay() - julianDayOfEpoch;
    // An offset says how far the written time is ahead of UTC, so it is subtracted: 12:00+02:00 is
    // 10:00 UTC, and 12:00-05:30 is 17:30. The result is marked UTC and the written offset is not
    // kept.
    return Timestamp{days * microsPerDay + timeOfDay - offsetMinutes * 60 * microsPerSecond, true};
}

} // namespace velkor
