/*
 * Holds the application name as one compile-time constant for its includers.
 */
#pragma once

namespace velkor {
inline constexpr const char *applicationName = "velkor";
}
