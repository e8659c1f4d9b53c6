/*
 * Derives a drill's storage key and picture path from drillKindName, and picks its Polish texts by
 * a switch on the kind. A new kind needs a case in both switches, or it shows the command drill's
 * texts.
 */
#include "animated_drills/drill_info.h"

namespace velkor {

QString drillStorageKey(DrillKind kind)
{
    // The key follows the kind's name, so renaming a kind would make this return another key and
    // leave earlier sessions under the old one.
    return QStringLiteral("drill_") + drillKindName(kind) + QStringLiteral("_sessions");
}

QString drillAsset(DrillKind kind)
{
    return QStringLiteral("assets/images/drill-") + drillKindName(kind) + QStringLiteral("-v1.png");
}

QString drillSubtitle(DrillKind kind)
{
    switch (kind) {
    case DrillKind::biathlon:
        return QStringLiteral("Pięć strzałów / zamykane przesłony / zimowy krajobraz");
    case DrillKind::tunnel:
        return QStringLiteral("Transport tarczy / zmienne odległości / trafienia w ruchu");
    case DrillKind::command:
        // The command text stands after the switch, so a value outside the enumeration also gets a
        // text and the function returns on each path.
        break;
    }
    return QStringLiteral("Głos Tovana / kolory i symbole / losowy układ");
}

QString drillHint(DrillKind kind)
{
    switch (kind) {
    case DrillKind::biathlon:
        return QStringLiteral(
            "W każdej rundzie masz pięć strzałów do pięciu czarnych pól. Trafienie zamyka białą przesłonę; kolejne "
            "trafienie zamkniętego pola jest pudłem. Runda kończy się po pięciu strzałach albo po upływie czasu. Po "
            "krótkim resecie rozpoczyna się następna. Ustaw liczbę rund, czas, rozmiar oraz śnieg. Trafienie: 5 pkt. "
            "To trening inspirowany biathlonem, bez części biegowej.");
    case DrillKind::tunnel:
        return QStringLiteral(
            "Tarcza podjeżdża z głębi hali, zatrzymuje się i wraca. Możesz trafić ją w czasie dojazdu lub postoju. "
            "Pierwsze trafienie kończy próbę i uruchamia powrót. Podczas powrotu strzały są ignorowane. Punktacja "
            "IPSC: 5/3/1. Ustaw liczbę rund, czas przejazdu, postoju i wielkość. Perspektywa symuluje zmianę "
            "odległości; nie jest kalibracją w metrach.");
    case DrillKind::command:
        // Leaves for the return below, which serves as the fallback as in drillSubtitle.
        break;
    }
    return QStringLiteral(
        "Po sygnale Tovan wypowie kolor albo symbol. Czas na odpowiedź zacznie się po zakończeniu komendy. Traf "
        "właściwy panel: 5 pkt. Błędny panel lub pudło zapisują się jako nietrafiony strzał i nie kończą rundy. Po "
        "trafieniu albo upływie czasu panele obracają się i następuje nowa runda. Komenda jest też widoczna na "
        "ekranie. Ustaw liczbę rund, limit odpowiedzi, losowanie, rodzaj komendy i jej głośność.");
}

} // namespace velkor
