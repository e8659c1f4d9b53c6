/*
 * Turns a session into the texts of its details view, without touching a widget. The scoring mode
 * decides which tiles and tables a run gets, and many mode-specific values come from the session's
 * stored settings, which are JSON. The helpers read that JSON leniently: a missing key or a value
 * of the wrong type becomes an absent value or a placeholder rather than an error, so a run with
 * incomplete settings still gets its tiles. Captions and column names leave here as Polish
 * literals, while outcome and status words are translated here.
 */
#include "scene_framework/arena_session_figures.h"

#include "l10n/app_localizations.h"
#include "l10n/reactive_status.h"
#include "l10n/translated_literals.h"
#include "platform/json_io.h"
#include "platform/number_format.h"
#include "scene_framework/arena_display_texts.h"
#include "scene_framework/arena_session.h"
#include "scene_framework/arena_statistics_texts.h"

#include <cmath>

namespace velkor {

namespace {

// The result points into object and lives no longer than it does. A key that holds JSON null gives
// a valid pointer to that null, so callers must tell it apart from a missing key where it matters.
const Json *member(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json *setting(const ArenaSession &session, const char *key)
{
    return session.sessionSettings() ? member(*session.sessionSettings(), key) : nullptr;
}

QString settingText(const ArenaSession &session, const char *key)
{
    const Json *value = setting(session, key);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// Only real JSON numbers count: null, a missing value and a text such as "5" all give no value.
std::optional<double> numberOf(const Json *value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// A whole number without a decimal part, any other number in its shortest form.
QString numberText(double value)
{
    // The finite check and the bound guard the cast, because converting a double outside the range
    // of long long is undefined. Below 9e15 every whole double is exact, so 30.0 reads 30, while
    // 7.5 goes to the shortest form.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9e15)
        return QString::number(static_cast<long long>(value));
    return formatShortestReal(value);
}

// A text value as it is, any other value in its plain JSON form; a missing key reads "null".
QString asText(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return QStringLiteral("null");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

QString asTime(const Json &object, const char *key)
{
    return seconds(numberOf(member(object, key)));
}

// Gives a length as a percentage of the target's diameter. The factor 50 takes the diameter as 2
// units, so 2 becomes 100.0 and 0.5 becomes 25.0.
QString groupFigure(std::optional<double> value)
{
    return value ? formatFixed(*value * 50, 1) : QStringLiteral("—");
}

QString pointsOf(int points, long long full)
{
    return QString::number(points) + QStringLiteral(" / ") + QString::number(full);
}

// Averages only the shots that carry a reaction time: 0.4, none and 0.6 give 0.5. Without any such
// shot there is no value, which avoids a division by zero and lets the caller leave the tile out.
std::optional<double> meanReactionTime(const ArenaSession &session)
{
    double sum = 0;
    int count = 0;
    for (const ArenaShot &shot : session.shots()) {
        if (shot.reactionTime) {
            sum += *shot.reactionTime;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

} // namespace

QString arenaDetailsCaption(const AppLocalizations *catalogue, const ArenaSession &session, bool live,
                            bool demonstration)
{
    QString status;
    // Only a live run that is still active gets the paused wording, picked here directly in one of
    // two languages; a null catalogue means Polish. An active session that is not live shows its
    // ordinary status.
    if (live && session.status() == QLatin1String("active"))
        status = catalogue && catalogue->isEnglish() ? QStringLiteral("Run in progress — paused")
                                                     : QStringLiteral("Seria w toku — pauza");
    else
        status = localizedLiteral(catalogue, sessionStatus(session));
    return (demonstration ? QStringLiteral("DEMO • ") : QString()) + displayedArenaMode(catalogue, session).toUpper()
        + QStringLiteral(" / ") + displayedArenaSource(catalogue, session).toUpper() + QStringLiteral("  •  ") + status;
}

// Tiles are shown in the order they are added. The outcome and the mean reaction time appear only
// when the run has them; the duration and the five tiles at the end come with every run.
std::vector<ArenaMetricTile> arenaMetricTiles(const AppLocalizations *catalogue, const ArenaSession &session)
{
    std::vector<ArenaMetricTile> tiles;
    const auto add = [&tiles](const char *caption, QString value) {
        tiles.push_back({QString::fromUtf8(caption), std::move(value)});
    };
    const QString mode = session.scoringMode();
    const long long goal = session.goalCount();

    if (const std::optional<QString> outcome = session.outcomeLabel())
        add("WYNIK RUNDY", localizedLiteral(catalogue, *outcome));
    add("CZAS SERII", seconds(session.duration()));
    if (const std::optional<double> reaction = meanReactionTime(session))
        add("ŚR. CZAS DO TRAFIENIA CELU", seconds(reaction));

    if (mode == QLatin1String("decision") || mode == QLatin1String("survival")) {
        // A survival run with stored settings shows its points alone. Otherwise the maximum is 5
        // points per goal, so a goal of 10 reads as points out of 50; ring runs further down use
        // 10 per goal.
        const bool pointsAlone = mode == QLatin1String("survival") && session.sessionSettings();
        add("PUNKTY", pointsAlone ? QString::number(session.totalPoints()) : pointsOf(session.totalPoints(), goal * 5));
        add("BŁĘDY NO-SHOOT", QString::number(session.noShootCount()));
    } else if (mode == QLatin1String("patrol")) {
        const Json *encounters = setting(session, "encounters");
        // A missing list counts as 0 encounters, and a missing distance below as 0 metres, so a
        // patrol run gets the same tiles either way.
        const std::size_t count = encounters && encounters->is_array() ? encounters->size() : 0;
        add("PUNKTY", QString::number(session.totalPoints()));
        add("SPOTKANIA", QString::number(count));
        add("WIRTUALNA TRASA", formatFixed(numberOf(setting(session, "distance")).value_or(0), 0) + QStringLiteral(" m"));
    } else if (mode == QLatin1String("challenge")) {
        add("PUNKTY", pointsOf(session.totalPoints(), goal * 5));
    } else if (session.precision()) {
        add("PUNKTY", pointsOf(session.totalPoints(), goal * 10));
        add("ROZRZUT (% Ø)", groupFigure(session.groupSpread()));
        add("ŚRODEK X (% Ø)", groupFigure(session.groupX()));
        add("ŚRODEK Y (% Ø)", groupFigure(session.groupY()));
        add("ODCHYLENIE RMS (% Ø)", groupFigure(session.groupRms()));
    }
    if (mode == QLatin1String("challenge") && settingText(session, "challenge") == QLatin1String("memory")) {
        add("CZAS ODPOWIEDZI", seconds(numberOf(setting(session, "answerDuration"))));
        add("PIERWSZY STRZAŁ PO POKAZIE", seconds(numberOf(setting(session, "firstAnswer"))));
    }

    add("PIERWSZY STRZAŁ", seconds(session.firstShot()));
    add("NAJLEPSZY SPLIT", seconds(session.bestSplit()));
    add("ŚREDNI SPLIT", seconds(session.averageSplit()));
    add("NAJDŁUŻSZY SPLIT", seconds(session.longestSplit()));
    add("TRAFIENIA / PUDŁA", QString::number(session.hits()) + QStringLiteral(" / ") + QString::number(session.misses()));
    return tiles;
}

std::optional<ArenaDetailsTable> arenaEncounterTable(const AppLocalizations *catalogue, const ArenaSession &session)
{
    const Json *encounters = setting(session, "encounters");
    // The setting is null when its key is missing, so it is checked before it is dereferenced. An
    // empty list still gives a table with only its header, unlike the stage table.
    if (session.scoringMode() != QLatin1String("patrol") || !encounters || !encounters->is_array())
        return std::nullopt;
    ArenaDetailsTable table;
    table.columns = {QStringLiteral("SPOTKANIE"), QStringLiteral("POSTAĆ"), QStringLiteral("OSŁONA"),
                     QStringLiteral("POJAWIENIE"), QStringLiteral("REAKCJA")};
    for (const Json &encounter : *encounters) {
        if (!encounter.is_object())
            continue;
        const Json *hitAt = member(encounter, "hitAt");
        // A hitAt that is missing or null means no hit, whatever reaction holds. The text is
        // translated here because the view translates the column names only.
        const QString reaction = !hitAt || hitAt->is_null() ? localizedLiteral(catalogue, QStringLiteral("Brak trafienia"))
                                                            : asTime(encounter, "reaction");
        table.rows.push_back({asText(encounter, "number"), asText(encounter, "actor"), asText(encounter, "cover"),
                              asTime(encounter, "born"), reaction});
    }
    return table;
}

std::optional<ArenaDetailsTable> arenaStageTable(const AppLocalizations *catalogue, const ArenaSession &session)
{
    const Json *stages = setting(session, "stages");
    if (session.scoringMode() != QLatin1String("challenge") || !stages || !stages->is_array() || stages->empty())
        return std::nullopt;
    const QString challenge = settingText(session, "challenge");
    const bool command = challenge == QLatin1String("drill_command");
    ArenaDetailsTable table;
    table.columns = {challenge.startsWith(QLatin1String("drill_")) ? QStringLiteral("RUNDA") : QStringLiteral("STANOWISKO"),
                     QStringLiteral("CZAS"), QStringLiteral("STRZAŁY"), QStringLiteral("TRAFIENIA"),
                     QStringLiteral("PUNKTY")};
    if (command)
        table.columns.push_back(QStringLiteral("PIERWSZA REAKCJA"));
    for (const Json &stage : *stages) {
        if (!stage.is_object())
            continue;
        // A stage without a numeric goal counts as 6. Each goal is worth 5 points, so the hits
        // column then ends in / 6 and the points column in / 30.
        const double goal = numberOf(member(stage, "goal")).value_or(6);
        std::vector<QString> row = {displayedReactiveStatus(catalogue, asText(stage, "name")), asTime(stage, "duration"),
                                    asText(stage, "shots"), asText(stage, "hits") + QStringLiteral(" / ") + numberText(goal),
                                    asText(stage, "points") + QStringLiteral(" / ") + numberText(goal * 5)};
        // Goes with the extra column pushed above under the same condition; the two must stay
        // together so that rows and header have equal length.
        if (command)
            row.push_back(asTime(stage, "reaction"));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::optional<QString> arenaMemorySequence(const AppLocalizations *catalogue, const ArenaSession &session)
{
    if (session.scoringMode() != QLatin1String("challenge") || settingText(session, "challenge") != QLatin1String("memory")
        || session.status() == QLatin1String("active"))
        return std::nullopt;
    QStringList steps;
    if (const Json *order = setting(session, "order"); order && order->is_array()) {
        // Stored steps count from 0 and are shown from 1, so [2, 0, 1] becomes 3 → 1 → 2. Entries
        // that are not integers are skipped, and a missing order leaves only the caption.
        for (const Json &step : *order)
            if (step.is_number_integer())
                steps << QString::number(step.get<long long>() + 1);
    }
    return localizedLiteral(catalogue, QStringLiteral("SEKWENCJA")) + QStringLiteral(": ") + steps.join(QStringLiteral(" → "));
}

} // namespace velkor
