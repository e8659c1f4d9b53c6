/*
 * Chooses between the translated and the stored text of a stage. The builtIn flag alone decides,
 * so a user's stage keeps its wording even when that equals a catalogue text. The overloads differ
 * only in whether the caller names the catalogue.
 */
#include "targets/displayed_stage_text.h"

#include "l10n/translated_literals.h"

namespace velkor {

QString displayedStageName(const StageConfiguration &stage)
{
    return stage.builtIn ? localizedLiteral(stage.name) : stage.name;
}

QString displayedStageDescription(const StageConfiguration &stage)
{
    return stage.builtIn ? localizedLiteral(stage.description) : stage.description;
}

QString displayedStageName(const AppLocalizations *catalogue, const StageConfiguration &stage)
{
    return stage.builtIn ? localizedLiteral(catalogue, stage.name) : stage.name;
}

QString displayedStageDescription(const AppLocalizations *catalogue, const StageConfiguration &stage)
{
    return stage.builtIn ? localizedLiteral(catalogue, stage.description) : stage.description;
}

} // namespace velkor
