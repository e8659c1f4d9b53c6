// A store file linked elsewhere (into a synced folder, say) stays linked whatever the link leads to. A link to
// nothing in a folder that is there is a file not made yet: the load finds no file and the save makes it where the
// link leads. A link that leads where no file can be made - into a folder not mounted yet, round in a loop, to a
// folder or a FIFO - fails every save and is left as it is, so that nothing is written where the user did not
// mean it to go; once its folder is there, the next save lands. Nothing is set aside on the way.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "stages/review_marks_store.h"
#include "stages/stage_library_store.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>

namespace velkor {
namespace {

QString linkedStoresFolder()
{
    return StoragePaths::homeDocumentsFolder();
}

QString syncedStoresFolder()
{
    return test::testHome() + QStringLiteral("/synced");
}

QString unmountedStoresFolder()
{
    return test::testHome() + QStringLiteral("/unmounted");
}

QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// One store over its own file: a load, then saves whose file holds `marker`.
class LinkedStore {
public:
    virtual ~LinkedStore() = default;
    // Whether the load found something there it could not read.
    virtual bool loadFindsItUnreadable() = 0;
    virtual WriteResult save() = 0;
    static constexpr const char *marker = "Zapisana";
};

class LinkedStageLibrary final : public LinkedStore {
public:
    explicit LinkedStageLibrary(const QString &path) : m_store(path, [] { return test::builtInBase(); }) {}
    bool loadFindsItUnreadable() override { return test::await(m_store.load()).damaged; }
    WriteResult save() override
    {
        StageLibraryLists lists{builtInBackgrounds(), builtInTargetTypes(), builtInStages()};
        lists.stages.append(StageConfiguration::fromJson(test::storedStage(QString::fromLatin1(marker))));
        return test::await(m_store.save(std::move(lists)));
    }

private:
    StageLibraryStore m_store;
};

class LinkedReviewMarks final : public LinkedStore {
public:
    explicit LinkedReviewMarks(const QString &path) : m_store(path) {}
    bool loadFindsItUnreadable() override
    {
        return test::await(m_store.load()).status == ReviewMarksFile::Reading::Status::unusable;
    }
    WriteResult save() override
    {
        QSet<QString> marks = m_store.expectedMarks();
        marks.insert(ReviewMarksFile::favouriteKey(QString::fromLatin1(marker)));
        return test::await(m_store.save(std::move(marks)));
    }

private:
    ReviewMarksStore m_store;
};

struct StoreKind {
    const char *name;
    QString fileName;
    std::function<std::unique_ptr<LinkedStore>(const QString &path)> open;
};

struct LinkKind {
    const char *name;
    // Links `link` somewhere; gives where the save's file should land, or nothing when no save may land.
    std::function<QString(const QString &link, const QString &fileName)> plant;
    // The folder the link leads into is mounted after the first saves.
    bool mountedLater = false;
};

void linkTo(const QString &target, const QString &link)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

} // namespace

TEST(StoreFileLinks, aLinkedStoreFileStaysLinkedAndIsWrittenOnlyWhereAFileCanBe)
{
    const StoreKind stores[] = {
        {"the stage library", QString::fromLatin1(StageLibraryFile::fileName),
         [](const QString &path) { return std::make_unique<LinkedStageLibrary>(path); }},
        {"the review marks", QFileInfo(ReviewMarksFile::localPath()).fileName(),
         [](const QString &path) { return std::make_unique<LinkedReviewMarks>(path); }},
    };
    const LinkKind links[] = {
        {"a link to a file not made yet",
         [](const QString &link, const QString &fileName) {
             const QString target = syncedStoresFolder() + u'/' + fileName;
             linkTo(target, link);
             return target;
         }},
        {"a link into a folder not mounted yet",
         [](const QString &link, const QString &fileName) {
             linkTo(unmountedStoresFolder() + u'/' + fileName, link);
             return QString();
         },
         true},
        {"a link to itself",
         [](const QString &link, const QString &) {
             linkTo(link, link);
             return QString();
         }},
        {"a loop of two links",
         [](const QString &link, const QString &) {
             const QString other = syncedStoresFolder() + QStringLiteral("/other.json");
             linkTo(other, link);
             linkTo(link, other);
             return QString();
         }},
        {"a link to a folder",
         [](const QString &link, const QString &) {
             linkTo(syncedStoresFolder(), link);
             return QString();
         }},
        {"a link to a FIFO",
         [](const QString &link, const QString &) {
             const QString pipe = syncedStoresFolder() + QStringLiteral("/pipe");
             EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
             linkTo(pipe, link);
             return QString();
         }},
    };
    for (const StoreKind &store : stores) {
        for (const LinkKind &kind : links) {
            SCOPED_TRACE(std::string(store.name) + ", " + kind.name);
            for (const QString &folder : {linkedStoresFolder(), syncedStoresFolder(), unmountedStoresFolder()})
                QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(syncedStoresFolder()));
            const QString path = StoragePaths::join(linkedStoresFolder(), store.fileName);
            const QString landsAt = kind.plant(path, store.fileName);
            const QString linkedTo = QFileInfo(path).symLinkTarget();
            const QStringList syncedBefore = entriesIn(syncedStoresFolder());

            const std::unique_ptr<LinkedStore> opened = store.open(path);
            EXPECT_EQ(opened->loadFindsItUnreadable(), landsAt.isEmpty());
            const WriteResult first = opened->save();
            const WriteResult second = opened->save();
            EXPECT_EQ(bool(first), !landsAt.isEmpty()) << first.error.toStdString();
            EXPECT_EQ(bool(second), !landsAt.isEmpty()) << second.error.toStdString();
            if (landsAt.isEmpty()) {
                EXPECT_FALSE(first.error.isEmpty());
                EXPECT_EQ(entriesIn(syncedStoresFolder()), syncedBefore);
                EXPECT_FALSE(QFileInfo::exists(unmountedStoresFolder()));
            } else {
                EXPECT_TRUE(test::readBytes(landsAt).contains(LinkedStore::marker));
                EXPECT_EQ(entriesIn(syncedStoresFolder()), QStringList{store.fileName});
            }
            EXPECT_TRUE(QFileInfo(path).isSymLink()) << "a plain file took the link's place";
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), linkedTo);
            EXPECT_EQ(entriesIn(linkedStoresFolder()), QStringList{store.fileName}) << "nothing set aside";

            // The synced folder is mounted while the program runs: the next save lands there.
            if (kind.mountedLater) {
                ASSERT_TRUE(QDir().mkpath(unmountedStoresFolder()));
                const WriteResult mounted = opened->save();
                EXPECT_TRUE(mounted) << mounted.error.toStdString();
                EXPECT_EQ(entriesIn(unmountedStoresFolder()), QStringList{store.fileName});
                EXPECT_TRUE(test::readBytes(linkedTo).contains(LinkedStore::marker));
                EXPECT_TRUE(QFileInfo(path).isSymLink());
            }
        }
    }
    for (const QString &folder : {linkedStoresFolder(), syncedStoresFolder(), unmountedStoresFolder()})
        QDir(folder).removeRecursively();
}

} // namespace velkor

#endif
