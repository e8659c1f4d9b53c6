/*
 * Turns Polish scene status lines into English by trying ever looser forms. The whole line is
 * first looked up as a literal, then matched against fixed patterns whose numbers are carried over
 * and whose inner words are looked up on their own. The first form that fits decides the result,
 * so the order of the tests is part of the behaviour. A line that fits none comes back as it came,
 * and so does a line under a null or non-English catalogue.
 */
#include "l10n/reactive_status.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/whole_match_pattern.h"

#include <optional>

namespace velkor {

namespace {

// Renders what follows "RUNDA n • ". With round "2/5" and rest "POZOSTAŁO 3 STRZAŁÓW" the result
// is "ROUND 2/5 • 3 SHOTS LEFT". The caller has already matched the round, so it is inserted
// unchecked.
QString roundLine(const AppLocalizations *catalogue, const QString &round, const QString &rest)
{
    static const QRegularExpression shotsLeft = wholeMatchPattern(QStringLiteral("POZOSTAŁO (\\d+) STRZAŁÓW"));
    static const QRegularExpression command = wholeMatchPattern(QStringLiteral("(SŁUCHAJ|TRAF): (.+)"));

    const QString head = QStringLiteral("ROUND ") + round + QStringLiteral(" • ");
    if (const auto match = shotsLeft.match(rest); match.hasMatch())
        return head + match.captured(1) + QStringLiteral(" SHOTS LEFT");
    // The command word and its object are separate literals, so each is looked up alone; an object
    // that is no key stays in Polish after the translated command.
    if (const auto match = command.match(rest); match.hasMatch())
        return head + localizedLiteral(catalogue, match.captured(1)) + QStringLiteral(": ")
               + localizedLiteral(catalogue, match.captured(2));
    return head + localizedLiteral(catalogue, rest);
}

// "Runda n", optionally " — middle", optionally ending in " — w toku". The ending is taken off first, so that
// "Runda 4 — w toku" is round 4 in progress rather than round 4 with the middle part "w toku".
std::optional<QString> drillRoundLine(const AppLocalizations *catalogue, const QString &text)
{
    static const QRegularExpression round = wholeMatchPattern(QStringLiteral("Runda (\\d+)(?: — (.+))?"));
    static const QString inProgress = QStringLiteral(" — w toku");

    // "Runda 2 — X — w toku" is cut to "Runda 2 — X" here, giving round 2 with middle part X, and
    // the ending is added back in English below.
    const bool running = text.endsWith(inProgress);
    const QString body = running ? text.left(text.size() - inProgress.size()) : text;
    const QRegularExpressionMatch match = round.match(body);
    if (!match.hasMatch())
        return std::nullopt;
    QString result = QStringLiteral("Round ") + match.captured(1);
    // The middle group is optional; without this test a bare "Runda 4" would gain a dangling dash.
    if (match.hasCaptured(2))
        result += QStringLiteral(" — ") + localizedLiteral(catalogue, match.captured(2));
    if (running)
        result += QStringLiteral(" — in progress");
    return result;
}

} // namespace

QString displayedReactiveStatus(const AppLocalizations *catalogue, const QString &text)
{
    if (!catalogue || !catalogue->isEnglish())
        return text;
    // An unchanged result means either that the text is no key or that its English text is
    // identical; both cases go on to the patterns.
    const QString literal = localizedLiteral(catalogue, text);
    if (literal != text)
        return literal;

    static const QRegularExpression roundWithRest = wholeMatchPattern(QStringLiteral("RUNDA (\\d+/\\d+) • (.+)"));
    static const QRegularExpression travel = wholeMatchPattern(QStringLiteral("Przejazd do stanowiska (\\d+)"));
    static const QRegularExpression moving = wholeMatchPattern(QStringLiteral("PRZEJŚCIE DO STANOWISKA (\\d+)"));
    static const QRegularExpression station = wholeMatchPattern(QStringLiteral("STANOWISKO (\\d+/3) • (.+)"));
    static const QRegularExpression activeTarget = wholeMatchPattern(QStringLiteral("AKTYWNY CEL (\\d+)"));
    static const QRegularExpression repeat = wholeMatchPattern(QStringLiteral("ODTWÓRZ SEKWENCJĘ • (.+)"));
    static const QRegularExpression end = wholeMatchPattern(QStringLiteral("KONIEC • (.+) CELÓW"));
    static const QRegularExpression patrol =
        wholeMatchPattern(QStringLiteral("LEŚNY PATROL • (.+) m wirtualnej trasy"));
    // The loosest pattern, so it is tried last: "RUNDA 1/3 • 5 m" would fit it too and lose its
    // round translation. The first group is greedy, so a line with several bullets is split at the
    // last one.
    static const QRegularExpression distance = wholeMatchPattern(QStringLiteral("(.+) • (.+) m"));

    if (const auto match = roundWithRest.match(text); match.hasMatch())
        return roundLine(catalogue, match.captured(1), match.captured(2));
    // An empty optional means the line is no drill round, and the search goes on.
    if (const std::optional<QString> round = drillRoundLine(catalogue, text))
        return *round;
    if (const auto match = travel.match(text); match.hasMatch())
        return QStringLiteral("Travel to station ") + match.captured(1);
    if (const auto match = moving.match(text); match.hasMatch())
        return QStringLiteral("MOVING TO STATION ") + match.captured(1);
    if (const auto match = station.match(text); match.hasMatch())
        return QStringLiteral("STATION ") + match.captured(1) + QStringLiteral(" • ")
               + localizedLiteral(catalogue, match.captured(2));
    if (const auto match = activeTarget.match(text); match.hasMatch())
        return QStringLiteral("ACTIVE TARGET ") + match.captured(1);
    if (const auto match = repeat.match(text); match.hasMatch())
        return QStringLiteral("REPEAT SEQUENCE • ") + match.captured(1);
    if (const auto match = end.match(text); match.hasMatch())
        return QStringLiteral("END • ") + match.captured(1) + QStringLiteral(" TARGETS");
    if (const auto match = patrol.match(text); match.hasMatch())
        return QStringLiteral("FOREST PATROL • ") + match.captured(1) + QStringLiteral(" m of virtual route");
    if (const auto match = distance.match(text); match.hasMatch())
        return localizedLiteral(catalogue, match.captured(1)) + QStringLiteral(" • ") + match.captured(2)
               + QStringLiteral(" m");
    return text;
}

QString displayedReactiveStatus(const QString &text)
{
    return displayedReactiveStatus(&AppLocalizations::of(), text);
}

} // namespace velkor
