#pragma once

// The values no measurement gives, for the cases that check the target code refuses them.

#include <limits>

namespace velkor::test {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace velkor::test
