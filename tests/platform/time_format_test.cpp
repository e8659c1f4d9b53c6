/*
 * Checks the conversion between microseconds since the epoch and ISO texts, in both directions.
 * Local forms depend on the time zone of the process, so the fixture sets a fixed rule before each
 * test and restores the former one afterwards. Two instants, one in winter and one in summer,
 * serve as reference values, so that both offsets from UTC are covered.
 */
#include "platform/time_format.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace velkor;

namespace {

// Central European time with its summer rule, given as a POSIX rule so that no zone database is needed.
class TimeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept apart from the value, because qgetenv returns an empty array both for an unset and
        // for an empty variable.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
        // POSIX counts offsets westwards, so -1 means one hour ahead of UTC. Summer time runs from
        // the last Sunday of March to the last Sunday of October, ending at 3 o'clock.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        // Makes the C library read the changed variable.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // 2026-12-14T07:30:15.123Z, 08:30:15.123 in winter time.
    static constexpr std::int64_t winterMorning = 1'797'233'415'123'000;
    // 2026-07-09T12:03:27.512Z, 14:03:27.512 in summer time.
    static constexpr std::int64_t summerAfternoon = 1'783'598'607'512'000;

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};

} // namespace

TEST_F(TimeFormat, localAndUtcFormsWithMicrosecondsOnlyWhenPresent)
{
    EXPECT_EQ(formatIsoLocal(winterMorning), "2026-12-14T08:30:15.123");
    EXPECT_EQ(formatIsoUtc(winterMorning), "2026-12-14T07:30:15.123Z");
    EXPECT_EQ(formatIsoLocal(winterMorning + 456), "2026-12-14T08:30:15.123456");
    // The fraction has three digits, or six when there are microseconds beyond the millisecond,
    // padded with zeros: 123 ms and 7 µs give .123007.
    EXPECT_EQ(formatIsoLocal(winterMorning + 7), "2026-12-14T08:30:15.123007");
    EXPECT_EQ(formatIsoUtc(summerAfternoon - 512'000), "2026-07-09T12:03:27.000Z");
    EXPECT_EQ(formatIsoLocal(summerAfternoon), "2026-07-09T14:03:27.512");
    EXPECT_EQ(formatIso(Timestamp{summerAfternoon, true}), "2026-07-09T12:03:27.512Z");
    EXPECT_EQ(formatIso(Timestamp{summerAfternoon, false}), "2026-07-09T14:03:27.512");
}

TEST_F(TimeFormat, timesBeforeTheEpochAndOutsideFourDigitYears)
{
    // Negative counts must round down to the earlier second: -1 is second -1 plus 999999 µs.
    // Division rounding towards zero would give second 0 and a negative fraction.
    EXPECT_EQ(formatIsoUtc(-1), "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(formatIsoUtc(-1000), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(formatIsoUtc(0), "1970-01-01T00:00:00.000Z");
    const std::int64_t year10000 = 253'402'300'800'000'000; // 10000-01-01T00:00:00Z
    // Years beyond 9999 take a sign and six digits.
    EXPECT_EQ(formatIsoUtc(year10000), "+010000-01-01T00:00:00.000Z");
}

TEST_F(TimeFormat, fromQDateTime)
{
    const QDateTime local(QDate(2026, 12, 14), QTime(8, 30, 15, 123), Qt::LocalTime);
    EXPECT_EQ(formatIsoLocal(local), "2026-12-14T08:30:15.123");
    EXPECT_EQ(formatIsoUtc(local), "2026-12-14T07:30:15.123Z");
    EXPECT_EQ(Timestamp::fromDateTime(local), (Timestamp{winterMorning, false}));
    EXPECT_TRUE(Timestamp::fromDateTime(local.toUTC()).isUtc);
    // A QDateTime holds whole milliseconds, so the extra 999 µs are cut off, not rounded up to
    // .124.
    EXPECT_EQ(Timestamp{winterMorning + 999}.toDateTime(), local);
}

TEST_F(TimeFormat, fileNameStampReplacesColonsAndPoints)
{
    EXPECT_EQ(fileNameStamp(summerAfternoon), "2026-07-09T14-03-27-512");
    EXPECT_EQ(fileNameStamp(summerAfternoon + 345), "2026-07-09T14-03-27-512345");
    EXPECT_EQ(fileNameStamp(QDateTime(QDate(2026, 7, 9), QTime(14, 3, 27, 512), Qt::LocalTime)),
              "2026-07-09T14-03-27-512");
}

TEST_F(TimeFormat, parsesWhatItWritesAndCommonVariants)
{
    struct Case {
        const char *text;
        Timestamp expected;
    };
    // A text with Z or an offset is converted to UTC and marked so: 09:30 at +02:00 and 05:00 at
    // -02:30 are both 07:30Z. Without either it is local time, and a date alone means local
    // midnight, hence the 14:03:27.512 taken from the summer value.
    const Case cases[] = {
        {"2026-12-14T08:30:15.123", {winterMorning, false}},
        {"2026-12-14T08:30:15.123456", {winterMorning + 456, false}},
        {"2026-12-14T07:30:15.123Z", {winterMorning, true}},
        {"2026-12-14 07:30:15.123z", {winterMorning, true}},
        {"2026-12-14T09:30:15.123+02:00", {winterMorning, true}},
        {"2026-12-14T05:00:15.123-0230", {winterMorning, true}},
        {"2026-12-14T07:30:15,1234569Z", {winterMorning - 123'000 + 123'456, true}}, // seventh digit dropped
        {"20261214T083015.123", {winterMorning, false}},
        {"2026-07-09T14:03:27.512", {summerAfternoon, false}},
        {"2026-07-09T12:03Z", {summerAfternoon - 27'512'000, true}},
        {"2026-07-09", {summerAfternoon - (14 * 3600 + 3 * 60 + 27) * std::int64_t(1'000'000) - 512'000, false}},
        {"1969-12-31T23:59:59.999999Z", {-1, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Timestamp> parsed = parseIsoTimestamp(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->microsecondsSinceEpoch, c.expected.microsecondsSinceEpoch);
        EXPECT_EQ(parsed->isUtc, c.expected.isUtc);
    }

    // The odd microsecond in the first value makes the round trip cover the six-digit form as
    // well.
    for (const Timestamp &t : {Timestamp{winterMorning + 1, false}, Timestamp{summerAfternoon, true}})
        EXPECT_EQ(parseIsoTimestamp(formatIso(t)), t);
}

TEST_F(TimeFormat, rejectsTextsThatAreNoTimes)
{
    // Good shape is not enough: month 13, 30 February, hour 24 and minute 60 are refused rather
    // than carried over into the next unit. The other texts break the shape itself, by a short
    // year, a bare point or stray characters around the stamp.
    for (const char *text : {"", "yesterday", "2026-13-01", "2026-02-30T10:00:00", "2026-12-14T24:00:00",
                             "2026-12-14T08:60", "2026-12-14T08:30:15.", "2026-12-14T08:30:15.123+25:00",
                             "2026-12-14T08:30:15.123 CET", " 2026-12-14", "26-12-14",
                             // a line feed before the end or at the start of an otherwise good stamp
                             "2026-12-14T08:30:15.123\n", "2026-12-14\n", "2026-12-14T07:30:15Z\n",
                             "\n2026-12-14", "2026-12-14\nT08:30"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseIsoTimestamp(QString::fromLatin1(text)));
    }
}
