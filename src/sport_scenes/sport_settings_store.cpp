/*
 * Describes the settings file of a sport kind to the common store: reader, writer and defaults are
 * the same for each kind, and only the file name tells the kinds apart.
 */
#include "sport_scenes/sport_settings_store.h"

namespace velkor {

QString SportSettingsStore::fileNameOf(SportKind kind)
{
    return QStringLiteral("sport_") + sportKindName(kind) + QStringLiteral("_settings.json");
}

SportSettingsStore SportSettingsStore::local(SportKind kind)
{
    SceneSettingsFormat<SportSettings> format;
    format.fileName = fileNameOf(kind);
    format.formatMessage = QString::fromUtf8(SportSettings::formatMessage);
    format.fromJson = &SportSettings::fromJson;
    format.toJson = [](const SportSettings &settings) { return settings.toJson(); };
    format.compact = true;
    return SportSettingsStore(std::move(format), SportSettings{}, SceneSettingsFallback::constantDefault);
}

} // namespace velkor
