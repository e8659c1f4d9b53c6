#include "sharing/scene_package_reader.h"

#include "l10n/app_version.h"
#include "platform/job_pool.h"
#include "sharing/gzip_stream.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_package_text_weights.h"

#include <QFile>
#include <QStringList>

#include <filesystem>

namespace velkor {

namespace sp = scene_package;

namespace {

// Whole decimal numbers of any length, compared without converting them: leading zeros dropped, then the longer
// number is the larger one.
QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

int compareWholeNumbers(const QString &left, const QString &right)
{
    const QString a = withoutLeadingZeros(left);
    const QString b = withoutLeadingZeros(right);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

bool isWholeDecimal(const QString &part)
{
    if (part.isEmpty())
        return false;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QStringList versionParts(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 3)
        sp::invalid();
    for (const QString &part : parts) {
        if (!isWholeDecimal(part))
            sp::invalid();
    }
    return parts;
}

void checkHeader(const Json &root)
{
    if (sp::memberOrNull(root, "format") != Json(sp::formatName))
        sp::invalid(sp::notAPackageText());

    const Json &version = sp::memberOrNull(root, "formatVersion");
    if (!version.is_number() || (version.get<double>() != 1.0 && version.get<double>() != 2.0))
        sp::invalid(sp::newerFormatText());

    const QString minimumVersion = sp::text(sp::memberOrNull(root, "minimumAppVersion"), sp::maxVersionLength);
    if (isVersionAboveApp(minimumVersion))
        sp::invalid(sp::newerAppText(minimumVersion));
}

// The value limit the package text is parsed with. A text beyond what its field may hold is refused here, by a walk
// over the bytes, before any of the tree is built: a picture's text longer than one picture's, the pictures longer
// than all of them may be, or other texts heavier than the structure of a real package.
std::size_t valueLimitOf(const QByteArray &text)
{
    const sp::TextWeights weights = sp::weighTexts(std::string_view(text.constData(), std::size_t(text.size())));
    if (weights.longestPictureBytes > std::size_t(sp::maxBase64Characters))
        sp::invalid();
    if (weights.pictureBytes > std::size_t(sp::maxBase64TotalCharacters))
        sp::invalid(sp::imagesTooLargeText());
    if (weights.others > sp::maxJsonStructureValues)
        sp::invalid(sp::unpackedTooLargeText());
    return sp::maxJsonValues(weights.pictures);
}

Json unpackAndCheck(QIODevice &input)
{
    GzipUnpackResult unpacked = gunzip(input, sp::maxJsonBytes, sp::maxPackageBytes);
    switch (unpacked.status) {
    case GzipUnpackResult::Status::ok:
        break;
    case GzipUnpackResult::Status::tooLarge:
        sp::invalid(sp::unpackedTooLargeText());
    case GzipUnpackResult::Status::inputTooLarge:
        sp::invalid(sp::fileTooLargeText());
    case GzipUnpackResult::Status::damaged:
        sp::invalid(sp::cannotOpenText());
    }
    // The JSON reader refuses malformed UTF-8 in texts, and any byte above 127 outside them.
    JsonParseResult parsed = parseJson(unpacked.bytes, valueLimitOf(unpacked.bytes));
    unpacked.bytes = {}; // the text is not needed next to its tree
    if (parsed.tooLarge)
        sp::invalid(sp::unpackedTooLargeText());
    if (!parsed.ok())
        sp::invalid(sp::cannotOpenText());
    Json root = std::move(*parsed.value);
    sp::map(root);
    checkHeader(root);
    return root;
}

} // namespace

bool isVersionAboveApp(const QString &version)
{
    const QStringList package = versionParts(version);
    const QStringList app = QString::fromLatin1(appVersion).split(QLatin1Char('.'));
    for (qsizetype i = 0; i < package.size() && i < app.size(); ++i) {
        const int order = compareWholeNumbers(package[i], app[i]);
        if (order != 0)
            return order > 0;
    }
    return false;
}

Json readScenePackage(QIODevice &input)
{
    try {
        return unpackAndCheck(input);
    } catch (const FormatError &) {
        throw;
    } catch (const JobStoppedAtQuit &) {
        throw; // the program ends: nothing is wrong with the package
    } catch (const std::exception &) {
        sp::invalid(sp::cannotOpenText());
    }
}

Json readScenePackageFile(const QString &path)
{
    // Throws the file system's own error for a missing file or one that is not a regular file.
    const std::filesystem::path file(path.toStdU16String());
    const std::filesystem::file_status status = std::filesystem::status(file);
    if (!std::filesystem::exists(status))
        throw std::filesystem::filesystem_error("cannot read the scene package", file,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    // A device or a pipe could be read for ever.
    if (!std::filesystem::is_regular_file(status))
        throw std::filesystem::filesystem_error("cannot read the scene package", file,
                                                std::make_error_code(std::errc::invalid_argument));
    if (std::filesystem::file_size(file) > static_cast<std::uintmax_t>(sp::maxPackageBytes))
        sp::invalid(sp::fileTooLargeText());

    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        sp::invalid(sp::cannotOpenText());
    return readScenePackage(input);
}

} // namespace velkor
