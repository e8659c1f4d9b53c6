#pragma once

// Scores a shot on one target and tells whether a point lies on a target's body. The decision goes by target kind
// and by what is at hand for the target: a picture mask already in the mask cache, custom zone rules, or neither;
// the engine never loads anything, so before a mask is loaded the kind's fallback shapes score instead.
//
// Points are target-local: x from the left edge and y from the top edge of the target's box, each a fraction of
// the box's width or height. Every call is allocation-free except the label of a custom no-shoot or obstacle
// zone, which joins a prefix and the zone's name.

#include "targets/custom_target_rules.h"
#include "targets/shot_score_result.h"
#include "targets/target_alpha_mask.h"
#include "targets/target_geometry.h"
#include "targets/target_kind.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velkor {

class TargetScoringEngine {
public:
    TargetScoringEngine() = delete;

    // The size in layout units in which a target of `kind` is laid out, hit-tested and masked.
    static QSizeF naturalSize(TargetKind kind);

    // The picture whose mask scores `kind`: a fixed asset, or the target type's own picture for a custom image.
    static std::optional<QString> imageSource(TargetKind kind, const std::optional<QString> &customImageSource);

    // The paper or steel style that scores `kind`, if it is one.
    static std::optional<PaperTargetStyle> paperStyle(TargetKind kind);

    // `customRules` and `customImageSource` are the target type's; `gongDiameterInches` the placed target's gong
    // (it matters only for steel). `masks` is the process-wide cache except in tests.
    static ShotScoreResult score(TargetKind kind, QPointF point, const std::optional<CustomTargetRules> &customRules,
                                 const std::optional<QString> &customImageSource, double gongDiameterInches,
                                 const TargetAlphaMaskCache &masks = TargetAlphaMask::cache());

    // Whether `point` lies on the target's body: the opaque picture, the paper or steel outline, or else the box
    // (half-open, so that two targets side by side never both cover their shared edge). Custom zones play no part.
    static bool covers(TargetKind kind, QPointF point, const std::optional<QString> &customImageSource,
                       double gongDiameterInches, const TargetAlphaMaskCache &masks = TargetAlphaMask::cache());
};

} // namespace velkor
