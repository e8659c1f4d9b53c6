/*
 * Judges a picture in three steps, cheapest first: its byte count, the signature in its first
 * bytes, then the dimensions Qt's image reader reports. The sniffed format is what the reader is
 * told to use, so sniffing has to come before it. Each step that fails ends in
 * scene_package::invalid with a text for that step.
 */
#include "sharing/scene_image_check.h"

#include "sharing/scene_package_format.h"

#include <QBuffer>
#include <QImageReader>

namespace velkor {

namespace {

// Enough for an image at the pixel limit in 32-bit colour, should a reader decode to learn the size.
constexpr int decodeAllocationLimitMb =
    static_cast<int>((scene_package::maxImagePixels * 4 + scene_package::mebibyte - 1) / scene_package::mebibyte);

// The length test goes first because sliced() needs the whole range to exist; bytes shorter than
// the signature just do not match.
bool startsWith(const QByteArray &bytes, const char *prefix, qsizetype length, qsizetype at = 0)
{
    return bytes.size() >= at + length && QByteArrayView(bytes).sliced(at, length) == QByteArrayView(prefix, length);
}

} // namespace

QByteArray sniffedRasterFormat(const QByteArray &bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return QByteArrayLiteral("png");
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return QByteArrayLiteral("jpeg");
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return QByteArrayLiteral("gif");
    if (startsWith(bytes, "BM", 2))
        return QByteArrayLiteral("bmp");
    // RIFF is a container that WAV and AVI share, so the tag at bytes 8 to 11 decides; bytes 4 to
    // 7 hold a size that differs per file.
    if (startsWith(bytes, "RIFF", 4) && startsWith(bytes, "WEBP", 4, 8))
        return QByteArrayLiteral("webp");
    return {};
}

qint64 checkSceneImage(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > scene_package::maxImageBytes)
        scene_package::invalid(scene_package::imageSizeText());

    const QByteArray format = sniffedRasterFormat(bytes);
    if (format.isEmpty())
        scene_package::invalid(scene_package::unreadableImageText());

    // The reader is told the format, so no other image plugin ever looks at the bytes.
    QByteArray view = QByteArray::fromRawData(bytes.constData(), bytes.size());
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(decodeAllocationLimitMb);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    // A reader that cannot read leaves the default QSize, which is invalid, so that case ends here
    // too.
    if (!size.isValid() || size.isEmpty())
        scene_package::invalid(scene_package::unreadableImageText());
    // Widened before multiplying: 65536 × 65536 would overflow an int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > scene_package::maxImagePixels)
        scene_package::invalid(scene_package::imagePixelsText());
    return pixels;
}

} // namespace velkor
