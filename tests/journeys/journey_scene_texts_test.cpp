/*
 * Pins the Polish wording that a route's scene shows, by calling the text functions directly with
 * no widget or model. One test checks the status line's rounding and two category names; the other
 * builds the shared sentences once and checks, route by route, which of them the hint text holds
 * and in what order.
 */
#include "journeys/journey_scene_texts.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(JourneySceneTexts, theStatusLineShowsTheRouteInCapitalsAndTheWholeMetres)
{
    // The two factory rows sit on either side of the rounding step: 12.4 gives 12 m and 12.5 gives
    // 13 m, so cutting off the fraction would fail the second row and also 81.96, which must give
    // 82.
    const struct {
        JourneyKind kind;
        double distance;
        const char *line;
    } cases[] = {
        {JourneyKind::factory, 12.4, "OPUSZCZONA FABRYKA • 12 m"},
        {JourneyKind::factory, 12.5, "OPUSZCZONA FABRYKA • 13 m"},
        {JourneyKind::night, 0, "MIASTECZKO PO ZMROKU • 0 m"},
        {JourneyKind::range, 81.96, "TOR TERENOWY — SPACER • 82 m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(journeyStatusLine(c.kind, c.distance), QString::fromUtf8(c.line)) << c.line;
    EXPECT_EQ(journeyCategory(JourneyKind::range), "SPORT");
    EXPECT_EQ(journeyCategory(JourneyKind::storm), "SYTUACYJNE");
}

TEST(JourneySceneTexts, theHintTextJoinsTheRouteLineItsParagraphAndTheRulesOfItsKind)
{
    // The trailing spaces here and in the next two sentences are part of the check, since the
    // sentences are joined with nothing added between them.
    const QString penalty = QStringLiteral("Osoby postronne i pojazdy robocze: kara −10 pkt. ");
    const QString exposure = QStringLiteral("Limit ekspozycji dotyczy pojedynczego celu. ");
    const QString missed = QStringLiteral("Przegapione krótkie pojawienie zapisuje się jako brak trafienia; ");
    const QString ending = QStringLiteral(
        "Wybierz czas lub liczbę strzałów, tempo i przerwy. Lupa reguluje rozmiar celów. START uruchamia wspólny "
        "głos i bip. Historia przechowuje pełne czasy, splity i zdarzenia.");
    const struct {
        JourneyKind kind;
        const char *start;
        bool penalised;
        bool range;
    } cases[] = {
        {JourneyKind::factory, "Maszyny, filary i unosząca się para. Kamera zatrzymuje się w kolejnych halach.", false,
         false},
        {JourneyKind::port, "Kontenery, mewy i pracownicy portu. Pracownicy przenoszą paczki,", true, false},
        {JourneyKind::garage, "Samochody, słupy i przechodnie. Przejazd między rzędami aut", true, false},
        {JourneyKind::night, "Neony, bramy i spacerowicze. Spokojne odcinki", true, false},
        {JourneyKind::range, "Trzy zadania / przesłony / punktowane tarcze. Przejazd do stanowiska i zatrzymanie.",
         false, true},
        {JourneyKind::storm, "Deszcz, mgła i leśna chata. Kamera obchodzi powalone drzewo", false, false},
    };
    for (const auto &c : cases) {
        const QString text = journeyHintText(c.kind);
        SCOPED_TRACE(journeyKindName(c.kind).toStdString());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" Ruch odbywa się na ekranie. Osłony blokują strzały. ")));
        EXPECT_EQ(text.contains(penalty), c.penalised);
        EXPECT_EQ(text.contains(exposure), c.range);
        // The exposure sentence and the missed-appearance sentence exclude each other: the range
        // has the first, the other five routes the second.
        EXPECT_EQ(text.contains(missed), !c.range);
        EXPECT_TRUE(text.endsWith(ending));
    }
    // The loop only shows that each sentence is present; this fixes the order for a route with
    // penalties, from the end of its paragraph through the common rules and the penalty to the
    // missed appearances.
    EXPECT_TRUE(journeyHintText(JourneyKind::port)
                    .contains(QStringLiteral("za osłon. Ruch odbywa się na ekranie. Osłony blokują strzały. ") + penalty
                              + missed));
}

} // namespace
} // namespace velkor
