#pragma once

// The record of one scored shot of a stage run, kept newest first by the run and stored with the session.

#include "platform/json_io.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <string_view>

namespace velkor {

enum class ShotAttachment {
    screen,       // on a placed target or on no target
    movingObject, // on the stage's moving object, moving with it
};

std::string_view shotAttachmentName(ShotAttachment attachment);

struct ShotRow {
    int number = 0;     // 1 for the first shot of the run
    double time = 0.0;  // run time in seconds
    double split = 0.0; // since the previous shot; the first shot's is its time
    int points = 0;
    QString zone = QStringLiteral("MISS");
    bool isHit = false;
    QPointF point;      // normalised to the stage
    ShotAttachment attachment = ShotAttachment::screen;
    QPointF localPoint; // in the moving object's or the hit target's box; with no target, `point`
    std::optional<int> stageTargetIndex;

    // Throws RecordTypeError for a mistyped field.
    static ShotRow fromJson(const Json &object);
    Json toJson() const;

    bool operator==(const ShotRow &) const = default;
};

} // namespace velkor
