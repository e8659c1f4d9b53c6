#include "platform/keyed_json_file.h"

#include "platform/write_chain.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace velkor;
using velkor::test::await;
using velkor::test::readBytes;
using velkor::test::writeBytes;

namespace {

using Status = KeyedJsonFile::Content::Status;

class KeyedJsonFileTest : public ::testing::Test {
protected:
    QString path = test::testHome() + "/store/entries.json";
    KeyedJsonFile file{path};

    // Files moved aside beside `path`, oldest name first.
    QStringList keptAside() const
    {
        return QDir(QFileInfo(path).path()).entryList({"entries.json.bad-*"}, QDir::AllEntries, QDir::Name);
    }
    QByteArray keptBytes(const QString &name) const { return readBytes(QFileInfo(path).path() + "/" + name); }
    QStringList folderEntries() const
    {
        return QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// {"a":[[],[],…]} holding `values` values in all.
QByteArray tinyValues(std::size_t values)
{
    QByteArray bytes = "{\"a\":[";
    for (std::size_t i = 2; i < values; ++i)
        bytes += i + 1 < values ? "[]," : "[]";
    return bytes + "]}";
}

TEST_F(KeyedJsonFileTest, readTellsMissingUnreadableAndMalformedApart)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // nothing: no file; "<folder>": a folder in its place
        Status status;
    };
    const Case cases[] = {
        {"no file", std::nullopt, Status::missing},
        {"folder in its place", QByteArray("<folder>"), Status::unreadable},
        {"not JSON", QByteArray(R"({"a":)"), Status::malformed},
        {"empty", QByteArray(""), Status::malformed},
        {"array", QByteArray("[1,2]"), Status::malformed},
        {"text", QByteArray(R"("a")"), Status::malformed},
        // Far under the size cap, but a tree of some thirty times its text.
        {"tiny values past the value limit", tinyValues(KeyedJsonFile::maxValues() + 1), Status::malformed},
        {"object", QByteArray(R"({"b":[1,2.0],"a":{"x":null}})"), Status::ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path).removeRecursively();
        QFile::remove(path);
        if (c.bytes == QByteArray("<folder>"))
            QDir().mkpath(path);
        else if (c.bytes)
            writeBytes(path, *c.bytes);

        const KeyedJsonFile::Content content = file.readNow();
        EXPECT_EQ(content.status, c.status);
        EXPECT_EQ(content.broken(), c.status == Status::unreadable || c.status == Status::malformed);
        EXPECT_EQ(content.error.isEmpty(), !content.broken());
        if (content.ok()) {
            EXPECT_EQ(toCompactJson(content.members), R"({"b":[1,2.0],"a":{"x":null}})");
            ASSERT_NE(content.member("a"), nullptr);
            EXPECT_TRUE(content.member("a")->is_object());
        } else {
            EXPECT_EQ(content.members, Json::object());
        }
        EXPECT_EQ(content.member("zzz"), nullptr);
    }
}

TEST_F(KeyedJsonFileTest, settingAMemberKeepsTheOthersAndTheirOrder)
{
    writeBytes(path, R"({"b":{"deep":[1,2.5,"x"]},"a":1,"c":true})");
    ASSERT_TRUE(file.setNow("a", Json(2.0)));   // in place
    ASSERT_TRUE(file.setNow("new", Json("n"))); // last
    EXPECT_EQ(readBytes(path), R"({"b":{"deep":[1,2.5,"x"]},"a":2.0,"c":true,"new":"n"})");

    ASSERT_TRUE(file.removeNow("b"));
    ASSERT_TRUE(file.removeNow("absent")); // still writes what it read
    EXPECT_EQ(readBytes(path), R"({"a":2.0,"c":true,"new":"n"})");

    const KeyedJsonFile indented(path, KeyedJsonFile::Layout::indented);
    ASSERT_TRUE(indented.setNow("c", Json::object()));
    EXPECT_EQ(readBytes(path), "{\n  \"a\": 2.0,\n  \"c\": {},\n  \"new\": \"n\"\n}");

    EXPECT_TRUE(keptAside().isEmpty());
    EXPECT_EQ(folderEntries(), QStringList{"entries.json"}); // no temporary left behind
}

TEST_F(KeyedJsonFileTest, firstWriteCreatesTheFileAndItsFolders)
{
    const KeyedJsonFile deep(test::testHome() + "/a/b/c/entries.json");
    ASSERT_TRUE(deep.setNow("k", Json(1)));
    EXPECT_EQ(readBytes(deep.path()), R"({"k":1})");
}

TEST_F(KeyedJsonFileTest, brokenFileIsKeptAsideAndTheNewMemberLands)
{
    const std::vector<QByteArray> broken{R"({"a":)", "[1,2]", "", "<folder>"};
    for (const QByteArray &bytes : broken) {
        SCOPED_TRACE(bytes.toStdString());
        QDir(QFileInfo(path).path()).removeRecursively();
        if (bytes == "<folder>")
            QDir().mkpath(path + "/inside");
        else
            writeBytes(path, bytes);

        const WriteResult written = file.setNow("k", Json(1));
        ASSERT_TRUE(written) << written.error.toStdString();
        EXPECT_EQ(readBytes(path), R"({"k":1})");
        const QStringList kept = keptAside();
        ASSERT_EQ(kept.size(), 1);
        if (bytes == "<folder>")
            EXPECT_TRUE(QFileInfo(QFileInfo(path).path() + "/" + kept.first() + "/inside").isDir());
        else
            EXPECT_EQ(keptBytes(kept.first()), bytes);

        // The next write finds a good file and moves nothing more.
        ASSERT_TRUE(file.setNow("l", Json(2)));
        EXPECT_EQ(keptAside().size(), 1);
        EXPECT_EQ(readBytes(path), R"({"k":1,"l":2})");
    }
}

TEST_F(KeyedJsonFileTest, aChangeThatDropsADamagedPartKeepsTheFileAside)
{
    const QByteArray original = R"({"good":1,"bad":"x"})";
    writeBytes(path, original);
    const KeyedJsonFile::Change keepNumbers = [](KeyedJsonFile::Content &content) {
        Json kept = Json::object();
        for (const auto &[key, value] : content.members.items()) {
            if (value.is_number())
                kept[key] = value;
            else
                content.damaged = true;
        }
        content.members = std::move(kept);
    };
    ASSERT_TRUE(file.changeNow(keepNumbers));
    EXPECT_EQ(readBytes(path), R"({"good":1})");
    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_EQ(keptBytes(keptAside().first()), original);

    // Nothing damaged this time: nothing more is moved.
    ASSERT_TRUE(file.changeNow(keepNumbers));
    EXPECT_EQ(keptAside().size(), 1);
}

TEST_F(KeyedJsonFileTest, aChangeThatThrowsOrLeavesNoObjectWritesNothing)
{
    writeBytes(path, R"({"a":1})");
    EXPECT_THROW(file.changeNow([](KeyedJsonFile::Content &) { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    const WriteResult notAnObject = file.changeNow([](KeyedJsonFile::Content &content) { content.members = 5; });
    EXPECT_FALSE(notAnObject.ok);
    EXPECT_EQ(readBytes(path), R"({"a":1})");

    // Queued, the exception becomes the job's failure.
    WriteChain chain;
    const WriteResult queued = await(file.change(chain, [](KeyedJsonFile::Content &content) {
        content.members["b"] = 2;
        throw std::runtime_error("refused");
    }));
    EXPECT_FALSE(queued.ok);
    EXPECT_EQ(queued.error, "refused");
    EXPECT_EQ(readBytes(path), R"({"a":1})");
}

// A file the next read would refuse is moved aside at the next change, every member with it: such a change is
// refused instead, and the file keeps what it held.
TEST_F(KeyedJsonFileTest, aChangeTheReaderWouldRefuseIsRefusedAndTheFileKeepsWhatItHeld)
{
    // A zoom file of as many targets as the reader takes.
    Json full = Json::object();
    for (std::size_t i = 0; i < maxJsonObjectMembers; ++i)
        full["target-" + std::to_string(i)] = 1.5;
    const QByteArray fullBytes = toCompactJsonBytes(full);
    // With {"a":1} beside it, a member of `zeros` zeros makes a file of zeros + 3 values.
    const auto zeros = [](std::size_t count) { return Json(std::vector<int>(count, 0)); };
    // Seven bytes short of the size limit, of few values: a text of control characters, each written as six bytes
    // ("\u0001") and held as one, so that the text's bytes stay far within the value limit too.
    const std::size_t escapedBytes = KeyedJsonFile::maxBytes - 15;
    const QByteArray nearTheSizeLimit = toCompactJsonBytes(Json::object(
        {{"a", std::string(escapedBytes / 6, '\x01') + std::string(escapedBytes % 6, 'x')}}));

    struct Case {
        const char *name;
        QByteArray before;
        QString key;
        Json entry;
        bool written;
    };
    const Case cases[] = {
        {"one member too many", fullBytes, "target-new", Json(2.0), false},
        {"a member of a full file changed in place", fullBytes, "target-7", Json(2.0), true},
        {"a member too large for the file", R"({"a":1})", "b", Json(std::string(KeyedJsonFile::maxBytes, 'y')), false},
        {"a small member past the size limit", nearTheSizeLimit, "b", Json("yyyyyy"), false},
        {"a small member up to the size limit", nearTheSizeLimit, "b", Json(""), true},
        {"a member past the value limit", R"({"a":1})", "b", zeros(KeyedJsonFile::maxValues() - 2), false},
        {"a member up to the value limit", R"({"a":1})", "b", zeros(KeyedJsonFile::maxValues() - 3), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.before);
        const WriteResult result = file.setNow(c.key, c.entry);
        EXPECT_EQ(result.ok, c.written) << result.error.toStdString();
        const KeyedJsonFile::Content after = file.readNow();
        ASSERT_TRUE(after.ok()) << "the reader takes what was left: " << after.error.toStdString();
        if (c.written) {
            ASSERT_NE(after.member(c.key), nullptr);
            EXPECT_EQ(*after.member(c.key), c.entry);
        } else {
            EXPECT_TRUE(result.error.contains(QStringLiteral("its reader takes"))) << result.error.toStdString();
            EXPECT_EQ(readBytes(path), c.before);
        }
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_EQ(folderEntries(), QStringList{"entries.json"});
    }
}

// A writer renaming the file into place while the change looks for it: the change reads that file, and neither
// takes it for an unreadable one nor moves it aside.
TEST_F(KeyedJsonFileTest, aFileThatAppearsWhileTheChangeLooksForItIsReadAndKept)
{
    QDir().mkpath(QFileInfo(path).path());
    bool raced = false;
    const ScopedFileReadRace race([&](const QString &racedPath) {
        if (racedPath == path && !raced)
            writeBytes(path, R"({"other":1})");
        raced = true;
    });
    ASSERT_TRUE(file.setNow("k", Json(2)));
    EXPECT_TRUE(raced);
    EXPECT_EQ(readBytes(path), R"({"other":1,"k":2})");
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(KeyedJsonFileTest, failedWriteKeepsTheFileAndTheNextChangeStillApplies)
{
    ASSERT_TRUE(file.setNow("a", Json(1)));
    WriteChain chain;
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(file.set(chain, "a", Json(2))).ok);
    }
    EXPECT_EQ(readBytes(path), R"({"a":1})");
    ASSERT_TRUE(await(file.set(chain, "b", Json(3))).ok);
    EXPECT_EQ(readBytes(path), R"({"a":1,"b":3})");
    EXPECT_EQ(folderEntries(), QStringList{"entries.json"});
}

TEST_F(KeyedJsonFileTest, changesQueuedTogetherAllLandInOrderAndAReadWaitsForThem)
{
    WriteChain chain;
    std::vector<std::shared_ptr<bool>> started;
    for (int i = 0; i < 20; ++i)
        started.push_back(test::start(file.set(chain, QString("k%1").arg(i), Json(i))));
    started.push_back(test::start(file.remove(chain, "k3")));
    started.push_back(test::start(file.set(chain, "k5", Json("last"))));
    started.push_back(test::start(file.set(chain, "k3", Json("back"))));

    // Asked before any of them has run; answered with what all of them left.
    const KeyedJsonFile::Content content = await(file.read(chain));
    ASSERT_TRUE(content.ok());
    std::string expected = "{";
    for (int i = 0; i < 20; ++i) {
        if (i == 3)
            continue;
        expected += "\"k" + std::to_string(i) + "\":" + (i == 5 ? std::string("\"last\"") : std::to_string(i)) + ",";
    }
    expected += "\"k3\":\"back\"}";
    EXPECT_EQ(toCompactJson(content.members), expected);
    EXPECT_EQ(readBytes(path).toStdString(), expected);
    for (const auto &done : started)
        EXPECT_TRUE(*done);
}

TEST_F(KeyedJsonFileTest, readingRemovesTheTemporariesOfAKilledWriter)
{
    writeBytes(path, R"({"a":1})");
    // An older version's fixed name and a process that is gone, each killed before its rename.
    writeBytes(path + ".tmp", R"({"a":)");
    writeBytes(path + ".2147483646-abc-7.tmp", R"({"a":2})");
    writeBytes(QFileInfo(path).path() + "/other.json.tmp", "not ours");

    WriteChain chain;
    const KeyedJsonFile::Content content = await(file.read(chain));
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(toCompactJson(content.members), R"({"a":1})");
    EXPECT_EQ(folderEntries(), (QStringList{"entries.json", "other.json.tmp"}));
}

} // namespace
