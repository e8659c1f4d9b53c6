/*
 * Fills a settings format with the patrol record's message and JSON conversions; local() goes
 * through named().
 */
#include "forest_patrol/patrol_store.h"

namespace velkor {

PatrolStore PatrolStore::local()
{
    return named(QString::fromLatin1(fileName));
}

PatrolStore PatrolStore::named(const QString &fileName)
{
    SceneSettingsFormat<PatrolSettings> format;
    // The parameter hides the class constant of the same name, so this is the caller's file.
    format.fileName = fileName;
    format.formatMessage = QString::fromUtf8(PatrolSettings::formatMessage);
    format.fromJson = &PatrolSettings::fromJson;
    format.toJson = [](const PatrolSettings &settings) { return settings.toJson(); };
    return PatrolStore(std::move(format), PatrolSettings{}, SceneSettingsFallback::keepsSaved);
}

} // namespace velkor
