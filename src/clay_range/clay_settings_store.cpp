/*
 * Ties the clay record's reader, writer and error text to a settings file. local() is inFile()
 * with the clay range's own name, so stores made either way differ only in their file.
 */
#include "clay_range/clay_settings_store.h"

namespace velkor {

ClaySettingsStore ClaySettingsStore::local()
{
    return inFile(QString::fromLatin1(clayRangeFileName));
}

ClaySettingsStore ClaySettingsStore::inFile(const QString &fileName)
{
    SceneSettingsFormat<ClaySettings> format;
    format.fileName = fileName;
    format.formatMessage = QString::fromUtf8(ClaySettings::formatMessage);
    format.fromJson = &ClaySettings::fromJson;
    format.toJson = [](const ClaySettings &settings) { return settings.toJson(); };
    format.compact = true;
    return ClaySettingsStore(std::move(format), ClaySettings{}, SceneSettingsFallback::constantDefault);
}

} // namespace velkor
