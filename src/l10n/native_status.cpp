/*
 * Turns Polish status texts into English for display. A text goes through three stages, and the
 * first that fits wins: an exact row of the literal table, then a pattern whose captured values
 * are set between English pieces, then a known prefix whose remainder is kept as it stands. A text
 * that fits none of them is returned unchanged, so an unknown status still shows, in its original
 * wording. The pattern and prefix tables are built on first use and only read afterwards.
 */
#include "l10n/native_status.h"

#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/whole_match_pattern.h"

#include <QRegularExpression>

#include <array>

namespace velkor {

namespace {

struct Pattern {
    // Needs one capture group fewer than there are pieces: a further group would be left out of
    // the result, and a missing one would come out as empty text.
    QRegularExpression expression;
    // English pieces around the captured groups: pieces[0] + group 1 + pieces[1] + group 2 + …
    QStringList pieces;
};

const std::array<Pattern, 8> &patterns()
{
    // The trailing {} is an empty last piece and has to stay: the loop that joins the pieces
    // counts them, so without it the last captured value would be lost.
    static const std::array<Pattern, 8> table = {{
        {wholeMatchPattern(QStringLiteral("Wykryte ekrany: (\\d+)")), {QStringLiteral("Displays detected: "), {}}},
        {wholeMatchPattern(QStringLiteral("(\\d+) kamera/y wykryte")), {QStringLiteral("Cameras detected: "), {}}},
        {wholeMatchPattern(QStringLiteral("Pominięte klatki analizy: (\\d+) \\(ostatnia sekunda\\)")),
         {QStringLiteral("Analysis frames dropped: "), QStringLiteral(" (last second)")}},
        {wholeMatchPattern(QStringLiteral("Odebrane (.+) kl\\./s · (.+)")),
         {QStringLiteral("Received "), QStringLiteral(" fps · "), {}}},
        {wholeMatchPattern(QStringLiteral("Brak stabilnego odczytu punktów: (.+)\\. Sprawdź, czy te numery są widoczne i "
                                 "odpowiednio duże w obrazie kamery\\. Kamera musi pozostać nieruchoma\\.")),
         {QStringLiteral("No stable reading for points: "),
          QStringLiteral(". Check that these numbers are visible and large enough in the camera image. Keep the "
                         "camera still.")}},
        {wholeMatchPattern(QStringLiteral("Biała plansza nadal jest zbyt jasna w kamerze \\(R95: (.+)/255\\)\\. Potrzebne "
                                 "jest zmniejszenie ekspozycji w sterowniku kamery lub jasności ekranu, a następnie "
                                 "ponowna kalibracja\\.")),
         {QStringLiteral("The white board is still too bright for the camera (R95: "),
          QStringLiteral("/255). Reduce exposure in the camera controls or screen brightness, then recalibrate.")}},
        {wholeMatchPattern(QStringLiteral("Wybrany format (.+) kl\\./s nie jest dostępny\\. Wybierz inny format\\.")),
         {QStringLiteral("The selected format "), QStringLiteral(" fps is unavailable. Choose another format.")}},
        {wholeMatchPattern(QStringLiteral(
             "Obraz kamery nie przeszedł strojenia \\(kontrast (.+), szum przestrzenny (.+), dryf (.+)\\)\\.")),
         {QStringLiteral("Camera image tuning failed (contrast "), QStringLiteral(", spatial noise "),
          QStringLiteral(", drift "), QStringLiteral(").")}},
    }};
    return table;
}

struct Prefix {
    QString polish;
    QString english;
};

const std::array<Prefix, 8> &prefixes()
{
    // None of these prefixes begins another, so their order does not matter. A new one that
    // extends an existing prefix would have to stand before it, since the first match is taken.
    static const std::array<Prefix, 8> table = {{
        {QStringLiteral("błąd kamery: "), QStringLiteral("Camera error: ")},
        {QStringLiteral("błąd ekranów: "), QStringLiteral("Display error: ")},
        {QStringLiteral("status kamery: "), QStringLiteral("Camera status: ")},
        {QStringLiteral("brak dostępu do kamery: "), QStringLiteral("No camera access: ")},
        {QStringLiteral("detektor nieaktywny: "), QStringLiteral("Detector inactive: ")},
        {QStringLiteral("Nie można utrzymać wybranego formatu kamery: "),
         QStringLiteral("Could not keep the selected camera format: ")},
        {QStringLiteral("Nie można ustawić formatu kamery: "), QStringLiteral("Could not set camera format: ")},
        {QStringLiteral("Nie można ustawić formatu po uruchomieniu kamery: "),
         QStringLiteral("Could not set format after starting the camera: ")},
    }};
    return table;
}

} // namespace

QString displayedNativeStatus(const AppLocalizations *catalogue, const QString &text)
{
    // The incoming texts are already Polish, so without a catalogue, or with the Polish one, there
    // is nothing to look up.
    if (!catalogue || !catalogue->isEnglish())
        return text;
    const QString literal = localizedLiteral(catalogue, text);
    // A result equal to the input counts as no translation, and the search goes on with the
    // patterns.
    if (literal != text)
        return literal;

    for (const Pattern &pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.expression.match(text);
        if (!match.hasMatch())
            continue;
        // For "Odebrane 30 kl./s · MJPG" the groups are "30" and "MJPG": "Received " + "30" + "
        // fps · " + "MJPG" + "" gives "Received 30 fps · MJPG".
        QString result = pattern.pieces[0];
        for (int group = 1; group < pattern.pieces.size(); ++group)
            result += match.captured(group) + pattern.pieces[group];
        return result;
    }
    for (const Prefix &prefix : prefixes()) {
        // The comparison is case-sensitive, and the part after the prefix is not translated: "błąd
        // kamery: timeout" becomes "Camera error: timeout".
        if (text.startsWith(prefix.polish))
            return prefix.english + text.mid(prefix.polish.size());
    }
    return text;
}

QString displayedNativeStatus(const QString &text)
{
    return displayedNativeStatus(&AppLocalizations::of(), text);
}

} // namespace velkor
