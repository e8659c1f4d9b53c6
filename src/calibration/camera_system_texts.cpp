/*
 * Builds the two sets of Polish camera texts and hands out the one that fits the build. windows()
 * and forLinux() each fill a whole struct and return it by value, while thisSystem() chooses
 * between them with the preprocessor and keeps the chosen set for the rest of the process. The
 * sets differ in meaning as well as wording, because emptyListingPermission is a status word that
 * decides what the preview shows, not a sentence for the user.
 */
#include "calibration/camera_system_texts.h"

namespace velkor {

// An empty or failed listing counts as "denied" in this set, so the permission is not "authorized"
// and the preview shows noPermissionPreview.
CameraSystemTexts CameraSystemTexts::windows()
{
    // Designated initialisers must follow the order in which the header declares the fields, and a
    // field left out would silently become an empty QString. The prefixes end in a space because
    // the caller's text follows directly: "Ekran Windows " and position 1 give "Ekran Windows 1".
    // Long texts are split into adjacent literals that the compiler joins as they stand, so each
    // piece but the last needs its own trailing space.
    return {
        .emptyListingPermission = QStringLiteral("denied"),
        .deviceType = QStringLiteral("kamera Windows"),
        .displayNamePrefix = QStringLiteral("Ekran Windows "),
        .startFailurePrefix = QStringLiteral("Błąd kamery Windows: "),
        .boardDetectionStatus = QStringLiteral("W Windows użyj RĘCZNE WSKAZANIE PUNKTÓW na obrazie z kamery."),
        .diagnosticsUnavailable = QStringLiteral("Zapis diagnostyczny Windows jest jeszcze niedostępny."),
        .unknownMethodPrefix = QStringLiteral("Nieznana funkcja kamery Windows: "),
        .accessRequestStatus = QStringLiteral("oczekiwanie na zgodę macOS"),
        .noPermissionPreview = QStringLiteral("Brak zgody macOS na kamerę"),
        .startingPreview = QStringLiteral("Uruchamianie kamery Windows"),
        .accessButtonHelp =
            QStringLiteral("ODŚWIEŻ pobiera listę kamer. ZEZWÓL otwiera prośbę macOS o dostęp do kamery."),
        .manualLaserModeHelp = QStringLiteral(
            "Stary tryb ręczny pozostaje dla wcześniejszych profili oraz Windows. ZAPISZ DLA SCENY utrwala zmiany, "
            "COFNIJ przywraca ostatni zapis lub ustawienia początkowe, a DOMYŚLNE wymaga osobnego zapisu. Zestawy "
            "ustawień to opcjonalne wartości początkowe, nie modele laserów."),
        .cameraChoiceHelp = QStringLiteral(
            "Wybierz kamerę i format obrazu. Dla iPhone Continuity Camera telefon powinien być zablokowany i "
            "ustawiony nieruchomo. Połączenie USB może wymagać wcześniejszego zatwierdzenia zaufania do Maca."),
        .missingCameraHelp = QStringLiteral(
            "Nie widać iPhone’a na liście kamer? Na iPhonie otwórz Ustawienia → Ogólne → AirPlay i Continuity (w "
            "starszych wersjach: AirPlay i Handoff). Wyłącz i ponownie włącz Kamerę Continuity. Przy połączeniu "
            "bezprzewodowym sprawdź Wi-Fi i Bluetooth na obu urządzeniach, zablokuj ekran telefonu i ustaw go "
            "nieruchomo, poziomo przy Macu. W Velkor naciśnij ODŚWIEŻ i wybierz iPhone’a. Jeśli nadal go "
            "brakuje, sprawdź listę kamer w menu Wideo w FaceTime."),
        .diagnosticsShortcutHint = QStringLiteral(
            "Skrót: ⌘ + Shift + D. Zapis działa także bez kalibracji; nie zastępuje jej przed treningiem."),
        .noCameraSettingsStatus = QStringLiteral("Wybierz działającą kamerę."),
    };
}

// Since an empty listing answers "authorized" here, the permission word cannot tell a missing
// camera from a found one; code that needs the difference has to look at the list itself.
CameraSystemTexts CameraSystemTexts::forLinux()
{
    // Cameras are open to the user's programs: a listing that finds none has simply found none, and the access
    // request only lists again.
    return {
        .emptyListingPermission = QStringLiteral("authorized"),
        .deviceType = QStringLiteral("Kamera USB"),
        .displayNamePrefix = QStringLiteral("Ekran "),
        .startFailurePrefix = QStringLiteral("błąd kamery: "),
        .boardDetectionStatus = QStringLiteral("Użyj RĘCZNE WSKAZANIE PUNKTÓW na obrazie z kamery."),
        .diagnosticsUnavailable = QStringLiteral("Zapis diagnostyczny kamery jest jeszcze niedostępny."),
        .unknownMethodPrefix = QStringLiteral("Nieznana funkcja kamery: "),
        .accessRequestStatus = QStringLiteral("wyszukiwanie kamer"),
        .noPermissionPreview = QStringLiteral("Brak kamery do podglądu"),
        .startingPreview = QStringLiteral("Uruchamianie kamery"),
        .accessButtonHelp = QStringLiteral("ODŚWIEŻ i ZEZWÓL ponownie wyszukują kamery podłączone do komputera."),
        .manualLaserModeHelp = QStringLiteral(
            "Stary tryb ręczny pozostaje dla wcześniejszych profili. ZAPISZ DLA SCENY utrwala zmiany, COFNIJ "
            "przywraca ostatni zapis lub ustawienia początkowe, a DOMYŚLNE wymaga osobnego zapisu. Zestawy "
            "ustawień to opcjonalne wartości początkowe, nie modele laserów."),
        .cameraChoiceHelp = QStringLiteral(
            "Wybierz kamerę i format obrazu. Ustaw kamerę nieruchomo. Kamerę USB podłącz bezpośrednio do "
            "komputera: rozgałęźnik USB może ograniczać liczbę klatek."),
        .missingCameraHelp = QStringLiteral(
            "Nie widać kamery na liście? Sprawdź przewód, podłącz kamerę ponownie i naciśnij ODŚWIEŻ. Kamera "
            "zajęta przez inny program nie da obrazu: zamknij go. Jeśli kamery nadal brakuje, sprawdź, czy system "
            "widzi ją jako urządzenie wideo i czy Twoje konto ma do niego dostęp (grupa video)."),
        .diagnosticsShortcutHint = QStringLiteral(
            "Skrót: Super + Shift + D. Zapis działa także bez kalibracji; nie zastępuje jej przed treningiem."),
        // What the camera card says in the same case.
        .noCameraSettingsStatus = QStringLiteral("Brak wykrytej kamery"),
    };
}

const CameraSystemTexts &CameraSystemTexts::thisSystem()
{
#ifdef _WIN32
    // The function-local static is built on the first call, once even if several threads arrive
    // together, and the returned reference stays valid until static objects are destroyed at exit.
    static const CameraSystemTexts texts = windows();
#else
    // Every build without _WIN32 lands here, not only Linux, so another platform gets the Linux
    // texts until it has a branch of its own.
    static const CameraSystemTexts texts = forLinux();
#endif
    return texts;
}

} // namespace velkor
