/*
 * Describes the settings file to the shared store template: its name, the message for a bad
 * format, the two JSON conversions, compact output, and default-constructed settings as the
 * fallback.
 */
#include "city_walk/city_settings_store.h"

namespace velkor {

CitySettingsStore CitySettingsStore::local()
{
    SceneSettingsFormat<CitySessionSettings> format;
    format.fileName = QString::fromLatin1(fileName);
    format.formatMessage = QString::fromUtf8(CitySessionSettings::formatMessage);
    format.fromJson = &CitySessionSettings::fromJson;
    format.toJson = [](const CitySessionSettings &settings) { return settings.toJson(); };
    format.compact = true;
    return CitySettingsStore(std::move(format), CitySessionSettings{}, SceneSettingsFallback::constantDefault);
}

} // namespace velkor
