/*
 * Translates short Polish training notes by looking up the whole note first and then trying three
 * patterns that keep their captured values. A note that fits none stays in Polish.
 */
#include "l10n/training_status.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/whole_match_pattern.h"

namespace velkor {

QString displayedTrainingStatus(const AppLocalizations *catalogue, const QString &text)
{
    if (!catalogue || !catalogue->isEnglish())
        return text;
    // Fixed notes end here; a composed one such as "pudło 3: kara" is no key unless listed as a
    // whole, and becomes "miss 3: penalty" further down.
    const QString literal = localizedLiteral(catalogue, text);
    if (literal != text)
        return literal;

    static const QRegularExpression pause = wholeMatchPattern(QStringLiteral("przerwa (\\d+/\\d+)"));
    static const QRegularExpression firstShot = wholeMatchPattern(QStringLiteral("pierwszy strzał (.+)"));
    static const QRegularExpression penalty = wholeMatchPattern(QStringLiteral("pudło (\\d+): kara"));

    if (const auto match = pause.match(text); match.hasMatch())
        return QStringLiteral("break ") + match.captured(1);
    // The captured value is copied untouched, including its unit and number format.
    if (const auto match = firstShot.match(text); match.hasMatch())
        return QStringLiteral("first shot ") + match.captured(1);
    if (const auto match = penalty.match(text); match.hasMatch())
        return QStringLiteral("miss ") + match.captured(1) + QStringLiteral(": penalty");
    return text;
}

QString displayedTrainingStatus(const QString &text)
{
    return displayedTrainingStatus(&AppLocalizations::of(), text);
}

} // namespace velkor
