// The marks file: what its reader takes from it, and the sorted compact form it is written in.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "stages/review_marks_file.h"

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

TEST(ReviewMarksFile, readerTakesTheStringsOfAnArrayAndNothingElse)
{
    using Status = ReviewMarksFile::Reading::Status;
    struct Case {
        const char *name;
        std::optional<QByteArray> file; // none: no file
        Status status;
        QSet<QString> marks;
        // True when the array was usable but held elements that are not strings. A refused file
        // reports false, since its status already says that nothing was taken from it.
        bool skipped;
    };
    // The cases share one path and nothing removes the file between them, so the case without a
    // file has to stay first.
    const Case cases[] = {
        {"no file", std::nullopt, Status::missing, {}, false},
        {"a number and one favourite", R"([7, "saved:IPSC Short"])", Status::ok, {"saved:IPSC Short"}, true},
        {"other values are skipped", R"(["builtin:-3", null, {"a": 1}, ["saved:x"], true])", Status::ok,
         {"builtin:-3"}, true},
        {"an empty array", "[]", Status::ok, {}, false},
        {"an object", R"({"saved:IPSC Short": true})", Status::unusable, {}, false},
        {"not JSON", "[\"saved:", Status::unusable, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ReviewMarksFile::localPath();
        if (c.file)
            test::writeBytes(path, *c.file);
        const ReviewMarksFile::Reading reading = ReviewMarksFile::read(path);
        EXPECT_EQ(reading.status, c.status);
        EXPECT_EQ(reading.marks, c.marks);
        EXPECT_EQ(reading.skippedElements, c.skipped);
    }
}

// The file holds no more marks than its writer writes; a longer list is refused as it is read, not built whole.
TEST(ReviewMarksFile, aListOfMoreMarksThanItsWriterWritesIsRefusedAsItIsRead)
{
    const QString path = ReviewMarksFile::localPath();
    // Builds an array of empty arrays: listOf(2) repeats "[]," twice, drops the last comma and
    // closes to "[[],[]]". The count must be at least 1, or chop would take the opening bracket
    // instead of a comma.
    const auto listOf = [](std::size_t count) {
        QByteArray text = "[" + QByteArray("[],").repeated(int(count));
        text.chop(1);
        return text + "]";
    };
    // The limit itself is still accepted. It counts elements, not marks: this list holds no string
    // at all and yet fills it.
    test::writeBytes(path, listOf(ReviewMarksFile::maxMarks()));
    const ReviewMarksFile::Reading held = ReviewMarksFile::read(path);
    EXPECT_EQ(held.status, ReviewMarksFile::Reading::Status::ok);
    EXPECT_TRUE(held.skippedElements);

    test::writeBytes(path, listOf(ReviewMarksFile::maxMarks() + 1));
    const ReviewMarksFile::Reading refused = ReviewMarksFile::read(path);
    EXPECT_EQ(refused.status, ReviewMarksFile::Reading::Status::unusable);
    EXPECT_FALSE(refused.skippedElements);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("more than %1 elements").arg(ReviewMarksFile::maxMarks())))
        << refused.error.toStdString();
}

TEST(ReviewMarksFile, keysAreWrittenSortedByCodeUnitAndReadBack)
{
    // Code unit order is not number order: "builtin:-12" comes before "builtin:-3" because '1'
    // sorts before '3'. Capital Z precedes small a, and Ł, outside ASCII, comes last. A QSet has
    // no order of its own, so without the sort the bytes could differ from one write to the next.
    const QSet<QString> marks{"saved:Łuk", "saved:alfa", "builtin:-12", "saved:Zeta", "builtin:-3"};
    const QByteArray bytes = ReviewMarksFile::encode(marks);
    EXPECT_EQ(bytes, R"(["builtin:-12","builtin:-3","saved:Zeta","saved:alfa","saved:Łuk"])");
    test::writeBytes(ReviewMarksFile::localPath(), bytes);
    EXPECT_EQ(ReviewMarksFile::read(ReviewMarksFile::localPath()).marks, marks);
}

TEST(ReviewMarksFile, favouritesAreTheStagesWhoseSavedKeyIsMarked)
{
    QList<StageConfiguration> stages = builtInStages();
    // Only the first key takes effect. The second differs in case from the stage name, and a
    // "builtin:" key sets no favourite here.
    ReviewMarksFile::markFavourites(stages, {"saved:Steel Drill", "saved:ipsc short", "builtin:-1"});
    QStringList favourite;
    for (const StageConfiguration &stage : stages) {
        if (stage.favorite)
            favourite.append(stage.name);
    }
    // Names are matched exactly: the built-in "IPSC Short" loses its built-in flag to a key in other case.
    EXPECT_EQ(favourite, QStringList{"Steel Drill"});
}

} // namespace
} // namespace velkor
