#pragma once

#include <QString>

#include <array>

namespace velkor {

// The three animated drills, in catalogue order.
enum class DrillKind { biathlon, tunnel, command };

inline constexpr std::array<DrillKind, 3> allDrillKinds{DrillKind::biathlon, DrillKind::tunnel, DrillKind::command};

// "biathlon", "tunnel", "command": the kind's part of its file and folder names.
QString drillKindName(DrillKind kind);
// The kind's Polish title, shown as written: "Biathlon zimowy", "Tunel perspektywy", "Kolor i komenda".
QString drillKindTitle(DrillKind kind);
// "drill_<name>_settings.json".
QString drillSettingsFileName(DrillKind kind);

} // namespace velkor
