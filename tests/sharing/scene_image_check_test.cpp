// The picture check, copying a picked picture into the image library, and the strict base64 that carries images.

#include "sharing/scene_package_codec.h"

#include "platform/atomic_file.h"
#include "sharing/scene_package_fixtures.h"
#include "sharing/strict_base64.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The empty text validationText gives when the check raises no error.
const QString acceptable;
const QString unreadable = QStringLiteral("Nie można odczytać obrazu w paczce sceny.");
const QString sizeText = QStringLiteral("Obraz w scenie jest pusty lub przekracza 20 MB.");
const QString pixelsText = QStringLiteral("Obraz w scenie przekracza 24 miliony pikseli.");

// Runs the check to its end and turns its format error into the text the user would see, so a row
// can compare plain strings.
QString validationText(const QByteArray &bytes)
{
    return test::formatErrorOf([&] { test::await(ScenePackageCodec::validateImage(bytes)); });
}

TEST(SceneImageCheck, acceptsRasterPicturesByContentWithinTheLimits)
{
    // A header with no picture data passes, so the check judges a picture by what its header says
    // and does not decode the pixels.
    QByteArray pngHeaderOnly = test::pngHeader(10, 10);
    QByteArray zeroWidth = test::pngHeader(0, 10);
    // Padding comes on top of the header, so this stays a little short of 20 MiB. The next line
    // fills the gap to exactly 20,971,520 bytes, whatever the header's own length.
    QByteArray exactly20MiB = test::pngHeader(10, 10, 20 * 1048576 - 4096);
    exactly20MiB += QByteArray(20 * 1048576 - exactly20MiB.size(), 'x');
    // Both limits include their bound. 4000 x 6000 is exactly 24,000,000 pixels and passes, 6000 x
    // 4001 is 24,006,000 and does not. Size is judged before content: a valid header with too many
    // bytes gets the size text. A picture 24,000,001 pixels wide is reported as unreadable, not as
    // having too many pixels.
    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } rows[] = {
        {"png", test::tinyPicture("PNG"), acceptable},
        {"jpeg", test::tinyPicture("JPEG"), acceptable},
        {"bmp", test::tinyPicture("BMP"), acceptable},
        {"gif", test::tinyGif(), acceptable},
        {"webp", test::tinyPicture("WEBP"), acceptable},
        {"pngHeaderOnly", pngHeaderOnly, acceptable},
        {"4000x6000", test::pngHeader(4000, 6000), acceptable},
        {"5000x5000", test::pngHeader(5000, 5000), pixelsText},
        {"6000x4001", test::pngHeader(6000, 4001), pixelsText},
        {"widerThanTheDecoderTakes", test::pngHeader(24000001, 1), unreadable},
        {"zeroWidth", zeroWidth, unreadable},
        {"empty", {}, sizeText},
        {"above20MiB", test::pngHeader(10, 10, 20 * 1048576), sizeText},
        {"exactly20MiB", exactly20MiB, acceptable},
        {"exactly20MiBAndOne", exactly20MiB + 'x', sizeText},
        {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>", unreadable},
        {"svgWithPngName", "<?xml version=\"1.0\"?><svg/>", unreadable},
        {"xpm", "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #fff\", \"a\"};", unreadable},
        {"pngSignatureOnly", QByteArray("\x89PNG\r\n\x1a\n", 8), unreadable},
        {"jpegStartOnly", QByteArray("\xFF\xD8\xFF\xE0", 4), unreadable},
        {"riffNotWebp", "RIFF\x10\0\0\0WAVEfmt ", unreadable},
        {"text", "hello", unreadable},
    };
    for (const auto &row : rows)
        EXPECT_EQ(validationText(row.bytes), row.expected) << row.name;
}

TEST(LibraryImageCopy, copiesTheUnchangedBytesIntoANewFolder)
{
    const QByteArray picture = test::tinyPicture("JPEG", 2);
    const QString picked = test::writeFile(QStringLiteral("picked.jpg"), picture);
    const QString storage = test::testHome() + QStringLiteral("/storage");

    // Copying the same file twice must give two independent files, each in its own folder.
    const QString first = test::await(ScenePackageCodec::copyImageToLibrary(picked, storage));
    const QString second = test::await(ScenePackageCodec::copyImageToLibrary(picked, storage));

    // The copy has a fixed name without the original extension; the kind of picture is told from
    // its content.
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("image.img"));
    EXPECT_TRUE(test::libraryImageFolders(storage).contains(QFileInfo(first).dir().dirName()));
    EXPECT_TRUE(first.startsWith(storage + QStringLiteral("/library-images/image-")));
    EXPECT_NE(first, second);
    // Byte for byte the same, so the picture is not encoded again on the way.
    EXPECT_EQ(test::readBytes(first), picture);
    EXPECT_EQ(test::libraryImageFolders(storage).size(), 2);
}

TEST(LibraryImageCopy, aRefusedOrFailedCopyLeavesNoFolder)
{
    const QString storage = test::testHome() + QStringLiteral("/storage");
    // A real picture header followed by a file one byte over the limit, so size is the only ground
    // for refusal. The block closes the file before it is copied.
    const QString big = test::testHome() + QStringLiteral("/big.png");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngHeader(10, 10));
        ASSERT_TRUE(file.resize(20 * 1048576 + 1));
    }
    // Every attempt uses the same storage folder, so the single check at the end covers all of
    // them.
    const auto copyText = [&](const QString &file) {
        return test::formatErrorOf([&] { test::await(ScenePackageCodec::copyImageToLibrary(file, storage)); });
    };
    EXPECT_EQ(copyText(big), QStringLiteral("Obraz przekracza 20 MB."));
    EXPECT_EQ(copyText(test::writeFile(QStringLiteral("v.svg"), "<svg/>")), unreadable);
    // A file that cannot be opened is not a format error; the helper marks such failures with
    // "other: ".
    EXPECT_TRUE(copyText(test::testHome() + QStringLiteral("/missing.png")).startsWith(QStringLiteral("other: ")));
    {
        // The picture itself is acceptable and the write fails at the flush step. The fault ends
        // with the block.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::flush);
        EXPECT_TRUE(copyText(test::writeFile(QStringLiteral("ok.png"), test::tinyPicture()))
                        .startsWith(QStringLiteral("other: ")));
    }
    EXPECT_TRUE(test::libraryImageFolders(storage).isEmpty());
}

TEST(StrictBase64, decodesOnlyThePaddedStandardForm)
{
    // Padding must be complete and the unused bits zero. In "TQ==" the Q stands for 010000, whose
    // last four bits are unused and zero; the R of "TR==" stands for 010001 and leaves a stray
    // bit. In "TWE=" and "TWF=" the last two bits of the third letter decide in the same way.
    const struct {
        const char *text;
        std::optional<QByteArray> expected;
    } rows[] = {
        {"", QByteArray()},
        {"TQ==", QByteArray("M")},
        {"TWE=", QByteArray("Ma")},
        {"TWFu", QByteArray("Man")},
        {"+/+/", QByteArray("\xfb\xff\xbf", 3)},
        {"TQ", std::nullopt},       // padding left out
        {"TWE", std::nullopt},
        {"TR==", std::nullopt},     // stray bits after the last byte
        {"TWF=", std::nullopt},
        {"TW\nFu", std::nullopt},   // a line break
        {"TW Fu", std::nullopt},
        {"-_-_", std::nullopt},     // URL alphabet
        {"TQ==TWFu", std::nullopt}, // padding inside
        {"====", std::nullopt},
        {"T===", std::nullopt},
        {"TWFu\xC4\x85===", std::nullopt},
    };
    for (const auto &row : rows)
        EXPECT_EQ(decodeStrictBase64(row.text), row.expected) << row.text;

    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    // The lengths are 0, 37, 74, 111, 148, 185, 222 and 3. Divided by three they leave remainders
    // of 0, 1 and 2, so texts with no, two and one padding signs all occur.
    for (int length = 0; length < 8; ++length)
        EXPECT_EQ(decodeStrictBase64(all.left(length * 37 % 256).toBase64().toStdString()), all.left(length * 37 % 256));
}

} // namespace
} // namespace velkor
