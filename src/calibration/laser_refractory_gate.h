#pragma once

// Refuses a laser shot that comes too soon after the last accepted one. The interval runs from the last
// accepted shot only: refused candidates never extend it.

#include <cstdint>
#include <optional>

namespace velkor {

class LaserRefractoryGate {
public:
    // `allowed` is the verdict of the checks before this one; `nowMs` a monotonic clock reading (the light
    // guard's); `intervalMs` the minimum spacing, 160 when not finite, else clamped to 40..10000. A shot exactly
    // one interval after the last is still too soon.
    bool accept(bool allowed, std::int64_t nowMs, double intervalMs);

    std::optional<std::int64_t> lastAcceptedMs() const { return m_lastAcceptedMs; }

private:
    std::optional<std::int64_t> m_lastAcceptedMs;
};

} // namespace velkor
