/*
 * Finds a scene's named hint by scanning the storage keys in order, with the matching index
 * picking the text.
 */
#include "l10n/scene_guide_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/literal_catalogue_data.h"

namespace velkor {

const QString *reactiveHintForStorageKey(const AppLocalizations &catalogue, const QString &storageKey)
{
    if (storageKey.isEmpty())
        return nullptr;
    // Both text arrays must keep the order and length of guideStorageKeys, since they share its
    // index.
    const QString *texts = catalogue.isEnglish() ? l10n_data::englishGuideTexts() : l10n_data::polishGuideTexts();
    for (int i = 0; i < l10n_data::guideTextCount; ++i) {
        if (storageKey == QLatin1String(l10n_data::guideStorageKeys[i]))
            return &texts[i];
    }
    return nullptr;
}

} // namespace velkor
