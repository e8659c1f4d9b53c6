/*
 * Checks that JourneyMemory stores the last opening variant of a route in a JSON file and draws a
 * different one next time. The tests prepare that file in a temporary folder, reserve a variant
 * and compare the result with what the file then holds, so the file is the only link between
 * reservations. Loops over 40 seeds show which variants can come up at all.
 */
#include "journeys/journey_memory.h"

#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

class JourneyMemoryTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Velkor/") + JourneyMemory::fileName); }
    // Dereferences the parse result unchecked, so call it only when the file holds valid JSON.
    Json stored() const { return *tryParseJson(readBytes(path())); }
    QStringList asideFiles() const
    {
        return QDir(folder.filePath("Velkor")).entryList({QStringLiteral("*.bad-*")}, QDir::Files);
    }
    // Builds a new JourneyMemory for every call, so a later reservation can know an earlier one
    // only from the file.
    JourneyMemory::Reservation reserve(JourneyKind kind, unsigned seed = 1)
    {
        JourneyMemory memory(path(), std::mt19937(seed));
        return await(memory.reserve(kind));
    }

    QTemporaryDir folder;
};

TEST_F(JourneyMemoryTest, noFileDrawsAnyVariantAndWritesTheOneEntry)
{
    std::set<int> seen;
    for (unsigned seed = 0; seed < 40; ++seed) {
        // Otherwise the variant written in the previous pass would be kept out of this draw.
        QFile::remove(path());
        const auto reservation = reserve(JourneyKind::night, seed);
        ASSERT_TRUE(reservation.variant) << reservation.error.toStdString();
        seen.insert(*reservation.variant);
        EXPECT_EQ(readBytes(path()), QByteArray("{\"night\":") + QByteArray::number(*reservation.variant) + "}");
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(JourneyMemoryTest, theNextOpeningDiffersFromTheLastAndOtherRoutesAreKept)
{
    std::set<int> seen;
    for (unsigned seed = 0; seed < 40; ++seed) {
        // Written anew in each pass because the reservation replaces the 2; with 2 as the last
        // variant, only 0 and 1 may be drawn.
        writeBytes(path(), R"({"factory":2,"extra":"x"})");
        const auto reservation = reserve(JourneyKind::factory, seed);
        ASSERT_TRUE(reservation.variant);
        EXPECT_NE(*reservation.variant, 2);
        seen.insert(*reservation.variant);
        EXPECT_EQ(stored()["factory"], *reservation.variant);
        EXPECT_EQ(stored()["extra"], "x");
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1}));

    writeBytes(path(), R"({"factory":2})");
    ASSERT_TRUE(reserve(JourneyKind::port).variant);
    EXPECT_EQ(stored()["factory"], 2);
    EXPECT_TRUE(stored().contains("port"));
}

TEST_F(JourneyMemoryTest, onlyAnIntegerCountsAsTheLastVariant)
{
    // If the text "2" or the floating-point 2.0 counted as the last variant, 2 would never be
    // drawn and the set would end as {0, 1}.
    for (const char *text : {R"({"factory":"2"})", R"({"factory":2.0})"}) {
        std::set<int> seen;
        for (unsigned seed = 0; seed < 40; ++seed) {
            writeBytes(path(), text);
            seen.insert(*reserve(JourneyKind::factory, seed).variant);
        }
        EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << text;
    }
}

TEST_F(JourneyMemoryTest, aBrokenFileIsMovedAsideAndTheRouteStillOpens)
{
    for (const QByteArray &broken : {QByteArray("[1,2]"), QByteArray("{\"factory\":")}) {
        // Clears the file set aside in the previous pass, so that exactly one is expected below.
        for (const QString &aside : asideFiles())
            QFile::remove(folder.filePath("Velkor/" + aside));
        writeBytes(path(), broken);
        const auto reservation = reserve(JourneyKind::factory);
        ASSERT_TRUE(reservation.variant) << broken.constData();
        EXPECT_EQ(stored(), Json({{"factory", *reservation.variant}}));
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(aside.front().startsWith(QStringLiteral("journey_event_memory.json.bad-")));
        EXPECT_EQ(readBytes(folder.filePath("Velkor/" + aside.front())), broken);
    }
}

TEST_F(JourneyMemoryTest, aFailedReadOrWriteFailsTheReservationAndTheNextOneRuns)
{
    // A folder where the file should be cannot be read.
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(reserve(JourneyKind::garage).variant);
    ASSERT_TRUE(QDir(path()).removeRecursively());

    {
        // The fault lasts until the end of this block, so the reservation after it writes
        // normally.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const auto failed = reserve(JourneyKind::garage);
        EXPECT_FALSE(failed.variant);
        EXPECT_FALSE(failed.error.isEmpty());
    }
    const auto next = reserve(JourneyKind::garage);
    ASSERT_TRUE(next.variant);
    EXPECT_EQ(stored()["garage"], *next.variant);
}

TEST_F(JourneyMemoryTest, backToBackReservationsSeeEachOthersWrite)
{
    JourneyMemory first(path(), std::mt19937(3));
    JourneyMemory second(path(), std::mt19937(4));
    // Both calls are made before either is awaited. The second must still draw against the variant
    // written by the first, so the two differ and the file ends with the second.
    QCoro::Task<JourneyMemory::Reservation> a = first.reserve(JourneyKind::storm);
    QCoro::Task<JourneyMemory::Reservation> b = second.reserve(JourneyKind::storm);
    const auto firstVariant = await(std::move(a)).variant;
    const auto secondVariant = await(std::move(b)).variant;
    ASSERT_TRUE(firstVariant && secondVariant);
    EXPECT_NE(*firstVariant, *secondVariant);
    EXPECT_EQ(stored()["storm"], *secondVariant);
}

} // namespace
} // namespace velkor
