#pragma once

// The catalogue texts, generated at build time from data/literal_catalogue.tsv and data/scene_guide_texts.tsv.
// Index i of every literal array belongs to the row literalNumbers[i]; rows are in ascending number order.

#include <QString>

namespace velkor::l10n_data {

extern const int literalRowCount;
extern const int literalNumbers[];
// Polish texts (the keys themselves) and English texts, one per row.
const QString *polishLiterals();
const QString *englishLiterals();

// The named guide getters, in the order of the guide file: getter name, the scene storage key its hint
// belongs to (empty for the prefix and the suffix), and the texts in both languages.
extern const int guideTextCount;
extern const char *const guideGetterNames[];
extern const char *const guideStorageKeys[];
const QString *polishGuideTexts();
const QString *englishGuideTexts();

} // namespace velkor::l10n_data
