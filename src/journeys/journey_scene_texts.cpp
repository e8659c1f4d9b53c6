/*
 * Composes the Polish texts around a route's scene from its description and fixed wording. The
 * title is the base of the status line, and the hint joins the route line, a paragraph chosen by
 * kind and rules that depend on the route. The functions keep no state, so the same arguments give
 * the same text.
 */
#include "journeys/journey_scene_texts.h"

#include <cmath>

namespace velkor {

namespace {

QString routeParagraph(JourneyKind kind)
{
    // Each paragraph ends with a full stop and no space; journeyHintText supplies the space that
    // follows.
    switch (kind) {
    case JourneyKind::factory:
        return QStringLiteral("Kamera zatrzymuje się w kolejnych halach. Brama otwiera przejście, nieruchoma maszyna "
                              "stanowi osłonę, a postacie przechodzą po posadzce i wychylają się zza filarów.");
    case JourneyKind::port:
        return QStringLiteral("Pracownicy przenoszą paczki, wózek przejeżdża przez alejkę, a dźwig opuszcza "
                              "kontener. Przeciwnicy przebiegają i wychylają się zza osłon.");
    case JourneyKind::garage:
        return QStringLiteral("Przejazd między rzędami aut kończy się przystankiem: otwierają się drzwi lub bagażnik, "
                              "samochód wyjeżdża z miejsca. Zdarzenia i miejsca pojawień są losowane.");
    case JourneyKind::night:
        return QStringLiteral("Spokojne odcinki przeplatają się z krótkimi pojawieniami w bramach. Ludzie idą w "
                              "poprzek ulicy, zatrzymują się i siedzą przy stoliku.");
    case JourneyKind::range:
        return QStringLiteral("Przejazd do stanowiska i zatrzymanie. Popper uruchamia tarczę, obrotnice pokazują cel "
                              "na krótko, kolejne tarcze poruszają się. IPSC: 5/3/1 pkt; stal: 5 pkt. Wyniki "
                              "każdego stanowiska zapisują się w podsumowaniu.");
    case JourneyKind::storm:
        return QStringLiteral("Kamera obchodzi powalone drzewo, mija chatę i wybiera stronę rozwidlenia. Postacie "
                              "podchodzą, przebiegają lub wycofują się; wiatr i deszcz zmieniają natężenie.");
    }
    // Reached only with a value outside the listed kinds; the hint then simply lacks its route
    // paragraph.
    return QString();
}

} // namespace

QString journeyTitle(JourneyKind kind)
{
    return JourneyDescription(kind).routeName().toUpper();
}

QString journeyCategory(JourneyKind kind)
{
    return kind == JourneyKind::range ? QStringLiteral("SPORT") : QStringLiteral("SYTUACYJNE");
}

QString journeyStatusLine(JourneyKind kind, double distance)
{
    // lround rounds to the nearest metre with halves away from zero, so 12.4 shows 12 and 12.5
    // shows 13.
    return journeyTitle(kind) + QStringLiteral(" • ") + QString::number(std::lround(distance)) + QStringLiteral(" m");
}

QString journeyHintText(JourneyKind kind)
{
    const JourneyDescription route(kind);
    // From here on each fragment ends with a space, so the optional sentences below can be added
    // or skipped without spoiling the spacing.
    QString text = route.routeLine() + QStringLiteral(". ") + routeParagraph(kind)
        + QStringLiteral(" Ruch odbywa się na ekranie. Osłony blokują strzały. ");
    // The penalty is written out as plain text, so a change to the scoring has to be repeated
    // here.
    if (route.civilians())
        text += QStringLiteral("Osoby postronne i pojazdy robocze: kara −10 pkt. ");
    // The range explains its exposure limit per target; the other routes explain what a missed
    // appearance means and which opponent can end the session.
    if (kind == JourneyKind::range)
        text += QStringLiteral("Limit ekspozycji dotyczy pojedynczego celu. ");
    else
        text += QStringLiteral("Przegapione krótkie pojawienie zapisuje się jako brak trafienia; tylko przeciwnik "
                               "podchodzący do gracza może zakończyć sesję po dotarciu. ");
    text += QStringLiteral("Wybierz czas lub liczbę strzałów, tempo i przerwy. Lupa reguluje rozmiar celów. START "
                           "uruchamia wspólny głos i bip. Historia przechowuje pełne czasy, splity i zdarzenia.");
    return text;
}

} // namespace velkor
