/*
 * Describes a stage in words, working from its configuration alone. Constant tables map stage
 * names, categories and reaction codes to Polish text, and the composing functions look up or
 * branch on the stage's fields to build whole lines. The task lines then pass through
 * scenarioInfoLine one by one, and stageBriefingText joins them and adds the limits. Nothing is
 * stored between calls: each function reads its arguments, the constants and, where it translates,
 * the app's language, so there is no required order of calls.
 */
#include "home_model/scenario_briefing.h"

#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace velkor {

namespace {

// Both members are UTF-8 literals rather than QStrings, which lets the tables be constexpr; lookUp
// makes a QString when it needs one.
struct NamedText {
    const char *key;
    const char *text;
};

// Looked up by the exact name, so a saved copy under the same name gets the same goal and any other spelling
// falls back to its category.
constexpr NamedText goalsByName[] = {
    {"IPSC Short", "Cel: szybki podstawowy przebieg IPSC na jednej tarczy, z kontrolą czasu i jakości trafień."},
    {"Steel Drill", "Cel: szybkie potwierdzanie trafień na stali i utrzymanie równego rytmu pracy na spuście."},
    {"SPORT", "Cel: spokojna seria sportowa na tarczy TS-2, z naciskiem na skupienie i powtarzalność."},
    {"NATURA", "Cel: trening hit/miss na celu naturalnym, bez liczenia ringów punktowych."},
    {"Bill Drill", "Cel: sześć szybkich strzałów w jedną tarczę przy kontroli rozrzutu i tempa."},
    {"El Presidente",
     "Cel: przejścia między celami, kontrola splitów i utrzymanie celności w krótkim limicie czasu."},
    {"Low Ready First Shot", "Cel: powtarzalny pierwszy strzał z pozycji low ready po losowym sygnale startowym."},
    {"Transition Drill", "Cel: płynne przenoszenie wzroku i punktu celowania między kilkoma tarczami."},
    {"Timed Peek", "Cel: reakcja na krótko pojawiające się cele i oddanie strzału tylko w oknie ekspozycji."},
    {"Plate Rack 6", "Cel: zestrzelenie sześciu gongów w logicznej kolejności z minimalnym czasem przejść."},
    {"Losowe Gongi", "Cel: szybka reakcja na losowe gongi i praca bez zapamiętanej kolejności celów."},
    {"IDPA Control", "Cel: kontrolowany przebieg IDPA z naciskiem na dokładność i ograniczanie kar."},
    {"NATURA Losowa", "Cel: decyzja i trafienie celu naturalnego przy losowych dystansach i pozycjach."},
    {"Auto Sytuacyjne",
     "Cel: rozpoznanie celów przy pojeździe i praca na celach sytuacyjnych bez strzelania w tło."},
    {"No-shoot Decision", "Cel: odróżnienie celu właściwego od no-shoot i przeszkody przed oddaniem strzału."},
    {"Reactive Pop-up",
     "Cel: trafiaj aktywny cel, który po trafieniu znika i odsłania następny element sekwencji."},
    {"No-shoot Stop", "Cel: szybka decyzja strzelaj/nie strzelaj; trafienie no-shoot kończy przebieg."},
    {"Low-light Decision", "Cel: identyfikacja celu w ograniczonym świetle i unikanie strzałów do no-shoot."},
    {"Vehicle Escape",
     "Cel: praca na celach przy pojeździe, gdzie pudło lub opóźnienie może spowodować ucieczkę celu."},
};

// The keys match the whole category with its case: "STEEL" finds its goal, "Steel" gets the
// generic one.
constexpr NamedText goalsByCategory[] = {
    {"STEEL", "Cel: trening szybkości i potwierdzania trafień na celach stalowych."},
    {"NATURA", "Cel: trening trafienia celu naturalnego w modelu hit/miss."},
    {"SYTUACYJNE", "Cel: trening decyzji, rozpoznania celu i reakcji na zmieniającą się scenę."},
    {"SPORT", "Cel: trening dokładności, skupienia i powtarzalnego procesu strzału."},
};

// Keyed by StageConfiguration::reactionMode. A mode without an entry is shown as "standardowa", so
// a new mode needs a line here to be named in the settings.
constexpr NamedText targetReactions[] = {
    {"hideOnHit", "trafiony znika"},
    {"sequence", "sekwencja kolejnych celów"},
    {"stopOnNoShoot", "no-shoot może zatrzymać przebieg"},
};

// Keyed by StageConfiguration::missReaction; a value without an entry is shown as "bez dodatkowej
// reakcji".
constexpr NamedText missReactions[] = {
    {"penalty", "kara punktowa"},
    {"escape", "cel ucieka lub znika"},
    {"endOnMiss", "pudło kończy przebieg"},
};

// Features every stage runs with; listing them would say nothing about this stage.
constexpr const char *unlistedFeatures[] = {
    "Komenda: Strzelec gotów", "Losowy start beep", "Dźwięk strzału", "Gong: dźwięk trafienia", "Zapis sesji",
};

// Returns the text of the first entry whose key equals `key`, or nothing, so that each caller
// supplies its own fallback with value_or. The array is taken by reference to let the compiler
// deduce its length, and one function serves tables of different sizes.
template <std::size_t N>
std::optional<QString> lookUp(const NamedText (&table)[N], const QString &key)
{
    for (const NamedText &entry : table) {
        if (key == QString::fromUtf8(entry.key))
            return QString::fromUtf8(entry.text);
    }
    return std::nullopt;
}

// The texts are decoded as UTF-8 because some of them hold Polish letters.
QString onOff(bool on, const char *whenOn, const char *whenOff)
{
    return QString::fromUtf8(on ? whenOn : whenOff);
}

// Shared by the par time and shot limit lines. The briefing has its own, longer wording for the
// same cases.
const QString noLimit = QStringLiteral("bez limitu");
// Used both to compose the description line and to recognise it again in scenarioInfoLine. The two
// uses must keep the same text, or the user's description would be handled as an ordinary value
// and could be translated.
const QString descriptionLabel = QStringLiteral("Opis sceny");

} // namespace

QStringList scenarioTaskLines(const StageConfiguration &stage)
{
    // Trimming only decides whether there are instructions; the text itself is returned untrimmed,
    // line breaks included, as a single entry.
    if (!stage.instructions.trimmed().isEmpty())
        return {stage.instructions};
    QStringList lines{scenarioGoal(stage), QStringLiteral("Co zrobić: ") + scenarioAction(stage)};
    if (!stage.description.trimmed().isEmpty())
        lines.append(descriptionLabel + QStringLiteral(": ") + stage.description + QLatin1Char('.'));
    return lines;
}

QString scenarioGoal(const StageConfiguration &stage)
{
    // The argument of value_or is evaluated first, so the category lookup runs even when the name
    // is found. It has no side effects, and its result is then dropped.
    return lookUp(goalsByName, stage.name).value_or(fallbackScenarioGoal(stage));
}

QString fallbackScenarioGoal(const StageConfiguration &stage)
{
    return lookUp(goalsByCategory, stage.category)
        .value_or(QStringLiteral("Cel: wykonanie zapisanej konfiguracji sceny zgodnie z jej ustawieniami."));
}

// The first matching condition decides, so the order is the rule: a stage with autoRepeat on and
// the mode "sequence" gets the series text. A mode not tested here, such as "hideOnHit", falls
// through to the timed exposure and the shot limit.
QString scenarioAction(const StageConfiguration &stage)
{
    if (stage.autoRepeat)
        return QStringLiteral("po sygnale oddaj pierwszy celny strzał; aplikacja sama uruchomi kolejne powtórzenia "
                              "serii");
    if (stage.reactionMode == QStringLiteral("stopOnNoShoot"))
        return QStringLiteral("strzelaj tylko do celu właściwego i przerwij decyzję przy celu no-shoot");
    if (stage.reactionMode == QStringLiteral("sequence"))
        return QStringLiteral("obserwuj aktywny cel, traf go i przechodź do kolejnego elementu sekwencji");
    if (stage.timedTargets)
        return QStringLiteral("reaguj w czasie ekspozycji celu i nie strzelaj, gdy cel zniknie");
    // Zero and negative limits both mean a free number of shots, as in the settings and the
    // briefing.
    if (stage.shotLimit < 1)
        return QStringLiteral("uruchom START, wykonaj przebieg i kontroluj czas, trafienia oraz ewentualne kary");
    // A composed line, shown in Polish in either language.
    return QStringLiteral("oddaj ") + countWithNoun(stage.shotLimit, controlledShotsNoun, false)
           + QStringLiteral(" i oceniaj skupienie oraz wynik");
}

QString scenarioTargetSummary(const StageConfiguration &stage, const QList<TargetTypeDefinition> &targetTypes)
{
    if (stage.targets.isEmpty())
        return QStringLiteral("brak celów");
    QStringList names;
    // Without types there is nothing to clamp into: `last` would be -1, below the lower bound 0,
    // and at() would have no element to return. The names are then left out and only the count and
    // " x " remain.
    if (!targetTypes.isEmpty()) {
        const int last = static_cast<int>(targetTypes.size()) - 1;
        for (const StageTargetInstance &target : stage.targets) {
            // With four types `last` is 3, so an index of 9 shows the fourth type and an index of
            // -1 the first.
            const QString &name = targetTypes.at(std::clamp(target.targetTypeIndex, 0, last)).name;
            // Duplicates are found by name, not by index: targets with the indexes 0, 0 and 2 give
            // "3 x A, C", and two types that share a name are listed once.
            if (!names.contains(name))
                names.append(name);
        }
    }
    return QString::number(stage.targets.size()) + QStringLiteral(" x ") + names.join(QStringLiteral(", "));
}

QStringList scenarioSettingsLines(const StageConfiguration &stage, const StageBackground &background,
                                  const QList<TargetTypeDefinition> &targetTypes)
{
    QStringList lines;
    lines << QStringLiteral("Kategoria: ") + stage.category;
    lines << QStringLiteral("Tło: ") + background.name;
    lines << QStringLiteral("Cele: ") + scenarioTargetSummary(stage, targetTypes);
    // Rounded to whole seconds, halves upwards: 9.5 shows as "10 s". Zero or less means no limit.
    lines << QStringLiteral("PAR: ") + (stage.parTimeSeconds > 0
                                            ? QString::number(std::lround(stage.parTimeSeconds)) + QStringLiteral(" s")
                                            : noLimit);
    lines << QStringLiteral("Limit strzałów: ") + (stage.shotLimit < 1 ? noLimit : QString::number(stage.shotLimit));
    lines << QStringLiteral("Start: ") +
                 (stage.autoRepeat ? QStringLiteral("seria automatyczna, przerwa %1 s").arg(stage.repeatBreakSeconds)
                                   : QStringLiteral("manualny START/STOP"));
    lines << QStringLiteral("Ekspozycja: ") + onOff(stage.timedTargets, "cele czasowe", "cele stale");
    lines << QStringLiteral("Losowość: ") + onOff(stage.randomizeTargets, "włączona", "wyłączona");
    lines << QStringLiteral("Reakcja celu: ") +
                 lookUp(targetReactions, stage.reactionMode).value_or(QStringLiteral("standardowa"));
    lines << QStringLiteral("Pudło: ") +
                 lookUp(missReactions, stage.missReaction).value_or(QStringLiteral("bez dodatkowej reakcji"));
    lines << QStringLiteral("Low-light: ") + onOff(stage.lowLight, "włączony", "wyłączony");

    QStringList features;
    for (const StageFeatureDefinition &feature : stage.stageFeatures) {
        if (!feature.enabled)
            continue;
        // Compared before translation, since the list holds the Polish names.
        const bool unlisted =
            std::any_of(std::begin(unlistedFeatures), std::end(unlistedFeatures),
                        [&feature](const char *name) { return feature.name == QString::fromUtf8(name); });
        // Each name is translated here on its own, because the joined list is a composed value
        // that could not be looked up as one literal.
        if (!unlisted)
            features.append(localizedLiteral(feature.name));
    }
    if (!features.isEmpty())
        lines << QStringLiteral("Funkcje: ") + features.join(QStringLiteral(", "));
    return lines;
}

// The steps run from the most specific to the most general, and the first that applies returns.
// Moving the colon split forward would take apart lines that have a translation as a whole.
QString scenarioInfoLine(const QString &line, bool translate)
{
    if (!translate)
        return line;
    const QString translated = localizedLiteral(line);
    // A result equal to the input is taken as "no entry", and the line goes on to the steps below.
    if (translated != line)
        return translated;
    const QString descriptionPrefix = descriptionLabel + QStringLiteral(": ");
    // Must come before the general split, which would also pass the user's description to
    // localizedLiteral and change it whenever it happened to equal a catalogue entry.
    if (line.startsWith(descriptionPrefix))
        return localizedLiteral(descriptionLabel) + QStringLiteral(": ") + line.mid(descriptionPrefix.size());
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    // Only the first ": " splits, so later ones stay in the value. In "PAR: 10 s" it is at 3: the
    // label is the first three characters and the value starts at 5. A line without ": " (-1) or
    // starting with it (0) has no label and is returned whole.
    if (colon >= 1)
        return localizedLiteral(line.left(colon)) + QStringLiteral(": ") + localizedLiteral(line.mid(colon + 2));
    return line;
}

// The limits are added after the loop and do not depend on `translate`: a stage with its own
// instructions shows those as written, while the wording of the limits still follows the app's
// language.
QString stageBriefingText(const StageConfiguration &scenario)
{
    // Only a stage without instructions gets its composed lines translated; blank ones show them as written.
    const bool translate = scenario.instructions.isEmpty();
    QStringList lines;
    for (const QString &line : scenarioTaskLines(scenario))
        lines.append(scenarioInfoLine(line, translate));
    QString text = lines.join(QLatin1Char('\n')) + QStringLiteral("\nLimit: ");
    if (scenario.parTimeSeconds > 0)
        text += QString::number(std::lround(scenario.parTimeSeconds)) + QStringLiteral(" s");
    else
        text += localizedLiteral(QStringLiteral("bez limitu czasu"));
    text += QStringLiteral(" • ");
    if (scenario.shotLimit < 1)
        text += localizedLiteral(QStringLiteral("liczba strzałów dowolna"));
    else
        text += countWithNoun(scenario.shotLimit, shotsNoun, AppLocalizations::of().isEnglish());
    // The full stop closes the limits line, whichever wording its two halves took.
    return text + QLatin1Char('.');
}

} // namespace velkor
