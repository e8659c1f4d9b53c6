#pragma once

// The scene package file (".vkscene"): its limits, its user texts and the small checks every reader of a package
// applies. A package comes from another user's computer, so each value is checked before it is used: the checks
// throw FormatError carrying the Polish text the user is shown.

#include "platform/json_io.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace velkor {

namespace scene_package {

inline constexpr const char *fileExtension = ".vkscene";
inline constexpr const char *formatName = "Velkor.scene";
inline constexpr int formatVersion = 2;
inline constexpr const char *minimumAppVersion = "1.0.3";

inline constexpr std::int64_t mebibyte = 1'048'576;
inline constexpr std::int64_t maxPackageBytes = 64 * mebibyte;     // the file, and the compressed bytes written
inline constexpr std::int64_t maxJsonBytes = 96 * mebibyte;        // the JSON text, read or written
// Values in the JSON text of one package, as parseJson counts them: one a value, and one for every
// jsonTextBytesPerValue (16) bytes of a text. The structure the format's own limits allow comes to about 740,000
// values: 100 target types of 64 zones with 32 corners each (some 7,300 values a type) and 100 placed targets with
// their paths. Its texts, names and rules, weigh little.
inline constexpr std::size_t maxJsonStructureValues = 1'000'000;
// The value limit of a package text whose pictures (the base64 texts of "images", scene_package_text_weights.h)
// weigh `pictureWeight`: the structure, with every other text weighed in it, and the pictures beyond it. 60 MiB of
// pictures weigh some 5.2 million; a text that nothing reads gets no room of its own, so a hostile package cannot
// make the reader build more than a real package's tree beside the text of its pictures.
constexpr std::size_t maxJsonValues(std::size_t pictureWeight)
{
    return maxJsonStructureValues + pictureWeight;
}
inline constexpr std::int64_t maxImageBytes = 20 * mebibyte;       // one image
inline constexpr std::int64_t maxImagePixels = 24'000'000;         // width × height of one image
inline constexpr std::int64_t maxImageTotalBytes = 60 * mebibyte;  // all images of one package
// A header of a few bytes can claim 24 million pixels, and every picture of a stage is decoded whole when the
// stage is shown (4 bytes a pixel). All images of one package together hold at most 100 million pixels, four
// pictures of the largest size and some more, about 400 MB decoded, where 101 of them would take almost 10 GB.
inline constexpr std::int64_t maxImageTotalPixels = 100'000'000;
inline constexpr std::int64_t maxBase64Characters = 27'962'034;    // one image as text: 4/3 of 20 MiB and a little
inline constexpr int maxImages = 101;
// All images of one package as text: 4/3 of 60 MiB, and the padding of each.
inline constexpr std::int64_t maxBase64TotalCharacters = maxImageTotalBytes / 3 * 4 + 4 * maxImages;
inline constexpr int maxTargetTypes = 100;
inline constexpr int maxPlacedTargets = 100;
inline constexpr int maxNameLength = 160;     // scene, background and target type names
inline constexpr int maxTextLength = 500;     // target kinds and option names
inline constexpr int maxVersionLength = 30;   // "minimumAppVersion"
inline constexpr int maxInstructionsLength = 4000;

// Image folders in the storage folder: one "scene-…" folder per installed package holding "image-<i>.img", one
// "image-…" folder per library image holding "image.img".
inline constexpr const char *importedScenesFolder = "imported-scenes";
inline constexpr const char *libraryImagesFolder = "library-images";

// ---- user texts ------------------------------------------------------------------------------------------------

QString damagedText(); // the default text of every structural fault without one of its own
QString fileTooLargeText();
QString unpackedTooLargeText();
QString notAPackageText();
QString newerFormatText();
QString newerAppText(const QString &minimumVersion);
QString cannotOpenText();
QString visualSettingsText();
QString imagesTooLargeText();
QString imagesTooManyPixelsText();
QString unknownBuiltInTargetText(const QString &name);
QString unsupportedDistanceText();
QString newerOptionsText();
QString unsupportedWayOfWorkingText();
QString imageSizeText();
QString imagePixelsText();
QString unreadableImageText();
QString missingImageText();
QString pickedImageTooLargeText();
QString packageTooLargeText();
QString compressedPackageTooLargeText();

// ---- checks -----------------------------------------------------------------------------------------------------

// Fails with a format error carrying `message`.
[[noreturn]] void invalid(const QString &message = damagedText());
// The value when it is a text that is not blank after trimming and at most `maxLength` UTF-16 units long; the
// text itself comes back untrimmed.
QString text(const Json &value, int maxLength = maxTextLength);
// The value when it is a JSON object.
const Json &map(const Json &value);
// A finite number, whole or real, in [low, high].
double number(const Json &value, double low, double high);
// A whole JSON number in [0, length): a real such as 1.0 is not an index.
int index(const Json &value, std::int64_t length);
// Fails when the images of one package, counted so far, hold more bytes or more pixels than a package may.
void checkImageTotals(std::int64_t bytes, std::int64_t pixels);

// The member `key` of `object`, or a null value when it has none.
const Json &memberOrNull(const Json &object, const char *key);

} // namespace scene_package

} // namespace velkor
