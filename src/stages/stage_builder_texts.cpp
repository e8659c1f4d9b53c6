/*
 * Builds the short texts the stage builder panel shows, and its width, from plain values and
 * target definitions. Nothing is cached except the fixed list of feature names, so a text made
 * before a language change keeps its old wording until it is built again. Built-in names are
 * translated while user-supplied ones pass through untouched, and list indexes are clamped with
 * the builder's own rule, so an entry names the target type the builder would pick.
 */
#include "stages/stage_builder_texts.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "stages/stage_builder_rules.h"

#include <algorithm>
#include <cmath>

namespace velkor::stage_builder_texts {

int panelWidth(int screenWidth)
{
    // A 1024 pixel screen gives 880; screens of 464 or less get 320, those of 1284 or more get
    // 1140.
    return std::clamp(screenWidth - 144, 320, 1140);
}

namespace {

QString wholeMeters(double meters)
{
    // std::lround takes halves away from zero, so 12.5 m is shown as 13. Only the text is rounded.
    return QString::number(std::lround(meters));
}

} // namespace

QString placedTargetEntry(int number, const StageTargetInstance &target, const QList<TargetTypeDefinition> &types,
                          const QList<double> &distances)
{
    // The empty check must come first: clampedListIndex gives 0 for an empty list, and
    // subscripting there would be out of bounds. Without types the name is left blank; without
    // distances the entry reads 0 m.
    const QString type =
        types.isEmpty() ? QString() : typeName(types[clampedListIndex(target.targetTypeIndex, types.size())]);
    const QString meters =
        distances.isEmpty() ? QStringLiteral("0")
                            : wholeMeters(distances[clampedListIndex(target.distanceIndex, distances.size())]);
    return localizedLiteral(QStringLiteral("Cel")) + QLatin1Char(' ') + QString::number(number) +
           QStringLiteral(": ") + type + QStringLiteral(" / ") + meters + QStringLiteral(" m");
}

QString distanceEntry(double meters)
{
    const bool english = AppLanguage::selected().isEnglish();
    return wholeMeters(meters) + QLatin1Char(' ') + (english ? QStringLiteral("meters") : QStringLiteral("metrów"));
}

QString typeName(const TargetTypeDefinition &type)
{
    return type.isAsset ? localizedLiteral(type.name) : type.name;
}

QString typeDescription(const TargetTypeDefinition &type)
{
    return type.isAsset ? localizedLiteral(type.description) : type.description;
}

QString dimensions(const TargetTypeDefinition &type, const GongDefinition &gong)
{
    // Steel takes its size from the chosen gong, so the type's own dimensions text is ignored.
    // Inches are rounded to a whole number, centimetres keep one decimal: 8 and 20.32 give 8" /
    // 20.3 cm.
    if (type.kind == TargetKind::steel)
        return QString::number(std::lround(gong.diameterInches)) + QStringLiteral("\" / ") +
               QString::number(gong.diameterCm, 'f', 1) + QStringLiteral(" cm");
    return type.isAsset ? localizedLiteral(type.dimensions) : type.dimensions;
}

QString gongEntry(const GongDefinition &gong)
{
    return localizedLiteral(gong.name) + QStringLiteral(" / ") + QString::number(gong.diameterCm, 'f', 1) +
           QStringLiteral(" cm");
}

QString hitboxScore(const TargetHitboxDefinition &hitbox, bool builtIn)
{
    if (!builtIn)
        return hitbox.scoreLabel;
    QString label = hitbox.scoreLabel;
    const qsizetype at = label.indexOf(QStringLiteral(" pkt"));
    if (at < 0)
        return label;
    // The unit takes the form for the number before it: "1 pt", "5 pts"; a range ("9-7 pkt") counts as many.
    const qsizetype numberStart = label.lastIndexOf(QLatin1Char(' '), at - 1) + 1;
    bool whole = false;
    // In "A 5 pkt" the unit starts at 3 and the number at 2, giving 5. "9-7" does not parse as an
    // integer, so whole stays false and 2 stands in to pick the plural.
    const int count = label.mid(numberStart, at - numberStart).toInt(&whole);
    const bool english = AppLocalizations::of().isEnglish();
    // The four characters replaced are the space and "pkt", hence the space put back before the
    // noun; text after the unit is kept.
    label.replace(at, 4, QLatin1Char(' ') + nounForCount(whole ? count : 2, pointsNoun, english));
    return label;
}

QString featureSummary(bool timedTargets, bool movingTargets)
{
    const auto yesNo = [](bool on) { return localizedLiteral(on ? QStringLiteral("tak") : QStringLiteral("nie")); };
    return localizedLiteral(QStringLiteral("Cele czasowe")) + QStringLiteral(": ") + yesNo(timedTargets) +
           QStringLiteral(" / ") + localizedLiteral(QStringLiteral("ruch")) + QStringLiteral(": ") +
           yesNo(movingTargets);
}

bool featureShownInChecklist(const QString &name)
{
    // Compared exactly with the untranslated Polish names, so callers must pass the stored name,
    // not the shown one. A feature renamed elsewhere but not here would appear in the checklist.
    static const QStringList setElsewhere = {
        QStringLiteral("Komenda: Strzelec gotów"), QStringLiteral("Losowy start beep"),
        QStringLiteral("Dźwięk strzału"),          QStringLiteral("Gong: dźwięk trafienia"),
        QStringLiteral("Zapis sesji"),
    };
    return !setElsewhere.contains(name);
}

QString wholeSeconds(double seconds)
{
    // Rounded for display only: 2.5 reads "3 s" and 0.4 reads "0 s".
    return QString::number(std::lround(seconds)) + QStringLiteral(" s");
}

} // namespace velkor::stage_builder_texts
