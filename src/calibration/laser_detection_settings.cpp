/*
 * Reads, writes, copies and supplies laser detection profiles. The table from numberFields()
 * drives both fromJson() and toJson(), so the two agree on keys and order, while copyWith()
 * carries its own list of the same members. Profiles are handed out as pointers to const, and a
 * change means making a new instance.
 */
#include "calibration/laser_detection_settings.h"

#include "platform/number_format.h"

namespace velkor {

namespace {

using S = LaserDetectionSettings;

// Sets five of the eight numbers. The two bright-rise minimums and the red pixel limit keep the
// struct's defaults of 14, 8 and 9.
LaserDetectionSettingsPtr makeBuiltIn(const char *name, double redThreshold, double sensitivity, double minArea,
                                      double maxArea, double debounceMs)
{
    LaserDetectionSettings settings;
    settings.profileName = QString::fromUtf8(name);
    settings.redThreshold = redThreshold;
    settings.sensitivity = sensitivity;
    settings.minArea = minArea;
    settings.maxArea = maxArea;
    settings.debounceMs = debounceMs;
    return std::make_shared<const LaserDetectionSettings>(settings);
}

} // namespace

// Each row gives key, member, default, minimum and maximum. The defaults repeat the initialisers
// in the struct and have to be changed together with them, or a profile read from an empty object
// would differ from indoor(). A new number also needs a row here, or it is neither read nor
// written.
const std::array<S::NumberField, 8> &LaserDetectionSettings::numberFields()
{
    static const std::array<NumberField, 8> fields{{
        {"redThreshold", &S::redThreshold, 72, 40, 95},
        {"sensitivity", &S::sensitivity, 58, 10, 100},
        {"brightRiseMinimum", &S::brightRiseMinimum, 14, 4, 40},
        {"brightChromaRiseMinimum", &S::brightChromaRiseMinimum, 8, 2, 20},
        {"sceneRedPixelLimit", &S::sceneRedPixelLimit, 9, 3, 25},
        {"minArea", &S::minArea, 4, 3, 160},
        {"maxArea", &S::maxArea, 4200, 600, 9000},
        {"debounceMs", &S::debounceMs, 160, 60, 450},
    }};
    return fields;
}

LaserDetectionSettingsPtr LaserDetectionSettings::fromJson(const Json &object)
{
    auto settings = std::make_shared<LaserDetectionSettings>();

    // "profileName" is only looked at when "name" is absent or null; a "name" of another type means the default.
    const Json *name = findMember(object, "name");
    if (!name || name->is_null())
        name = findMember(object, "profileName");
    if (name && name->is_string()) {
        const QString trimmed = fromUtf8(name->get_ref<const std::string &>()).trimmed();
        // A name made only of spaces is empty after trimming and leaves the default name in place.
        if (!trimmed.isEmpty())
            settings->profileName = trimmed;
    }

    // With the range 40 to 95, a redThreshold of 120 is read as 95 and one of 20 as 40.
    for (const NumberField &field : numberFields())
        (*settings).*field.member = readDouble(object, field.key, field.defaultValue, field.minimum, field.maximum);
    return settings;
}

Json LaserDetectionSettings::toJson() const
{
    Json json = Json::object();
    json["name"] = jsonString(profileName);
    // Fractions do not survive saving: 72.5 is written as 73 and read back as 73.
    for (const NumberField &field : numberFields())
        json[std::string(field.key)] = roundToInteger(this->*field.member);
    return json;
}

// Returns a new instance even when `changes` is empty, so listeners that compare pointers see a
// different profile.
LaserDetectionSettingsPtr LaserDetectionSettings::copyWith(const Changes &changes) const
{
    auto copy = std::make_shared<LaserDetectionSettings>(*this);
    if (changes.profileName)
        copy->profileName = *changes.profileName;
    // Pairs each optional with the member it overwrites. The pointers refer into `changes`, which
    // outlives the loop below.
    const std::array<std::pair<const std::optional<double> *, double LaserDetectionSettings::*>, 8> numbers{{
        {&changes.redThreshold, &S::redThreshold},
        {&changes.sensitivity, &S::sensitivity},
        {&changes.brightRiseMinimum, &S::brightRiseMinimum},
        {&changes.brightChromaRiseMinimum, &S::brightChromaRiseMinimum},
        {&changes.sceneRedPixelLimit, &S::sceneRedPixelLimit},
        {&changes.minArea, &S::minArea},
        {&changes.maxArea, &S::maxArea},
        {&changes.debounceMs, &S::debounceMs},
    }};
    for (const auto &[change, member] : numbers) {
        // Presence is tested, not the value, so a change to 0 is applied.
        if (*change)
            (*copy).*member = **change;
    }
    return copy;
}

const LaserDetectionSettingsPtr &LaserDetectionSettings::indoor()
{
    static const LaserDetectionSettingsPtr profile = std::make_shared<const LaserDetectionSettings>();
    return profile;
}

const LaserDetectionSettingsPtr &LaserDetectionSettings::precisionLab()
{
    // These numbers equal the indoor defaults; the profile differs from indoor() only in its name
    // and in being a separate instance.
    static const LaserDetectionSettingsPtr profile = makeBuiltIn("Precision Lab / sprawdzone", 72, 58, 4, 4200, 160);
    return profile;
}

const LaserDetectionSettingsPtr &LaserDetectionSettings::outdoor()
{
    // Stricter than indoor: higher thresholds, an accepted area of 22 to 3600 instead of 4 to
    // 4200, and 180 ms between shots instead of 160.
    static const LaserDetectionSettingsPtr profile = makeBuiltIn("Czerwony laser / outdoor", 78, 64, 22, 3600, 180);
    return profile;
}

const LaserDetectionSettingsPtr &LaserDetectionSettings::brightProjector()
{
    // The strictest of the four: the highest thresholds, the narrowest area range and the longest
    // interval between shots.
    static const LaserDetectionSettingsPtr profile =
        makeBuiltIn("Czerwony laser / projektor jasny", 84, 72, 24, 2600, 220);
    return profile;
}

} // namespace velkor
