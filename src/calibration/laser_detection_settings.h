#pragma once

// A detection profile: the thresholds the camera service uses to tell a laser spot, the light guard's red pixel
// limit and the shortest interval between two accepted shots.
//
// Profiles are shared as `LaserDetectionSettingsPtr` and have no equality of their own: two profiles are the same
// only when they are the same instance, so listeners compare pointers, never field values.

#include "platform/json_io.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace velkor {

struct LaserDetectionSettings;
using LaserDetectionSettingsPtr = std::shared_ptr<const LaserDetectionSettings>;

struct LaserDetectionSettings {
    QString profileName = QStringLiteral("Czerwony laser / indoor");
    double redThreshold = 72;
    double sensitivity = 58;
    double brightRiseMinimum = 14;
    double brightChromaRiseMinimum = 8;
    double sceneRedPixelLimit = 9;
    double minArea = 4;
    double maxArea = 4200;
    double debounceMs = 160;

    // One numeric field with its JSON key, default and range, in the order the fields are written.
    struct NumberField {
        std::string_view key;
        double LaserDetectionSettings::*member;
        double defaultValue;
        double minimum;
        double maximum;
    };
    static const std::array<NumberField, 8> &numberFields();

    // Tolerant: a missing, mistyped or non-finite value takes its default, numbers are clamped to their ranges.
    static LaserDetectionSettingsPtr fromJson(const Json &object);
    // "name" and the eight numbers, each rounded half away from zero and written as a JSON integer.
    Json toJson() const;

    // Fields left empty keep their current value. No clamping: callers pass values inside the ranges.
    struct Changes {
        std::optional<QString> profileName;
        std::optional<double> redThreshold;
        std::optional<double> sensitivity;
        std::optional<double> brightRiseMinimum;
        std::optional<double> brightChromaRiseMinimum;
        std::optional<double> sceneRedPixelLimit;
        std::optional<double> minArea;
        std::optional<double> maxArea;
        std::optional<double> debounceMs;
    };
    LaserDetectionSettingsPtr copyWith(const Changes &changes) const;

    // The four built-in profiles, each one shared constant instance.
    static const LaserDetectionSettingsPtr &indoor();
    static const LaserDetectionSettingsPtr &precisionLab();
    static const LaserDetectionSettingsPtr &outdoor();
    static const LaserDetectionSettingsPtr &brightProjector();
};

} // namespace velkor
