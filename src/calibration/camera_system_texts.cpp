#include "calibration/camera_system_texts.h"

namespace velkor {

CameraSystemTexts CameraSystemTexts::windows()
{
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
    };
}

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
    };
}

const CameraSystemTexts &CameraSystemTexts::thisSystem()
{
#ifdef _WIN32
    static const CameraSystemTexts texts = windows();
#else
    static const CameraSystemTexts texts = forLinux();
#endif
    return texts;
}

} // namespace velkor
