/*
 * Translates target kinds to names and back through one table indexed by the enumerator's value.
 * Input that fits no entry ends up as customImage in both directions.
 */
#include "targets/target_kind.h"

namespace velkor {

namespace {

// The position of a name is the value of its kind, so the order must follow the enumeration and
// customImage must stay last.
constexpr std::array<std::string_view, targetKindCount> kindNames = {
    "ipsc",        "idpa",          "precisionRings", "ts2",        "ts9Francuz",         "steel",
    "steelPlate",  "noShoot",       "silhouette",     "humanKnifeKneeling", "noShootSenior", "obstacle",
    "photoZone",   "boarCutout",    "boarPseudo3d",   "vehicleSide", "vehicleFront",      "boarWalkSprite",
    "customImage",
};

} // namespace

const std::array<TargetKind, targetKindCount> &allTargetKinds()
{
    static const std::array<TargetKind, targetKindCount> kinds = [] {
        std::array<TargetKind, targetKindCount> all{};
        for (int i = 0; i < targetKindCount; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<TargetKind>(i);
        return all;
    }();
    return kinds;
}

std::string_view targetKindName(TargetKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    // A negative value turns into a huge index and so also gets the last name.
    return index < kindNames.size() ? kindNames[index] : kindNames.back();
}

TargetKind targetKindFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        if (kindNames[i] == name)
            return static_cast<TargetKind>(i);
    }
    return TargetKind::customImage;
}

} // namespace velkor
