/*
 * Chooses the wording of arena results, mode labels, sources and scene hints for the given
 * catalogue. Outside English, summaries, mode labels and hints come back in the Polish the session
 * or definition already holds. In English, a summary is built anew from the session's numbers,
 * whereas a mode label is translated part by part, first by catalogue lookup and then by patterns.
 * The overloads without a catalogue argument pass on the one from AppLocalizations::of().
 */
#include "scene_framework/arena_display_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/scene_guide_texts.h"
#include "l10n/translated_literals.h"
#include "platform/json_io.h"
#include "platform/number_format.h"
#include "platform/whole_match_pattern.h"
#include "scene_framework/arena_session.h"
#include "scene_framework/reactive_scene_definition.h"

#include <QRegularExpression>

#include <cmath>

namespace velkor {

namespace {

// A null catalogue counts as not English, so code behind this check may dereference the pointer.
bool english(const AppLocalizations *catalogue)
{
    return catalogue && catalogue->isEnglish();
}

// Returns a pointer into the session's stored JSON, or null when there are no settings, they are
// not an object or the key is absent. Use it before the session changes.
const Json *settingsValue(const ArenaSession &session, const char *key)
{
    const std::optional<Json> &settings = session.sessionSettings();
    if (!settings || !settings->is_object())
        return nullptr;
    const auto found = settings->find(key);
    return found == settings->end() ? nullptr : &*found;
}

// A number the scene stored, as the Polish summary writes it: whole values without a decimal part, 0 for a value
// that is missing or not a number.
QString storedNumberText(const ArenaSession &session, const char *key)
{
    const Json *value = settingsValue(session, key);
    return value && value->is_number() ? wholeOrShortestNumberText(*value) : QStringLiteral("0");
}

// A stored list's length; anything that is not a list counts as none.
std::size_t storedListLength(const ArenaSession &session, const char *key)
{
    const Json *value = settingsValue(session, key);
    return value && value->is_array() ? value->size() : 0;
}

// Builds the English result line without the outcome label. Named modes are tested first, so
// precision() decides only for a mode that has no line of its own.
QString englishBody(const ArenaSession &session)
{
    const QString mode = session.scoringMode();
    const QString h = QString::number(session.hits());
    const QString g = QString::number(session.goalCount());
    const QString p = QString::number(session.totalPoints());
    const QString n = QString::number(session.shots().size());
    const QString x = QString::number(session.noShootCount());
    // Five points per target is the full score, so 8 targets give "/40". Widening before the
    // multiplication keeps a large count from overflowing int.
    const QString fullPoints = QString::number(static_cast<long long>(session.goalCount()) * 5);
    const QString shotCount = countWithNoun(static_cast<int>(session.shots().size()), shotsNoun, true);

    if (mode == QLatin1String("challenge"))
        return h + u'/' + g + QStringLiteral(" targets • ") + p + u'/' + fullPoints + QStringLiteral(" pts");
    // The opponent's score comes from the stored settings and is shown out of a fixed 6; with
    // nothing stored it reads "opponent 0/6".
    if (mode == QLatin1String("duel"))
        return h + u'/' + g + QStringLiteral(" targets • opponent ") + storedNumberText(session, "rivalHits")
            + QStringLiteral("/6");
    if (mode == QLatin1String("clays"))
        return h + u'/' + g + QStringLiteral(" clays • ") + shotCount + QStringLiteral(" • escaped ")
            + storedNumberText(session, "escaped");
    if (mode == QLatin1String("patrol"))
        return countWithNoun(session.hits(), hitsNoun, true) + QStringLiteral(" • ") + shotCount
            + QStringLiteral(" • ") + p + QStringLiteral(" pts • ")
            + countWithNoun(static_cast<int>(storedListLength(session, "encounters")), encountersNoun, true);
    if (mode == QLatin1String("survival")) {
        // With stored settings the survival line shows a plain count of opponents; without them it
        // falls back to hits out of the goal, such as "3/10 opponents".
        const QString opponents = session.sessionSettings() ? countWithNoun(session.hits(), opponentsNoun, true)
                                                            : h + u'/' + g + QStringLiteral(" opponents");
        return opponents + QStringLiteral(" • ") + shotCount + QStringLiteral(" • ") + p
            + QStringLiteral(" pts • NO-SHOOT ") + x;
    }
    // Here and in the precision line below, the first number is shots fired rather than hits, so 7
    // shots towards a goal of 10 read "7/10 shots" whatever they struck.
    if (mode == QLatin1String("decision"))
        return n + u'/' + g + QStringLiteral(" shots • ") + p + QStringLiteral(" pts • NO-SHOOT ") + x;
    if (session.precision())
        return n + u'/' + g + QStringLiteral(" shots • ") + p + QStringLiteral(" pts");
    return h + u'/' + g + QStringLiteral(" targets");
}

// Turns "10 strzałów" into "10 shots". Any other text gives an empty string, which the caller
// takes as no match.
QString englishShotCount(const QString &part)
{
    static const QRegularExpression shots = wholeMatchPattern(QStringLiteral("([0-9]+) strzałów"));
    const QRegularExpressionMatch match = shots.match(part);
    return match.hasMatch() ? match.captured(1) + QStringLiteral(" shots") : QString();
}

QString englishModePart(const AppLocalizations *catalogue, const QString &part)
{
    // A result equal to the input is taken to mean the catalogue has no entry, and the patterns
    // below get their turn. An exact entry therefore wins over a pattern.
    const QString translated = localizedLiteral(catalogue, part);
    if (translated != part)
        return translated;

    // Each rule keeps the captured text as it is and only swaps the Polish words around it.
    struct Rule {
        QRegularExpression pattern;
        const char *before;
        const char *after;
    };
    // Static, so the expressions are compiled on the first call only. They must match the whole
    // part: "tempo 1.5" becomes "speed 1.5", and "3 rund" becomes "3 rounds".
    static const Rule rules[] = {
        {wholeMatchPattern(QStringLiteral("tempo (.+)")), "speed ", ""},
        {wholeMatchPattern(QStringLiteral("rozmiar (.+)")), "size ", ""},
        {wholeMatchPattern(QStringLiteral("([0-9]+) rund")), "", " rounds"},
        {wholeMatchPattern(QStringLiteral("([0-9]+) strzałów")), "", " shots"},
        {wholeMatchPattern(QStringLiteral("Ekspozycja (.+)")), "Exposure ", ""},
        {wholeMatchPattern(QStringLiteral("przerwa (.+)")), "break ", ""},
        {wholeMatchPattern(QStringLiteral("co (.+)")), "every ", ""},
    };
    for (const Rule &rule : rules) {
        const QRegularExpressionMatch match = rule.pattern.match(part);
        if (match.hasMatch())
            return QString::fromUtf8(rule.before) + match.captured(1) + QString::fromUtf8(rule.after);
    }
    // Kept apart from the table because the captured text may itself need translating: "limit: 10
    // strzałów" becomes "limit: 10 shots", while a limit in another form keeps its text.
    static const QRegularExpression limit = wholeMatchPattern(QStringLiteral("limit: (.+)"));
    if (const QRegularExpressionMatch match = limit.match(part); match.hasMatch()) {
        const QString shots = englishShotCount(match.captured(1));
        return QStringLiteral("limit: ") + (shots.isEmpty() ? match.captured(1) : shots);
    }
    if (part == QStringLiteral("Przejście"))
        return QStringLiteral("Walk");
    // An unrecognised part is shown as it stands, so a new label appears in Polish rather than
    // vanishing.
    return part;
}

} // namespace

QString displayedArenaSummary(const AppLocalizations *catalogue, const ArenaSession &session)
{
    if (!english(catalogue))
        return session.resultSummary();
    const QString body = englishBody(session);
    // The outcome label is optional; when present it is translated and put before the body with a
    // bullet between them.
    if (const std::optional<QString> label = session.outcomeLabel())
        return localizedLiteral(catalogue, *label) + QStringLiteral(" • ") + body;
    return body;
}

QString displayedArenaModeLabel(const AppLocalizations *catalogue, const QString &modeLabel)
{
    if (!english(catalogue))
        return modeLabel;
    // The spaces belong to the separator, so a slash inside a part, as in "3/6", does not split
    // it. Joining with the same text keeps the order and number of parts.
    const QString separator = QStringLiteral(" / ");
    QStringList parts = modeLabel.split(separator);
    for (QString &part : parts)
        part = englishModePart(catalogue, part);
    return parts.join(separator);
}

QString displayedArenaMode(const AppLocalizations *catalogue, const ArenaSession &session)
{
    return displayedArenaModeLabel(catalogue, session.modeLabel());
}

// There is no English check here: the catalogue goes straight to localizedLiteral, null included.
QString displayedArenaSource(const AppLocalizations *catalogue, const ArenaSession &session)
{
    return localizedLiteral(catalogue, session.sourceLabel());
}

QString displayedReactiveHint(const AppLocalizations *catalogue, const ReactiveSceneDefinition &definition)
{
    if (!english(catalogue))
        return definition.hintText;
    // A hint written for the scene's storage key takes precedence; without one, the Polish hint
    // text is looked up as a literal.
    if (const QString *named = reactiveHintForStorageKey(*catalogue, definition.storageKey))
        return *named;
    return localizedLiteral(catalogue, definition.hintText);
}

QString displayedReactiveGuide(const AppLocalizations *catalogue, const ReactiveSceneDefinition &definition)
{
    // Without a catalogue the Polish frame goes around the scene's own Polish help.
    const AppLocalizations &frame = catalogue ? *catalogue : AppLocalizations::polish();
    // The hint gets the original pointer, not the frame, so a null catalogue yields the Polish
    // hint inside the Polish frame.
    return frame.reactiveGuidePrefix() + displayedReactiveHint(catalogue, definition) + frame.reactiveGuideSuffix();
}

QString displayedArenaSummary(const ArenaSession &session)
{
    return displayedArenaSummary(&AppLocalizations::of(), session);
}

QString displayedArenaMode(const ArenaSession &session)
{
    return displayedArenaMode(&AppLocalizations::of(), session);
}

QString displayedArenaSource(const ArenaSession &session)
{
    return displayedArenaSource(&AppLocalizations::of(), session);
}

QString displayedReactiveHint(const ReactiveSceneDefinition &definition)
{
    return displayedReactiveHint(&AppLocalizations::of(), definition);
}

QString displayedReactiveGuide(const ReactiveSceneDefinition &definition)
{
    return displayedReactiveGuide(&AppLocalizations::of(), definition);
}

} // namespace velkor
