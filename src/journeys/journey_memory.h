#pragma once

// Which event variant each journey route opened with last, so that the next opening of the same route starts
// differently. One small JSON object shared by all six routes ({"factory":2,"night":0}), read and rewritten by every
// reservation; keys it does not know are written back as they were.
//
// Reservations run one after another on the file's write chain, so none reads the file while another writes it,
// and a failed one does not hold up the next. A reservation reads the route's last variant and writes the next one
// in one job of the chain, which is why it is an operation of its own and not a load followed by a save: two
// openings asked for back to back must never both read the same last variant. The memory is only a hint for
// variety: a file that is not JSON or not an object is moved aside ("<name>.bad-<stamp>") and the reservation goes
// on from an empty memory; a file that cannot be read at all, or a failed write, fails the reservation.

#include "journeys/journey_kind.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <random>

namespace velkor {

class JourneyMemory {
public:
    static constexpr auto fileName = "journey_event_memory.json";

    struct Reservation {
        std::optional<int> variant; // 0..2; none when the reservation failed
        QString error;
    };

    // The memory in `file`. Its draws come from `random`; a fresh unseeded generator by default.
    explicit JourneyMemory(QString file, std::mt19937 random = std::mt19937(std::random_device{}()));

    const QString &file() const { return m_file; }

    // Hands out the opening variant of one opening of `kind` and stores it: one that differs from the last one
    // stored for the route (either of the other two, evenly), or any of the three when none is stored as an integer.
    // Completes after every reservation asked for before it.
    QCoro::Task<Reservation> reserve(JourneyKind kind);

private:
    QString m_file;
    std::mt19937 m_random;
};

} // namespace velkor
