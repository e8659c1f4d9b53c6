// Opening package files: size, stream, format and version checks, gzip bombs, a read the program's end stops, and a
// corpus of damaged packages.

#include "sharing/scene_package_codec.h"
#include "sharing/scene_package_reader.h"

#include "platform/atomic_file.h"
#include "platform/job_pool.h"
#include "sharing/gzip_stream.h"
#include "sharing/scene_package_fixtures.h"
#include "support/child_process.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace velkor {
namespace {

using test::damaged;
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

// ---- gzip bombs ---------------------------------------------------------------------------------------------------

constexpr const char *bombRole = "gzip-bomb";

// A package file whose text is `head`, `filler` `repeats` times, then `tail`, compressed as it is written so
// that the text is never held whole.
void writeStreamedPackage(const QString &path, const QByteArray &head, const QByteArray &filler, int repeats,
                          const QByteArray &tail)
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
    feed(head, Z_NO_FLUSH);
    for (int i = 0; i < repeats; ++i)
        feed(filler, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
}

const QByteArray bombHead = R"({"format":"Velkor.scene","formatVersion":2,"minimumAppVersion":"1.0.3",)";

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

struct ChildReading {
    QString refused;
    qint64 baseKiB = -1;
    qint64 peakKiB = -1;
};

// Reads the package at `path` in a child process of its own, so that its memory is measured alone.
ChildReading readInAChild(const QString &path)
{
    ChildReading reading;
    const auto child = test::startChild(QStringLiteral("ScenePackageBomb.DISABLED_readInAChild"),
                                        QString::fromLatin1(bombRole), path);
    EXPECT_TRUE(child->waitForFinished(test::waitLimit(300000)));
    for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
        if (line.startsWith("refused:"))
            reading.refused = QString::fromUtf8(line.mid(8));
        if (line.startsWith("baseKiB:"))
            reading.baseKiB = line.mid(8).toLongLong();
        if (line.startsWith("peakKiB:"))
            reading.peakKiB = line.mid(8).toLongLong();
    }
    EXPECT_GT(reading.baseKiB, 0);
    EXPECT_GT(reading.peakKiB, 0);
    ::testing::Test::RecordProperty("baseKiB", static_cast<int>(reading.baseKiB));
    ::testing::Test::RecordProperty("peakKiB", static_cast<int>(reading.peakKiB));
    return reading;
}

TEST(ScenePackageBomb, aSmallFileUnpackingToGigabytesIsRefusedWithBoundedMemory)
{
    const QString bomb = test::testHome() + QStringLiteral("/bomb.vkscene");
    writeStreamedPackage(bomb, bombHead + R"("images":[")", QByteArray(1048576, 'A'), 2048, R"("]})");
    ASSERT_LT(QFileInfo(bomb).size(), 4 * 1048576); // 2 GiB in a few megabytes

    const ChildReading reading = readInAChild(bomb);
    EXPECT_EQ(reading.refused, QStringLiteral("Rozpakowana scena jest zbyt duża."));
#if !defined(__SANITIZE_ADDRESS__) // shadow memory and the freed-memory quarantine say nothing of the reader
    // The whole stream would be 2 GiB; reading it holds the 96 MiB of text the cap allows and little else.
    EXPECT_LT(reading.peakKiB - reading.baseKiB, (96 + 8) * 1024) << "memory the read itself took";
    EXPECT_LT(reading.peakKiB, 150 * 1000 * 1000 / 1024) << "peak resident memory of the reading process";
#endif
}

// Text under the size cap made of nothing but empty lists, "[]," over and over: a third of a value a byte, each
// costing some fifty bytes as a tree, where a real package of the same length holds a million values and one for
// every sixteen bytes of its texts. It is refused before its tree outgrows such a package, whatever its length:
// 95 MiB would be some 32 million values, 16 MiB more than 5 million.
TEST(ScenePackageBomb, aTextOfEmptyListsIsRefusedBeforeItsTreeOutgrowsARealPackage)
{
    QByteArray lists;
    for (int i = 0; i < 1048576 / 3; ++i)
        lists += "[],";
    for (const int mebibytes : {95, 16}) {
        const QString bomb = test::testHome() + QStringLiteral("/lists-%1.vkscene").arg(mebibytes);
        writeStreamedPackage(bomb, bombHead + R"("scene":[)", lists, mebibytes, R"([]]})");
        ASSERT_LT(QFileInfo(bomb).size(), 256 * 1024); // 95 MiB of text in about 100 KB

        const ChildReading reading = readInAChild(bomb);
        EXPECT_EQ(reading.refused, QStringLiteral("Rozpakowana scena jest zbyt duża.")) << mebibytes << " MiB";
#if !defined(__SANITIZE_ADDRESS__)
        // The text, and no more tree than a real package of its length may have; the whole tree of 32 million
        // values took over 2 GB.
        EXPECT_LT(reading.peakKiB - reading.baseKiB, 256 * 1024) << "memory the read of " << mebibytes << " MiB took";
#endif
    }
}

// Texts only the pictures may hold are refused by a walk over the unpacked bytes, before any tree is built: a
// long text nothing reads, padding of many small values, and pictures' texts beyond what one picture or all of
// them may be. Each is some 90 MiB of text in about 100 KB; reading it holds the text and little else, where a
// tree of the padding took up to 700 MB.
TEST(ScenePackageBomb, paddingOnlyThePicturesMayHoldIsRefusedBeforeItsTreeIsBuilt)
{
    constexpr int mebibyte = 1048576;
    const QByteArray scene = R"("scene":{},)";
    const auto repeated = [](const QByteArray &piece) {
        QByteArray filler;
        while (filler.size() + piece.size() <= mebibyte)
            filler += piece;
        return filler;
    };
    const QString unpackedTooLarge = QStringLiteral("Rozpakowana scena jest zbyt duża.");
    const struct {
        const char *name;
        QByteArray head;
        QByteArray filler; // repeated `mebibytes` times
        int mebibytes;
        QByteArray tail;
        QString expected;
    } rows[] = {
        {"textNothingReads", scene + R"("notes":")", QByteArray(mebibyte, 'x'), 95, R"("})", unpackedTooLarge},
        {"shortTexts", scene + R"("notes":[)", repeated(R"("abcdefghijklmno",)"), 95, R"(""]})", unpackedTooLarge},
        {"smallObjects", scene + R"("notes":[)", repeated(R"({"k":0},)"), 95, R"({}]})", unpackedTooLarge},
        {"zeros", scene + R"("notes":[)", repeated("0,"), 95, R"(0]})", unpackedTooLarge},
        {"onePictureTooLong", scene + R"("images":[")", QByteArray(mebibyte, 'A'), 27, R"("]})", damaged},
        {"picturesPast60MiB", scene + R"("images":[")", QByteArray(mebibyte - 3, 'A') + R"(",")", 88, R"("]})",
         QStringLiteral("Obrazy sceny przekraczają łącznie 60 MB.")},
    };
    for (const auto &row : rows) {
        const QString bomb = test::testHome() + QStringLiteral("/%1.vkscene").arg(QLatin1String(row.name));
        writeStreamedPackage(bomb, bombHead + row.head, row.filler, row.mebibytes, row.tail);
        ASSERT_LT(QFileInfo(bomb).size(), 256 * 1024) << row.name;

        const ChildReading reading = readInAChild(bomb);
        EXPECT_EQ(reading.refused, row.expected) << row.name;
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(reading.peakKiB - reading.baseKiB, (row.mebibytes + 16) * 1024)
            << "memory the read of " << row.name << " took";
#endif
    }
}

// Texts that are no pictures are weighed with the structure, not refused for their length: a description of some
// megabytes reads.
TEST(ScenePackageRead, aLongTextThatIsNoPictureStillReads)
{
    Json root = header();
    root["background"] = {{"name", "Tło"}, {"description", std::string(8 * 1048576, 'x')}, {"image", 0}};
    root["images"] = Json::array({test::tinyPicture().toBase64().toStdString()});
    EXPECT_EQ(readRootText(root), accepted);
}

// The cap on values stays above what the format's own limits let a real package hold: 100 custom target types,
// each with 64 zones of 32 corners, and 100 placed targets with waypoint paths.
TEST(ScenePackageBomb, theLargestStructureAPackageCanHoldIsRead)
{
    Json zone = {{"name", "Strefa"}, {"shape", "polygon"}, {"role", "score"}, {"points", 10},
                 {"bounds", {0.1, 0.1, 0.9, 0.9}}, {"vertices", Json::array()}};
    for (int corner = 0; corner < 32; ++corner)
        zone["vertices"].push_back({0.123456789012345 + corner * 0.01, 0.987654321098765 - corner * 0.01});
    Json type = {{"name", "Własna"}, {"description", ""}, {"kind", "customImage"},
                 {"dimensions", {{"width", 0.5}, {"height", 0.7}}}, {"scoringModel", "custom"},
                 {"hitboxes", Json::array()}, {"customRules", {{"zones", Json::array()}}}, {"builtin", false},
                 {"image", 0}};
    for (int i = 0; i < 64; ++i) {
        type["customRules"]["zones"].push_back(zone);
        type["hitboxes"].push_back({{"name", "Strefa"}, {"role", "score"}, {"points", 10}, {"x", 0.1},
                                    {"y", 0.1}, {"width", 0.8}, {"height", 0.8}});
    }
    Json root = header();
    root["targetTypes"] = Json::array();
    for (int i = 0; i < 100; ++i)
        root["targetTypes"].push_back(type);
    Json waypoints = Json::array();
    for (int i = 0; i < 16; ++i)
        waypoints.push_back({{"x", 0.5}, {"y", 0.5}, {"seconds", 1.0}});
    root["scene"]["targets"] = Json::array();
    for (int i = 0; i < 100; ++i)
        root["scene"]["targets"].push_back({{"targetTypeIndex", i}, {"x", 0.5}, {"y", 0.5},
                                            {"motion", {{"waypoints", waypoints}, {"loop", true}}}});
    root["images"] = Json::array({test::tinyPicture().toBase64().toStdString()});
    EXPECT_EQ(readRootText(root), accepted);
}

// ---- the program's end ---------------------------------------------------------------------------------------------

constexpr const char *quitRole = "quit-during-read";

// An endless gzip stream of stored blocks, a block a read and each after a pause, as from a stick that gives a
// few megabytes a second: unpacking it to the cap would take half a minute.
class SlowEndlessPackage : public QIODevice {
public:
    SlowEndlessPackage() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pending.isEmpty()) {
            QThread::msleep(10);
            if (m_blocks++ == 0)
                m_pending = QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10); // a gzip header
            constexpr quint16 length = 32768;
            // A stored block, not the last: its type bits, then its length and the length's complement.
            m_pending += QByteArray(1, '\0');
            m_pending += char(length & 0xff);
            m_pending += char(length >> 8);
            m_pending += char(~length & 0xff);
            m_pending += char((~length >> 8) & 0xff);
            m_pending += QByteArray(length, 'x');
        }
        const qint64 given = std::min<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), std::size_t(given));
        m_pending.remove(0, given);
        return given;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pending;
    int m_blocks = 0;
};

// A package read from a slow stick and a write, both under way when the program ends: the read stops between two
// of its pieces, and the end waits for the write, which lands after the read stopped.
TEST(ScenePackageQuit, DISABLED_readAndWriteUnderWayAtTheEnd)
{
    if (test::childRole() != QLatin1String(quitRole))
        GTEST_SKIP();
    auto readEnded = std::make_shared<QSemaphore>();
    runOnJobPool([readEnded] {
        SlowEndlessPackage stick;
        try {
            readScenePackage(stick);
            test::tellParent("read finished");
        } catch (const JobStoppedAtQuit &) {
            test::tellParent("read stopped");
        } catch (const std::exception &error) {
            test::tellParent(QByteArray("read failed: ") + error.what());
        }
        readEnded->release();
    });
    runOnJobPool([readEnded, path = test::childArgument()] {
        readEnded->acquire();
        test::tellParent(writeFileAtomically(path, "kept") ? "write landed" : "write failed");
    });
}

TEST(ScenePackageQuit, aReadStopsAtTheEndBetweenItsPiecesAndAWriteIsWaitedFor)
{
    const QString written = test::testHome() + QStringLiteral("/written.vkscene");
    const auto child = test::startChild(QStringLiteral("ScenePackageQuit.DISABLED_readAndWriteUnderWayAtTheEnd"),
                                        QString::fromLatin1(quitRole), written);
    ASSERT_TRUE(child->waitForFinished(test::waitLimit(120000)));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0);
    const QList<QByteArray> lines = child->readAllStandardOutput().split('\n');
    EXPECT_TRUE(lines.contains("read stopped")) << "the read ran on past the end";
    EXPECT_TRUE(lines.contains("write landed")) << "the end left before the write";
    EXPECT_EQ(test::readBytes(written), QByteArray("kept"));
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
