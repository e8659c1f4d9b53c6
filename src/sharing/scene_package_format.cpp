/*
 * Supplies the messages for a refused scene package and the checks that refuse it. A reader passes
 * each JSON value through a check, which gives it back or calls invalid() to throw FormatError, so
 * callers have no result to test. memberOrNull turns a missing member into null, which the type
 * checks refuse, so one nested call covers both absence and a wrong type.
 */
#include "sharing/scene_package_format.h"

#include <cmath>

namespace velkor::scene_package {

QString damagedText()
{
    return QStringLiteral("Plik sceny jest uszkodzony lub niekompletny.");
}

QString fileTooLargeText()
{
    return QStringLiteral("Plik sceny przekracza 64 MB.");
}

QString unpackedTooLargeText()
{
    return QStringLiteral("Rozpakowana scena jest zbyt duża.");
}

QString notAPackageText()
{
    return QStringLiteral("To nie jest paczka sceny Velkor.");
}

QString newerFormatText()
{
    return QStringLiteral("Ten format paczki wymaga nowszej aplikacji.");
}

QString newerAppText(const QString &minimumVersion)
{
    return QStringLiteral("Ta scena wymaga wersji ") + minimumVersion + QStringLiteral(" lub nowszej.");
}

QString cannotOpenText()
{
    return QStringLiteral("Nie można otworzyć paczki. Wybierz plik .vkscene wyeksportowany z Velkor.");
}

QString visualSettingsText()
{
    return QStringLiteral("Nieprawidłowe ustawienia jasności lub filtra sceny.");
}

QString imagesTooLargeText()
{
    return QStringLiteral("Obrazy sceny przekraczają łącznie 60 MB.");
}

QString imagesTooManyPixelsText()
{
    return QStringLiteral("Obrazy sceny przekraczają łącznie 100 milionów pikseli.");
}

QString unknownBuiltInTargetText(const QString &name)
{
    return QStringLiteral("Brak obsługi celu „") + name + QStringLiteral("”. Zaktualizuj aplikację.");
}

QString unsupportedDistanceText()
{
    return QStringLiteral("Dystans sceny nie jest obsługiwany w tej wersji.");
}

QString newerOptionsText()
{
    return QStringLiteral("Ustawienia sceny wymagają nowszej aplikacji.");
}

QString unsupportedWayOfWorkingText()
{
    return QStringLiteral("Nieobsługiwany sposób działania sceny.");
}

QString imageSizeText()
{
    return QStringLiteral("Obraz w scenie jest pusty lub przekracza 20 MB.");
}

QString imagePixelsText()
{
    return QStringLiteral("Obraz w scenie przekracza 24 miliony pikseli.");
}

QString unreadableImageText()
{
    return QStringLiteral("Nie można odczytać obrazu w paczce sceny.");
}

QString missingImageText()
{
    return QStringLiteral("Brak obrazu użytego w scenie. Dodaj go ponownie przed eksportem.");
}

QString pickedImageTooLargeText()
{
    return QStringLiteral("Obraz przekracza 20 MB.");
}

QString packageTooLargeText()
{
    return QStringLiteral("Paczka sceny jest zbyt duża.");
}

QString compressedPackageTooLargeText()
{
    return QStringLiteral("Paczka sceny przekracza 64 MB.");
}

void invalid(const QString &message)
{
    throw FormatError(message);
}

QString text(const Json &value, int maxLength)
{
    // Tested before get_ref, which would throw the JSON library's own type error instead of a
    // FormatError with a user text.
    if (!value.is_string())
        invalid();
    const QString result = fromUtf8(value.get_ref<const std::string &>());
    if (result.trimmed().isEmpty() || result.size() > maxLength)
        invalid();
    return result;
}

const Json &map(const Json &value)
{
    if (!value.is_object())
        invalid();
    return value;
}

double number(const Json &value, double low, double high)
{
    if (!value.is_number())
        invalid();
    const double result = value.get<double>();
    // NaN fails both range comparisons, so without isfinite it would pass as in range.
    if (!std::isfinite(result) || result < low || result > high)
        invalid();
    return result;
}

// The two integer forms are compared apart so that no value changes sign in a cast. The JSON
// parser stores non-negative whole numbers as unsigned, while a value built from an int, such as
// the installer's Json(backgroundImage), is signed. With length 3, 2 comes back as 2, while 3 and
// -1 throw.
int index(const Json &value, std::int64_t length)
{
    if (value.is_number_unsigned()) {
        const std::uint64_t result = value.get<std::uint64_t>();
        // Testing length first keeps a negative one from becoming a huge unsigned bound.
        if (length > 0 && result < static_cast<std::uint64_t>(length))
            return static_cast<int>(result);
    } else if (value.is_number_integer()) {
        const std::int64_t result = value.get<std::int64_t>();
        if (result >= 0 && result < length)
            return static_cast<int>(result);
    }
    invalid();
}

void checkImageTotals(std::int64_t bytes, std::int64_t pixels)
{
    // Both limits are inclusive, and images over both get the bytes text.
    if (bytes > maxImageTotalBytes)
        invalid(imagesTooLargeText());
    if (pixels > maxImageTotalPixels)
        invalid(imagesTooManyPixelsText());
}

const Json &memberOrNull(const Json &object, const char *key)
{
    // Static because the caller receives a reference, which must outlive this call.
    static const Json none;
    const Json *member = findMember(object, key);
    return member ? *member : none;
}

} // namespace velkor::scene_package
