#pragma once

// The sections of the projection panel, in the order its menu lists them.

namespace velkor {

enum class PanelSectionId { settings, builder, savedStages, manual, contact, history };

} // namespace velkor
