#pragma once

// The kinds of target a target type can be. The declaration order is stored nowhere, but JSON carries the names
// below exactly, so neither may change.


#include <array>
#include <string_view>

namespace velkor {

enum class TargetKind {
    ipsc,
    idpa,
    precisionRings,
    ts2,
    ts9Francuz,
    steel,
    steelPlate,
    noShoot,
    silhouette,
    humanKnifeKneeling,
    noShootSenior,
    obstacle,
    photoZone,
    boarCutout,
    boarPseudo3d,
    vehicleSide,
    vehicleFront,
    boarWalkSprite,
    customImage,
};

inline constexpr int targetKindCount = 19;

// Every kind, in declaration order.
const std::array<TargetKind, targetKindCount> &allTargetKinds();

std::string_view targetKindName(TargetKind kind);
// Exact, case-sensitive match with the names; any other text is a customImage.
TargetKind targetKindFromName(std::string_view name);

// The object that may cross a stage, stored by its index (0, 1, 2).
enum class MovingObjectKind {
    trainingPerson,
    trainingAnimal,
    vehicle,
};

} // namespace velkor
