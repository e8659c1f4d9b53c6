/*
 * Checks the translation of composed status lines, where numbers, names or device messages are
 * mixed with fixed wording. Tables of input and expected English go through `expectEnglish`, which
 * runs one translating function over them and also checks that the Polish catalogue and a null one
 * change nothing. Lines that fit no pattern, prefix or table key must come back as they were. The
 * version line is checked apart, because it has no input text.
 */
#include "l10n/app_localizations.h"
#include "l10n/app_version.h"
#include "l10n/literal_table.h"
#include "l10n/native_status.h"
#include "l10n/reactive_status.h"
#include "l10n/training_status.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

const AppLocalizations *const en = &AppLocalizations::english();
const AppLocalizations *const pl = &AppLocalizations::polish();

// Fetches the English text by its Polish key. The key must be in the table, as the index found is
// used without a check.
QString englishOf(const char *key)
{
    return LiteralTable::englishAt(LiteralTable::indexOfKey(QString::fromUtf8(key)));
}

// Inputs are UTF-8 bytes, turned into a QString before use, so that a failure can print them
// directly.
struct Case {
    const char *input;
    QString expected;
};

// The native, reactive and training functions share this signature, so one helper serves them all.
void expectEnglish(QString (*translate)(const AppLocalizations *, const QString &), const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        const QString input = QString::fromUtf8(c.input);
        EXPECT_EQ(translate(en, input), c.expected) << c.input;
        // Polish, and no catalogue at all, leave every line as it is, even one a pattern would match.
        EXPECT_EQ(translate(pl, input), input) << c.input;
        EXPECT_EQ(translate(nullptr, input), input) << c.input;
    }
}

TEST(DisplayedNativeStatus, patternsPrefixesAndTableInEnglish)
{
    // A pattern must fit the whole line: "dwa" in place of digits, or a line break after the
    // number, leaves the text in Polish. For the prefix lines only the prefix is translated and
    // the rest is carried over, as in "Camera error: urządzenie zajęte". Prefixes are matched with
    // case, so the capitalised "Błąd kamery:" stays.
    expectEnglish(displayedNativeStatus, {
        {"Wykryte ekrany: 2", "Displays detected: 2"},
        {"Wykryte ekrany: dwa", "Wykryte ekrany: dwa"},
        {"Wykryte ekrany: 2\n", "Wykryte ekrany: 2\n"},
        {"Wykryte ekrany: ２", "Wykryte ekrany: ２"}, // only ASCII digits count
        {"3 kamera/y wykryte", "Cameras detected: 3"},
        {"Pominięte klatki analizy: 14 (ostatnia sekunda)", "Analysis frames dropped: 14 (last second)"},
        {"Odebrane 29.7 kl./s · 1280×720", "Received 29.7 fps · 1280×720"},
        {"Brak stabilnego odczytu punktów: 3, 7. Sprawdź, czy te numery są widoczne i odpowiednio duże w obrazie "
         "kamery. Kamera musi pozostać nieruchoma.",
         "No stable reading for points: 3, 7. Check that these numbers are visible and large enough in the camera "
         "image. Keep the camera still."},
        {"Biała plansza nadal jest zbyt jasna w kamerze (R95: 251/255). Potrzebne jest zmniejszenie ekspozycji w "
         "sterowniku kamery lub jasności ekranu, a następnie ponowna kalibracja.",
         "The white board is still too bright for the camera (R95: 251/255). Reduce exposure in the camera "
         "controls or screen brightness, then recalibrate."},
        {"Wybrany format 640×480 @ 30 kl./s nie jest dostępny. Wybierz inny format.",
         "The selected format 640×480 @ 30 fps is unavailable. Choose another format."},
        {"Obraz kamery nie przeszedł strojenia (kontrast 0.12, szum przestrzenny 4.5, dryf 1.1).",
         "Camera image tuning failed (contrast 0.12, spatial noise 4.5, drift 1.1)."},
        {"błąd kamery: urządzenie zajęte", "Camera error: urządzenie zajęte"},
        {"Błąd kamery: urządzenie zajęte", "Błąd kamery: urządzenie zajęte"},
        {"błąd ekranów: brak", "Display error: brak"},
        {"status kamery: ok", "Camera status: ok"},
        {"brak dostępu do kamery: odmowa", "No camera access: odmowa"},
        {"detektor nieaktywny: brak kamery", "Detector inactive: brak kamery"},
        {"Nie można utrzymać wybranego formatu kamery: x", "Could not keep the selected camera format: x"},
        {"Nie można ustawić formatu kamery: x", "Could not set camera format: x"},
        {"Nie można ustawić formatu po uruchomieniu kamery: x", "Could not set format after starting the camera: x"},
        {"Wersja", "Version"}, // a key is answered from the table first
        {"coś innego", "coś innego"},
    });
}

TEST(DisplayedReactiveStatus, roundStationAndDistanceLinesInEnglish)
{
    // Lines are taken apart and their pieces translated one by one. In "RUNDA 2/5 • TRAF: Wyższy
    // priorytet" the frame becomes "ROUND 2/5 • HIT:" and the value becomes "Higher priority"
    // through the table. An unknown piece such as "nieznane" stays inside the translated frame. A
    // station line is translated with a total of 3, while "STANOWISKO 2/4" comes back whole.
    expectEnglish(displayedReactiveStatus, {
        {"RUNDA 2/5 • POZOSTAŁO 3 STRZAŁÓW", "ROUND 2/5 • 3 SHOTS LEFT"},
        {"RUNDA 2/5 • TRAF: Wyższy priorytet", "ROUND 2/5 • HIT: Higher priority"},
        {"RUNDA 1/3 • SŁUCHAJ: Wyższy priorytet", "ROUND 1/3 • LISTEN: Higher priority"},
        {"RUNDA 1/3 • Brak trafienia", "ROUND 1/3 • No hit"},
        {"RUNDA 1/3 • nieznane", "ROUND 1/3 • nieznane"},
        {"Runda 4", "Round 4"},
        {"Runda 4 — w toku", "Round 4 — in progress"},
        {"Runda 4 — Brak trafienia", "Round 4 — No hit"},
        {"Runda 4 — Brak trafienia — w toku", "Round 4 — No hit — in progress"},
        {"Runda 12 — coś — w toku", "Round 12 — coś — in progress"},
        {"Runda x", "Runda x"},
        {"Przejazd do stanowiska 2", "Travel to station 2"},
        {"PRZEJŚCIE DO STANOWISKA 3", "MOVING TO STATION 3"},
        {"STANOWISKO 2/3 • Brak trafienia", "STATION 2/3 • No hit"},
        {"STANOWISKO 2/4 • Brak trafienia", "STANOWISKO 2/4 • Brak trafienia"},
        {"AKTYWNY CEL 5", "ACTIVE TARGET 5"},
        {"ODTWÓRZ SEKWENCJĘ • 3/6", "REPEAT SEQUENCE • 3/6"},
        {"KONIEC • 12 CELÓW", "END • 12 TARGETS"},
        {"LEŚNY PATROL • 340 m wirtualnej trasy", "FOREST PATROL • 340 m of virtual route"},
        {"Brak trafienia • 25 m", "No hit • 25 m"},
        {"Ania • 25 m", "Ania • 25 m"},
        {"Wersja", "Version"},
    });
}

TEST(DisplayedReactiveStatus, colourWordsOfRoundLines)
{
    // The middle part and the command value go through the table like any other piece.
    const QString red = englishOf("CZERWONY");
    // Makes sure the colour really has another word in English; otherwise the checks below could
    // pass with an untranslated piece.
    EXPECT_NE(red, QStringLiteral("CZERWONY"));
    EXPECT_EQ(displayedReactiveStatus(en, QStringLiteral("Runda 4 — CZERWONY — w toku")),
              QStringLiteral("Round 4 — ") + red + QStringLiteral(" — in progress"));
    EXPECT_EQ(displayedReactiveStatus(en, QStringLiteral("RUNDA 2/5 • TRAF: CZERWONY")),
              QStringLiteral("ROUND 2/5 • HIT: ") + red);
}

TEST(DisplayedTrainingStatus, notesInEnglish)
{
    // "przerwa" needs both numbers, so "przerwa 2" stays, and it needs its lower-case first
    // letter. "Brak trafienia" fits no note pattern and is answered by the table.
    expectEnglish(displayedTrainingStatus, {
        {"przerwa 2/3", "break 2/3"},
        {"przerwa 2", "przerwa 2"},
        {"pierwszy strzał 1.42 s", "first shot 1.42 s"},
        {"pudło 4: kara", "miss 4: penalty"},
        {"pudło cztery: kara", "pudło cztery: kara"},
        {"Brak trafienia", "No hit"},
        {"Przerwa 2/3", "Przerwa 2/3"},
    });
}

TEST(DisplayedAppVersion, versionLineInBothLanguages)
{
    // The number is written out here, so these lines must change together with the application's
    // version.
    EXPECT_EQ(displayedAppVersion(en), QStringLiteral("Version 1.0.5 (11)"));
    EXPECT_EQ(displayedAppVersion(pl), QStringLiteral("Wersja 1.0.5 (11)"));
    // Without a catalogue the line falls back to the Polish wording.
    EXPECT_EQ(displayedAppVersion(nullptr), QStringLiteral("Wersja 1.0.5 (11)"));
}

} // namespace
