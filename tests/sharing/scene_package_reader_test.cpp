// Opening package files: size, stream, format and version checks, a gzip bomb, and a corpus of damaged packages.

#include "sharing/scene_package_codec.h"
#include "sharing/scene_package_reader.h"

#include "sharing/gzip_stream.h"
#include "sharing/scene_package_fixtures.h"
#include "support/child_process.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>

namespace velkor {
namespace {

const QString damaged = QStringLiteral("Plik sceny jest uszkodzony lub niekompletny.");
const QString cannotOpen = QStringLiteral("Nie można otworzyć paczki. Wybierz plik .vkscene wyeksportowany z Velkor.");
const QString newerFormat = QStringLiteral("Ten format paczki wymaga nowszej aplikacji.");
const QString notAPackage = QStringLiteral("To nie jest paczka sceny Velkor.");
const QString accepted;

Json header()
{
    return Json::parse(R"({"format":"Velkor.scene","formatVersion":2,"minimumAppVersion":"1.0.3",
                           "createdWith":"1.0.5","scene":{}})");
}

QString readText(const QString &path)
{
    return test::formatErrorOf([&] { test::await(ScenePackageCodec::read(path)); });
}

QString readRootText(const Json &root)
{
    return readText(test::writePackageFile(root));
}

TEST(ScenePackageRead, minimumAppVersionIsComparedPartByPart)
{
    const struct {
        const char *version;
        QString expected;
    } rows[] = {
        {"1.0.6", QStringLiteral("Ta scena wymaga wersji 1.0.6 lub nowszej.")},
        {"1.1.0", QStringLiteral("Ta scena wymaga wersji 1.1.0 lub nowszej.")},
        {"2.0.0", QStringLiteral("Ta scena wymaga wersji 2.0.0 lub nowszej.")},
        {"1.0.99999999999999999999", QStringLiteral("Ta scena wymaga wersji 1.0.99999999999999999999 lub nowszej.")},
        {"1.0.5", accepted},
        {"1.0.3", accepted},
        {"0.9.9", accepted},
        {"0.99.99", accepted},
        {"01.00.0005", accepted},
        {"1.0", damaged},
        {"1.0.5.0", damaged},
        {"1.0.x", damaged},
        {"1.0.-5", damaged},
        {"1.0.+5", damaged},
        {"1..5", damaged},
        {" 1.0.5", damaged},
        {"", damaged},
        {"   ", damaged},
        {"1.0.0000000000000000000000000005", damaged}, // 31 characters
    };
    for (const auto &row : rows) {
        Json root = header();
        root["minimumAppVersion"] = row.version;
        EXPECT_EQ(readRootText(root), row.expected) << row.version;
    }
    Json numeric = header();
    numeric["minimumAppVersion"] = 1.0;
    EXPECT_EQ(readRootText(numeric), damaged);
}

TEST(ScenePackageRead, formatAndFormatVersion)
{
    const struct {
        const char *name;
        Json format;
        Json version;
        QString expected;
    } rows[] = {
        {"version2", "Velkor.scene", 2, accepted},
        {"version1", "Velkor.scene", 1, accepted},
        {"version2.0", "Velkor.scene", 2.0, accepted},
        {"version3", "Velkor.scene", 3, newerFormat},
        {"version1.5", "Velkor.scene", 1.5, newerFormat},
        {"versionAsText", "Velkor.scene", "2", newerFormat},
        {"versionNull", "Velkor.scene", nullptr, newerFormat},
        {"otherFormat", "velkor.scene", 2, notAPackage},
        {"formatNull", nullptr, 2, notAPackage},
    };
    for (const auto &row : rows) {
        Json root = header();
        root["format"] = row.format;
        root["formatVersion"] = row.version;
        EXPECT_EQ(readRootText(root), row.expected) << row.name;
    }
    Json noFormat = header();
    noFormat.erase("format");
    EXPECT_EQ(readRootText(noFormat), notAPackage);

    const Json root = test::await(ScenePackageCodec::read(test::writePackageFile(header())));
    EXPECT_EQ(root, header());
}

TEST(ScenePackageRead, damagedFilesAndStreams)
{
    const QByteArray valid = test::packageBytes(header());
    QByteArray badChecksum = valid;
    badChecksum[badChecksum.size() - 6] ^= 0x55;

    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } rows[] = {
        {"empty", {}, cannotOpen},
        {"notGzip", "{\"format\":\"Velkor.scene\"}", cannotOpen},
        {"truncated", valid.left(valid.size() - 9), cannotOpen},
        {"badChecksum", badChecksum, cannotOpen},
        {"trailingGarbage", valid + "junk", cannotOpen},
        {"headerOnly", valid.left(10), cannotOpen},
        {"notJson", *gzipCompress("{\"format\":", 6, 1 << 20), cannotOpen},
        {"malformedUtf8", *gzipCompress("{\"format\":\"Velkor.scene\xC3\x28\"}", 6, 1 << 20), cannotOpen},
        {"overlongUtf8", *gzipCompress("{\"format\":\"\xC0\xAF\"}", 6, 1 << 20), cannotOpen},
        {"array", *gzipCompress("[1,2]", 6, 1 << 20), damaged},
        {"deepNesting", *gzipCompress(QByteArray(100000, '['), 6, 1 << 20), cannotOpen},
    };
    for (const auto &row : rows)
        EXPECT_EQ(readText(test::writeFile(QStringLiteral("damaged.vkscene"), row.bytes)), row.expected) << row.name;

    // A stream may be several gzip members one after another.
    const QByteArray text = toCompactJsonBytes(header());
    const QByteArray twoMembers = *gzipCompress(text.left(20), 6, 1 << 20) + *gzipCompress(text.mid(20), 6, 1 << 20);
    EXPECT_EQ(readText(test::writeFile(QStringLiteral("members.vkscene"), twoMembers)), accepted);
}

TEST(ScenePackageRead, fileSizeAndFileSystemFailures)
{
    const QString large = test::testHome() + QStringLiteral("/large.vkscene");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::packageBytes(header()));
        ASSERT_TRUE(file.resize(64 * 1048576 + 1)); // sparse
    }
    EXPECT_EQ(readText(large), QStringLiteral("Plik sceny przekracza 64 MB."));

    // What the file system says passes on as it is, not as a package text.
    EXPECT_TRUE(readText(test::testHome() + QStringLiteral("/missing.vkscene")).startsWith(QStringLiteral("other: ")));
    EXPECT_TRUE(readText(test::testHome()).startsWith(QStringLiteral("other: ")));
}

// ---- a gzip bomb -------------------------------------------------------------------------------------------------

constexpr const char *bombRole = "gzip-bomb";

// A package that begins like a real one and unpacks to `megabytes` of one long text.
void writeBomb(const QString &path, int megabytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<unsigned char> out(1 << 16);
    const auto feed = [&](const QByteArray &bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            file.write(reinterpret_cast<const char *>(out.data()), qint64(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(R"({"format":"Velkor.scene","formatVersion":2,"minimumAppVersion":"1.0.3","images":[")", Z_NO_FLUSH);
    const QByteArray megabyte(1048576, 'A');
    for (int i = 0; i < megabytes; ++i)
        feed(megabyte, Z_NO_FLUSH);
    feed(R"("]})", Z_FINISH);
    deflateEnd(&stream);
}

// The high-water mark of this program's own resident memory. getrusage would also count the parent's, which a
// child inherits through fork and keeps across exec.
qint64 residentHighWaterKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

TEST(ScenePackageBomb, DISABLED_readInAChild)
{
    if (test::childRole() != QLatin1String(bombRole))
        GTEST_SKIP();
    test::tellParent("baseKiB:" + QByteArray::number(residentHighWaterKiB()));
    const QString text = readText(test::childArgument());
    test::tellParent("refused:" + text.toUtf8());
    test::tellParent("peakKiB:" + QByteArray::number(residentHighWaterKiB()));
}

TEST(ScenePackageBomb, aSmallFileUnpackingToGigabytesIsRefusedWithBoundedMemory)
{
    const QString bomb = test::testHome() + QStringLiteral("/bomb.vkscene");
    writeBomb(bomb, 2048);
    ASSERT_LT(QFileInfo(bomb).size(), 4 * 1048576); // 2 GiB in a few megabytes

    const auto child = test::startChild(QStringLiteral("ScenePackageBomb.DISABLED_readInAChild"),
                                        QString::fromLatin1(bombRole), bomb);
    ASSERT_TRUE(child->waitForFinished(120000));
    const QList<QByteArray> lines = child->readAllStandardOutput().split('\n');
    QString refused;
    qint64 baseKiB = -1;
    qint64 peakKiB = -1;
    for (const QByteArray &line : lines) {
        if (line.startsWith("refused:"))
            refused = QString::fromUtf8(line.mid(8));
        if (line.startsWith("baseKiB:"))
            baseKiB = line.mid(8).toLongLong();
        if (line.startsWith("peakKiB:"))
            peakKiB = line.mid(8).toLongLong();
    }
    EXPECT_EQ(refused, QStringLiteral("Rozpakowana scena jest zbyt duża."));
    ASSERT_GT(baseKiB, 0);
    ASSERT_GT(peakKiB, 0);
    RecordProperty("baseKiB", static_cast<int>(baseKiB));
    RecordProperty("peakKiB", static_cast<int>(peakKiB));
#if !defined(__SANITIZE_ADDRESS__) // shadow memory and the freed-memory quarantine say nothing of the reader
    // The whole stream would be 2 GiB; reading it holds the 96 MiB of text the cap allows and little else.
    EXPECT_LT(peakKiB - baseKiB, (96 + 8) * 1024) << "memory the read itself took";
    EXPECT_LT(peakKiB, 150 * 1000 * 1000 / 1024) << "peak resident memory of the reading process";
#endif
}

// ---- corpus ------------------------------------------------------------------------------------------------------

} // namespace
} // namespace velkor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace velkor {
namespace {

// The fuzzer's kept corpus through its own entry: every file is read or refused with a package text, none
// crashes the reader or lets another exception through (the entry aborts on those).
TEST(ScenePackageReaderCorpus, everyCorpusFileIsReadOrRefusedWithAPackageText)
{
    QDirIterator files(QStringLiteral(VELKOR_TEST_DATA_DIR "/reader_corpus"), QDir::Files);
    int count = 0;
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        ++count;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        read += test::formatErrorOf([&] { readScenePackage(buffer); }).isEmpty() ? 1 : 0;
    }
    EXPECT_GE(count, 15);
    EXPECT_GE(read, 5); // real packages among the seeds, so the fuzzer starts from inputs that get far
}

// A package written by another program than this codec (the corpus' own seed) installs.
TEST(ScenePackageReaderCorpus, aSeedPackageWrittenElsewhereInstalls)
{
    const Json root = test::await(
        ScenePackageCodec::read(QStringLiteral(VELKOR_TEST_DATA_DIR "/reader_corpus/full_package.vkscene")));
    const ImportedScenePackage imported = test::await(
        ScenePackageCodec::install(root, test::builtInCatalog(), test::testHome(), QStringLiteral("Z korpusu")));
    EXPECT_EQ(imported.stage.targets.size(), 1);
    EXPECT_EQ(imported.stage.targets[0].distanceIndex, 10);
    EXPECT_EQ(imported.customTargetTypes.size(), 1);
    EXPECT_EQ(test::readBytes(imported.background.source).left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
} // namespace velkor
