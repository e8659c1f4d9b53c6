#include "platform/atomic_file.h"

#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace velkor;

namespace {

QString pathIn(const QString &name)
{
    return test::testHome() + QStringLiteral("/store/") + name;
}

void makeFolderFor(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
}

void plantLink(const QString &target, const QString &link)
{
    makeFolderFor(link);
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

void makeSparseFile(const QString &path, qint64 size)
{
    makeFolderFor(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

struct ReadCase {
    const char *name;
    std::function<void(const QString &path)> plant; // puts something at the path (or nothing)
    FileReadResult::Status status;
    const char *errorWords; // in the error text of an unreadable file
};

} // namespace

// A store reads its file before its window shows and on the window thread: whatever sits at the path must give
// an answer at once, and only a regular file is taken in.
TEST(FileReading, onlyRegularFilesWithinTheLimitAreRead)
{
    const ReadCase cases[] = {
        {"nothing", [](const QString &) {}, FileReadResult::Status::missing, ""},
        {"nothing in a missing folder", [](const QString &) {}, FileReadResult::Status::missing, ""},
        {"regular file", [](const QString &p) { test::writeBytes(p, "{\"a\":1}"); }, FileReadResult::Status::ok, ""},
        {"empty file", [](const QString &p) { test::writeBytes(p, ""); }, FileReadResult::Status::ok, ""},
        {"link to a regular file",
         [](const QString &p) {
             test::writeBytes(p + ".real", "{\"a\":1}");
             plantLink(p + ".real", p);
         },
         FileReadResult::Status::ok, ""},
        {"folder", [](const QString &p) { QDir().mkpath(p); }, FileReadResult::Status::unreadable, "is a folder"},
        {"link to /dev/zero", [](const QString &p) { plantLink(QStringLiteral("/dev/zero"), p); },
         FileReadResult::Status::unreadable, "not a regular file"},
        {"link to /dev/null", [](const QString &p) { plantLink(QStringLiteral("/dev/null"), p); },
         FileReadResult::Status::unreadable, "not a regular file"},
        {"link to a folder", [](const QString &p) { plantLink(test::testHome(), p); },
         FileReadResult::Status::unreadable, "is a folder"},
        // A file not made yet where the link leads (a synced copy deleted, or yet to come): the store writes it there.
        {"link to nothing in a folder that is there", [](const QString &p) { plantLink(p + ".gone", p); },
         FileReadResult::Status::missing, ""},
        // A synced folder not mounted yet: no file can be made there, and the link is not to be written over.
        {"link into a folder that is not there",
         [](const QString &p) { plantLink(test::testHome() + QStringLiteral("/unmounted/settings.json"), p); },
         FileReadResult::Status::unreadable, "No such file"},
        {"link to a file inside a file",
         [](const QString &p) {
             test::writeBytes(p + ".real", "{}");
             plantLink(p + ".real/settings.json", p);
         },
         FileReadResult::Status::unreadable, "Not a directory"},
        {"link in a loop", [](const QString &p) { plantLink(p, p); }, FileReadResult::Status::unreadable,
         "symbolic links"},
        {"larger than the settings limit",
         [](const QString &p) { makeSparseFile(p, file_size_limit::settings + 1); },
         FileReadResult::Status::unreadable, "is larger than 4194304 bytes"},
        {"exactly the settings limit", [](const QString &p) { makeSparseFile(p, file_size_limit::settings); },
         FileReadResult::Status::ok, ""},
    };
    int index = 0;
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathIn(QStringLiteral("case%1/").arg(index++)
                                    + (QByteArray(c.name).contains("missing folder") ? "deeper/" : "")
                                    + QStringLiteral("settings.json"));
        c.plant(path);
        const FileReadResult read = readFile(path);
        EXPECT_EQ(read.status, c.status) << read.error.toStdString();
        if (c.status == FileReadResult::Status::unreadable) {
            EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.errorWords))) << read.error.toStdString();
            EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
            EXPECT_TRUE(read.bytes.isEmpty());
            EXPECT_FALSE(read.ioError) << "what is there is no file to read";
            EXPECT_EQ(readFileBytes(path), std::nullopt);
        } else if (c.status == FileReadResult::Status::ok) {
            EXPECT_EQ(read.bytes.size(), QFileInfo(path).size());
            EXPECT_EQ(readFileBytes(path), read.bytes);
        }
    }
}

// The system refuses a read - no access, an input/output error, at the open or part way through - and the reader
// tells it apart from what is no file to read: the file may be whole, and a store leaves it as it is.
TEST(FileReading, aReadTheSystemRefusesIsToldApartFromNoFileToRead)
{
    const QString path = pathIn(QStringLiteral("refused/session_history.json"));
    test::writeBytes(path, QByteArray(2 * filePieceBytes + 10, 'x'));
    struct Case {
        const char *name;
        FileReadStep step;
        qint64 after; // the step fails once this much was read
        int error;
    };
    const Case cases[] = {
        {"no access at the open", FileReadStep::open, 0, EACCES},
        {"an input/output error at the open", FileReadStep::open, 0, EIO},
        {"an input/output error part way", FileReadStep::read, filePieceBytes, EIO},
        {"no access part way", FileReadStep::read, filePieceBytes, EACCES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedFileReadFault refused([&](FileReadStep step, const QString &target, qint64 bytesRead) {
            return target == path && step == c.step && bytesRead >= c.after ? c.error : 0;
        });
        qint64 taken = 0;
        const FileReadResult inPieces = readFileInPieces(path, file_size_limit::sessionHistory, [&](std::string_view piece) {
            taken += static_cast<qint64>(piece.size());
            return true;
        });
        EXPECT_EQ(taken, c.after) << "what came before the refusal was handed on";
        const FileReadResult whole = readFile(path, file_size_limit::sessionHistory);
        for (const FileReadResult &read : {inPieces, whole}) {
            EXPECT_EQ(read.status, FileReadResult::Status::unreadable);
            EXPECT_TRUE(read.ioError);
            EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
            EXPECT_TRUE(read.bytes.isEmpty());
        }
    }
    EXPECT_TRUE(readFile(path, file_size_limit::sessionHistory).ok()) << "the fault has gone with its scope";
}

TEST(FileReading, theLimitIsTheCallersAndCountsEveryByte)
{
    const QString path = pathIn(QStringLiteral("limited.json"));
    test::writeBytes(path, QByteArray(16, 'x'));
    EXPECT_EQ(readFile(path, 16).bytes, QByteArray(16, 'x'));
    EXPECT_EQ(readFile(path, 15).status, FileReadResult::Status::unreadable);
    EXPECT_TRUE(readFile(path, 15).error.contains(QStringLiteral("is larger than 15 bytes")));

    // A session may be larger than a settings file.
    const QString session = pathIn(QStringLiteral("sessions/large.json"));
    makeSparseFile(session, file_size_limit::settings + 1);
    EXPECT_EQ(readFile(session, file_size_limit::session).status, FileReadResult::Status::ok);
}

#ifndef _WIN32
// A FIFO opened for reading waits for a writer; read like a file it would hold the program before its window
// shows. The read runs on its own thread so that, should it wait, the test can still end it by opening the
// other side.
TEST(FileReading, fifoIsRefusedWithoutWaitingForAWriter)
{
    const QString path = pathIn(QStringLiteral("language.txt"));
    makeFolderFor(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    std::future<FileReadResult> read = std::async(std::launch::async, [path] { return readFile(path); });
    if (read.wait_for(test::waitLimit(std::chrono::seconds(60))) != std::future_status::ready) {
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        read.wait();
        FAIL() << "readFile waited for a writer";
    }
    const FileReadResult result = read.get();
    EXPECT_EQ(result.status, FileReadResult::Status::unreadable);
    EXPECT_TRUE(result.error.contains(QStringLiteral("not a regular file"))) << result.error.toStdString();
}
#endif

#ifndef _WIN32
// A writer's rename can put the file in place between readFile's first look, which finds nothing, and its second,
// which tells a link pointing nowhere from nothing at all. The file is read, not taken for an unreadable one that
// a store would move aside.
TEST(FileReading, aFileThatAppearsBetweenTheTwoLooksIsRead)
{
    const QString path = pathIn(QStringLiteral("settings.json"));
    makeFolderFor(path);
    struct Case {
        const char *name;
        std::function<void()> appear; // what the race puts at the path
        FileReadResult::Status status;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a file renamed into place", [&] { test::writeBytes(path, "{\"a\":1}"); }, FileReadResult::Status::ok,
         "{\"a\":1}"},
        {"a link to a file", [&] { plantLink(pathIn(QStringLiteral("real.json")), path); }, FileReadResult::Status::ok,
         "{\"b\":2}"},
        {"nothing", [] {}, FileReadResult::Status::missing, {}},
        {"a link to nothing", [&] { plantLink(path + ".gone", path); }, FileReadResult::Status::missing, {}},
        {"a link into a folder that is not there",
         [&] { plantLink(pathIn(QStringLiteral("unmounted/settings.json")), path); },
         FileReadResult::Status::unreadable, {}},
    };
    test::writeBytes(pathIn(QStringLiteral("real.json")), "{\"b\":2}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        bool raced = false;
        const ScopedFileReadRace race([&](const QString &racedPath) {
            EXPECT_EQ(racedPath, path);
            if (!raced)
                c.appear();
            raced = true;
        });
        const FileReadResult read = readFile(path);
        EXPECT_TRUE(raced) << "the seam was not reached";
        EXPECT_EQ(read.status, c.status) << read.error.toStdString();
        EXPECT_EQ(read.bytes, c.bytes);
    }
}
#endif
