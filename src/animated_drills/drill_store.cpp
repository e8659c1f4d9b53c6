/*
 * Describes one drill kind's settings file to the shared store: its name, the two JSON
 * conversions, the error text, the defaults and the fallback policy.
 */
#include "animated_drills/drill_store.h"

namespace velkor {

DrillStore DrillStore::local(DrillKind kind)
{
    SceneSettingsFormat<DrillSettings> format;
    format.fileName = drillSettingsFileName(kind);
    format.formatMessage = QString::fromUtf8(DrillSettings::formatMessage);
    format.fromJson = &DrillSettings::fromJson;
    format.toJson = [](const DrillSettings &settings) { return settings.toJson(); };
    return DrillStore(std::move(format), DrillSettings::defaults(), SceneSettingsFallback::keepsSaved);
}

} // namespace velkor
