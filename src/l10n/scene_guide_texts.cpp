#include "l10n/scene_guide_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/literal_catalogue_data.h"
#include "l10n/translated_literals.h"

namespace velkor {

const QString *reactiveHintForStorageKey(const AppLocalizations &catalogue, const QString &storageKey)
{
    if (storageKey.isEmpty())
        return nullptr;
    const QString *texts = catalogue.isEnglish() ? l10n_data::englishGuideTexts() : l10n_data::polishGuideTexts();
    for (int i = 0; i < l10n_data::guideTextCount; ++i) {
        if (storageKey == QLatin1String(l10n_data::guideStorageKeys[i]))
            return &texts[i];
    }
    return nullptr;
}

QString reactiveSceneHelpText(const AppLocalizations *catalogue, const QString &storageKey, const QString &ownHint)
{
    if (!catalogue) {
        const AppLocalizations &polish = AppLocalizations::polish();
        return polish.reactiveGuidePrefix() + ownHint + polish.reactiveGuideSuffix();
    }
    // The Polish named hints are short summaries; the Polish help shows the scene's own description.
    const QString *named = catalogue->isEnglish() ? reactiveHintForStorageKey(*catalogue, storageKey) : nullptr;
    const QString hint = named ? *named : localizedLiteral(catalogue, ownHint);
    return catalogue->reactiveGuidePrefix() + hint + catalogue->reactiveGuideSuffix();
}

QString reactiveSceneHelpText(const QString &storageKey, const QString &ownHint)
{
    return reactiveSceneHelpText(&AppLocalizations::of(), storageKey, ownHint);
}

} // namespace velkor
