/*
 * Holds the fixed texts of the manual and contact sections and hands them out by reference. Each
 * public function builds its content on the first call and returns the same object afterwards, so
 * the references stay valid while the program runs. The strings stay in Polish here and no
 * language is looked up; the cards translate titles, labels and instruction lines when they show
 * them. That is why a language change does not require these objects to be built again.
 */
#include "home_panel/panel_text_sections.h"

#include "calibration/camera_system_texts.h"
#include "platform/app_palette.h"

namespace velkor {

namespace {

// What a scene package leaves behind: the receiving station checks its own calibration.
QString importLeavesTheStationLiteral()
{
    // The two pieces are joined at compile time into one string, which makes it a single numbered
    // line on the card. The space at the end of the first piece separates "ani" from "ustawienia";
    // without it the words would run together. The same holds for the other split texts in these
    // lists. Since the cards hand the whole string over for translation, a change of even one
    // space or dash alters what is looked up.
    return QStringLiteral("Import przenosi scenę, ale nie kalibrację stanowiska, profile strzelców, wyniki ani "
                          "ustawienia kamery. Przed treningiem sprawdź kalibrację na własnym stanowisku.");
}

} // namespace

// Gives eight entries, and panelSectionCards makes one InstructionCard of each, in this order: the
// scene exchange first, without a number, then the titles "1." to "7.". Those title numbers are
// typed into the texts, so a card inserted between them means renumbering the titles after it by
// hand. The numbers beside the lines come from InstructionCard, which counts from 1 on each card,
// so lines can be added or moved without renumbering. For example, importLeavesTheStationLiteral()
// is the twelfth entry of the first card and appears beside "12.".
const QList<InstructionContent> &manualInstructions()
{
    // Initialised once, on the first call, and C++ makes that step thread-safe. The camera card
    // takes four of its seven lines from CameraSystemTexts::thisSystem(), and these too are read
    // at that moment and then kept. The texts quote button captions, the file extension and
    // figures such as the nine markers as plain words. Nothing ties them to the code that defines
    // those things, so a renamed button or a changed figure has to be carried over here by hand,
    // together with its translations.
    static const QList<InstructionContent> cards{
        {QStringLiteral("Wymiana scen — pliki .vkscene"),
         {
             QStringLiteral("Eksport: zapisz zmiany z edytora przyciskiem ZAPISZ BIEŻĄCY, a następnie w Moje stage "
                            "wybierz EKSPORTUJ SCENĘ."),
             QStringLiteral("Wybierz scenę z listy i zapisz plik .vkscene. Paczka zawiera opis zadania, "
                            "ustawienia, dystanse, skalę, czasy i własne ścieżki ruchu celów, obrazy oraz "
                            "punktację i reakcje własnych tarcz."),
             QStringLiteral("Wyślij ten jeden plik e-mailem, przez komunikator lub na pendrivie. Nie trzeba osobno "
                            "wysyłać obrazów ani katalogów autora."),
             QStringLiteral("Import: pobierz plik od innego użytkownika lub ze strony Brenwick. Otwórz Moje stage "
                            "→ IMPORTUJ SCENĘ i wskaż plik .vkscene."),
             QStringLiteral("Sprawdź nazwę i kliknij IMPORTUJ. Jeśli nazwa już istnieje, aplikacja proponuje "
                            "osobną kopię. Dotychczasowe sceny nie są nadpisywane."),
             QStringLiteral("Zaimportowana scena pojawi się w Moje stage i na liście scenariuszy. Obrazy są "
                            "kopiowane do biblioteki aplikacji; pobrany plik możesz potem przenieść lub usunąć."),
             QStringLiteral("Edycja po imporcie: wybierz scenę, otwórz BUDOWANIE → EDYTUJ SCENĘ I OPIS. Wybierz "
                            "tarczę i zmień dystans, skalę, pozycję, czas lub własny ruch. Możesz powielać i "
                            "usuwać tarcze. ZASTOSUJ ZMIANY zmienia bieżący widok; ZAPISZ JAKO NOWY STAGE "
                            "zachowuje własną wersję do eksportu."),
             QStringLiteral("Opis zadania wyświetla się w lewym dolnym rogu przed START i jest zapisany w paczce. "
                            "Zmienisz go w edytorze sceny."),
             QStringLiteral("Własna tarcza: DODAJ CEL Z PLIKU otwiera edytor stref. Możesz wrócić przez STREFY "
                            "WŁASNEJ TARCZY. Narysuj prostokąt, elipsę lub wielokąt; ustaw punkty, no-shoot albo "
                            "przeszkodę. Pierwsza pasująca strefa na liście wygrywa. Przezroczystość obrazu "
                            "ogranicza wszystkie strefy."),
             QStringLiteral("W edytorze tarczy klikaj obraz, aby sprawdzić wynik; wybierz reakcję i liczbę trafień "
                            "potrzebną do ukrycia. Zapis powstaje jako własna tarcza dla wybranego celu; inne "
                            "zapisane sceny zachowują poprzedni wzór. Następnie zapisz scenę."),
             QStringLiteral("Rozbudowane paczki (format 2) wymagają aplikacji 1.0.3 lub nowszej. Import starszego "
                            "formatu 1 pozostaje dostępny. Nowe sceny korzystające z obsługiwanych mechanizmów nie "
                            "wymagają kolejnego instalatora."),
             importLeavesTheStationLiteral(),
             QStringLiteral("Starszy eksport JSON nie jest pełną paczką do wymiany: obrazy z komputera autora nie "
                            "są w nim dołączone. Do udostępniania wybieraj .vkscene."),
         }},
        {QStringLiteral("1. Szybki start"),
         {
             QStringLiteral("Ustaw projektor tak, aby obraz wypełniał ekran treningowy i nie wychodził poza "
                            "bezpieczny obszar."),
             QStringLiteral("Ustaw kamerę na statywie tak, aby widziała cały ekran projekcji bez zasłaniania celów."),
             QStringLiteral("W panelu Ustawienia wybierz kamerę, rozdzielczość/FPS i sprawdź podgląd."),
             QStringLiteral("Wykonaj kalibrację kamera-projektor albo zostaw tryb manualny, jeśli testujesz bez "
                            "kamery."),
             QStringLiteral("Wybierz scenariusz z górnej listy albo z zakładki Moje stage i naciśnij START."),
         }},
        {QStringLiteral("2. Ustawienia projekcji"),
         {
             QStringLiteral("Ekran projekcji określa przekątną obrazu z rzutnika. Ta wartość służy do skalowania "
                            "rozmiaru celów."),
             QStringLiteral("Dystans strzelca określa odległość stanowiska od ekranu. Zmieniaj go zgodnie z "
                            "rzeczywistym ustawieniem sali."),
             QStringLiteral("Dystans celu ustawiany w builderze wpływa na wielkość celu na ekranie. Im dalszy cel, "
                            "tym mniejszy obraz."),
             QStringLiteral("Położenie trafień ustala kalibracja kamery. Rozmiar projekcji i dystans strzelca "
                            "służą do wyliczenia skali celów."),
         }},
        {QStringLiteral("3. Kalibracja położenia ekranu"),
         {
             QStringLiteral("W Ustawieniach wybierz kamerę, a następnie naciśnij KALIBRUJ."),
             QStringLiteral("Kamera musi widzieć cały obraz aplikacji. Program odczytuje 9 znaczników, a następnie "
                            "sprawdza dokładność na 9 nowych pozycjach."),
             QStringLiteral("SPRAWDŹ ZAPISANY PROFIL weryfikuje wcześniejszą kalibrację. Po przestawieniu sprzętu "
                            "skalibruj ponownie."),
             QStringLiteral("Po sprawdzeniu znaczników kamera analizuje czerwony impuls tylko wewnątrz obrysu "
                            "ekranu. Kolorowe plansze pomiarowe nie są potrzebne."),
             QStringLiteral("Jasność sceny ustawiasz suwakiem. Gdy zbyt jasny obraz utrudnia odczyt lasera, "
                            "przyciemnij scenę."),
             QStringLiteral("TEST TRAFIEŃ NA EKRANIE pozwala sprawdzić mapowanie lasera. RĘCZNE WSKAZANIE PUNKTÓW "
                            "służy do kalibracji, gdy automatyczny odczyt znaczników się nie powiedzie."),
         }},
        {QStringLiteral("4. Kamera i detekcja lasera"),
         {
             CameraSystemTexts::thisSystem().accessButtonHelp,
             CameraSystemTexts::thisSystem().cameraChoiceHelp,
             CameraSystemTexts::thisSystem().missingCameraHelp,
             QStringLiteral("LASER → AUTOMATYCZNE STROJENIE ponawia pomiary obrazu bez zmiany sprawdzonej "
                            "geometrii. Wspólny profil stanowiska działa we wszystkich scenach. Po udanym pomiarze "
                            "ręczne suwaki są ukryte. Zmiana jasności projekcji wymaga ponownego strojenia."),
             QStringLiteral("OBRAZ KAMERY pokazuje zapas jasności i wahania. Zielony kolor nie gwarantuje wykrycia "
                            "wszystkich impulsów. Brak aktualnego obrazu sceny zatrzymuje automatyczną detekcję. "
                            "Komunikat o pominiętych klatkach lub niskim rzeczywistym FPS wskazuje na ograniczenie "
                            "wydajności albo połączenia."),
             QStringLiteral("W starszym trybie ręcznym minimalna powierzchnia plamki odrzuca małe szumy. "
                            "Maksymalna powierzchnia odrzuca zbyt duże refleksy. Minimalny odstęp między strzałami "
                            "ogranicza powtórne zliczenie błysku; zbyt duży może też blokować szybkie kolejne "
                            "strzały."),
             CameraSystemTexts::thisSystem().manualLaserModeHelp,
         }},
        {QStringLiteral("5. Budowanie scenariuszy"),
         {
             QStringLiteral("Wybierz tło, czasy, aktywny cel i dystans. DODAJ TŁO Z PLIKU importuje własne tło."),
             QStringLiteral("DODAJ CEL tworzy kolejny egzemplarz wybranego celu na scenie. DODAJ CEL Z PLIKU "
                            "dodaje własny obraz celu do biblioteki."),
             QStringLiteral("Ukryj menu buildera, złap cel myszą i przesuń go na ekranie. Przytrzymaj Shift i "
                            "przeciągnij pionowo, aby zmieniać dystans co 1 m."),
             QStringLiteral("Cele na scenie mogą mieć różne dystanse, typy i rozmiary. Aktywny cel wybierasz z "
                            "listy Cele na scenie."),
             QStringLiteral("ZAPISZ JAKO NOWY STAGE zapisuje bieżący układ do Moje stage."),
         }},
        {QStringLiteral("6. Cele, scoring i dźwięki"),
         {
             QStringLiteral("Tarcze punktowe liczą punkty według ringów lub stref. Poza tarczą wynik to MISS."),
             QStringLiteral("Gongi i stal liczą trafiony/nietrafiony oraz używają dźwięku metalu."),
             QStringLiteral("NATURA liczy dziki jako trafiony/nietrafiony. Trafiony dzik znika i po czasie pojawia "
                            "się kolejny."),
             QStringLiteral("Pokazuj przestrzeliny steruje widocznością śladów. Średnicę przestrzeliny ustawiasz w "
                            "Dźwięk / ślady."),
             QStringLiteral("TIMER I WIDOK ustawia wspólny głos Tovan, głośność, opóźnienie i sygnał startowy dla "
                            "wszystkich scen."),
             QStringLiteral("Scenariusze reaktywne mogą chować trafiony cel, odsłaniać kolejny, karać pudło albo "
                            "kończyć przebieg po no-shoot."),
         }},
        {QStringLiteral("7. Moje stage i historia"),
         {
             QStringLiteral("Moje stage pokazuje zapisane konfiguracje. OTWÓRZ SCENĘ wyświetla instrukcję; START "
                            "uruchamiasz dopiero w scenie, kliknięciem lub laserem."),
             QStringLiteral("Górny napis SCENARIUSZ rozwija listę szybkiego wyboru zapisanych scenariuszy."),
             QStringLiteral("Historia treningów zawiera kalendarz z oznaczonymi dniami treningu. Wybierz dzień, "
                            "aby zobaczyć jego sesje, strzały, trafienia i łączny czas. WSZYSTKIE DNI przywraca "
                            "całą listę, a DZIŚ wybiera bieżący dzień. Kliknij sesję, aby otworzyć szczegóły i "
                            "tabelę strzałów. Historia jest dostępna także w poszczególnych scenach."),
             QStringLiteral("Profile i biblioteka pozwalają wybrać strzelca, dodać profil, zobaczyć ranking "
                            "lokalny oraz importować/eksportować profile i scenariusze."),
             QStringLiteral("CSV zapisuje dane sesji do pliku, a RAPORT tworzy HTML gotowy do wydruku albo "
                            "zapisania jako PDF."),
         }},
    };
    // Returned by const reference: callers loop over the shared list without copying it and cannot
    // change it for one another.
    return cards;
}

// The preferred width of 520 equals InstructionCard::preferredWidth, so this card and the service
// card after it come out equally wide. In a 600 px window both get 456, in a 400 px one both 280.
// The version text is spelled exactly as in MenuCardInfoRow::retranslate, which recognises it by
// comparing the whole string, so the two spellings have to change together.
const ContactCardContent &contactCard()
{
    // The contact rows hold neutral placeholders: the values to print belong to whoever ships the program.
    static const ContactCardContent card{
        520,
        QStringLiteral("Dane firmy"),
        AppPalette::accent,
        {{QStringLiteral("Oprogramowanie"), QStringLiteral("Wersja 1.0.5 (11)")},
         {QStringLiteral("Firma"), QStringLiteral("Velkor")},
         {QStringLiteral("WWW"), QStringLiteral("www.example.com")},
         {QStringLiteral("E-mail"), QStringLiteral("kontakt@example.com")},
         {QStringLiteral("Tel."), QStringLiteral("+00 000 000 000")}},
    };
    return card;
}

// Fills the second card of the contact section, after the company data. Its four lines are
// independent hints rather than steps, but InstructionCard still numbers them "1." to "4.". As
// with the manual, updatePanelSectionCards does not hand these texts over again: the card keeps
// the lines it was built with.
const InstructionContent &serviceInformation()
{
    // The braces fill the title first and then the list of lines. A text split over two source
    // rows still counts as one line, because the comma stands after the closing parenthesis of
    // QStringLiteral; a comma between the pieces would break the macro call.
    static const InstructionContent card{
        QStringLiteral("Informacje serwisowe"),
        {
            QStringLiteral("Przy kontakcie technicznym podaj nazwę scenariusza, typ celu, kamerę, format FPS oraz "
                           "opis objawu."),
            QStringLiteral("Dla problemów z trafieniami podaj profil lasera, próg czerwieni, czułość, min. plamę, "
                           "max. odbicie i ghost hits."),
            QStringLiteral("Dla problemów z geometrią podaj przekątną projekcji, dystans strzelca, tryb kalibracji i "
                           "błąd weryfikacji."),
            QStringLiteral("Pliki konfiguracyjne i eksport CSV są lokalne, więc można je dołączyć do analizy bez "
                           "łączenia z chmurą."),
        },
    };
    // The object is static, so the reference outlives the call; with a plain local it would dangle
    // as soon as the function returned.
    return card;
}

} // namespace velkor
