/*
 * Checks which folder each kind of file goes to under different settings of four environment
 * variables. The table pairs settings with the five expected folders, and the fixture moves each
 * test into a temporary current folder, so that paths falling back to it can be told apart.
 * Environment variables belong to the whole process, so each fixture test sets all four before it
 * asks for a folder.
 */
#include "platform/storage_paths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// nullptr = the variable is not set at all; "" = set to an empty value.
struct Variables {
    const char *home;
    const char *userProfile;
    const char *appData;
    const char *localAppData;
};

struct Folders {
    // The first non-empty of APPDATA, USERPROFILE and HOME, then the current folder.
    const char *language;
    // The same chain with LOCALAPPDATA in the place of APPDATA.
    const char *calibration;
    // HOME decides as soon as it is set: an empty one leads to the current folder, and USERPROFILE
    // counts only when HOME is not set at all.
    const char *laserTuning;
    // Follows the same chain as the laser tuning, but where that ends at the current folder this
    // is the bare folder, without Documents/Velkor.
    const char *homeDocuments;
    // Here an empty HOME counts as unset and USERPROFILE is tried next. Documents/Velkor is added
    // even below the current folder.
    const char *sceneDocuments;
};

struct ChainCase {
    const char *name;
    Variables variables;
    Folders expected; // "@" stands for the current folder
};

// Unset and empty must stay different, because some chains tell them apart: with USERPROFILE at
// /u, an unset HOME puts the laser tuning in /u/.velkor, an empty one in the current folder.
void setVariable(const char *name, const char *value)
{
    if (value)
        qputenv(name, QByteArray(value));
    else
        qunsetenv(name);
}

class StoragePathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousFolder = QDir::currentPath();
        ASSERT_TRUE(m_current.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_current.path()));
    }
    // Leaves the temporary folder before m_current is destroyed and removes it, so the process
    // does not stand in a deleted folder.
    void TearDown() override { QDir::setCurrent(m_previousFolder); }

    void apply(const Variables &v)
    {
        setVariable("HOME", v.home);
        setVariable("USERPROFILE", v.userProfile);
        setVariable("APPDATA", v.appData);
        setVariable("LOCALAPPDATA", v.localAppData);
    }

    QString expand(const char *expected) const
    {
        QString text = QString::fromUtf8(expected);
        // Asks for the current path instead of using m_current's, because the system may spell the
        // same folder differently, for example with symbolic links resolved.
        text.replace(QLatin1Char('@'), QDir::currentPath());
        return text;
    }

private:
    QTemporaryDir m_current;
    QString m_previousFolder;
};

// Off Windows (where these tests run) a chain that would end at the current folder tries HOME first.
const ChainCase chainCases[] = {
    {"every variable set",
     {"/h", "/u", "/a", "/l"},
     {"/a/.velkor", "/l/.velkor", "/h/.velkor", "/h/Documents/Velkor", "/h/Documents/Velkor"}},
    {"only HOME, as on Linux",
     {"/h", nullptr, nullptr, nullptr},
     {"/h/.velkor", "/h/.velkor", "/h/.velkor", "/h/Documents/Velkor", "/h/Documents/Velkor"}},
    {"only USERPROFILE",
     {nullptr, "/u", nullptr, nullptr},
     {"/u/.velkor", "/u/.velkor", "/u/.velkor", "/u/Documents/Velkor", "/u/Documents/Velkor"}},
    {"nothing set",
     {nullptr, nullptr, nullptr, nullptr},
     {"@/.velkor", "@/.velkor", "@/.velkor", "@", "@/Documents/Velkor"}},
    {"empty HOME: laser files and home screen files use the current folder, scenes use USERPROFILE",
     {"", "/u", "/a", "/l"},
     {"/a/.velkor", "/l/.velkor", "@/.velkor", "@", "/u/Documents/Velkor"}},
    {"empty HOME and no USERPROFILE",
     {"", nullptr, nullptr, nullptr},
     {"@/.velkor", "@/.velkor", "@/.velkor", "@", "@/Documents/Velkor"}},
    {"empty APPDATA and LOCALAPPDATA count as unset",
     {"/h", "/u", "", ""},
     {"/u/.velkor", "/u/.velkor", "/h/.velkor", "/h/Documents/Velkor", "/h/Documents/Velkor"}},
    {"empty Windows variables fall through to HOME",
     {"/h", "", "", ""},
     {"/h/.velkor", "/h/.velkor", "/h/.velkor", "/h/Documents/Velkor", "/h/Documents/Velkor"}},
    {"no HOME and an empty USERPROFILE",
     {nullptr, "", "/a", nullptr},
     {"/a/.velkor", "@/.velkor", "@/.velkor", "@", "@/Documents/Velkor"}},
    {"every variable empty",
     {"", "", "", ""},
     {"@/.velkor", "@/.velkor", "@/.velkor", "@", "@/Documents/Velkor"}},
    {"trailing separators are not doubled",
     {"/h/", "/u/", "/a/", "C:\\Users\\l\\"},
     {"/a/.velkor", "C:\\Users\\l\\.velkor", "/h/.velkor", "/h/Documents/Velkor", "/h/Documents/Velkor"}},
    {"Polish letters pass through",
     {"/home/łucja", nullptr, nullptr, nullptr},
     {"/home/łucja/.velkor", "/home/łucja/.velkor", "/home/łucja/.velkor", "/home/łucja/Documents/Velkor",
      "/home/łucja/Documents/Velkor"}},
};

} // namespace

TEST_F(StoragePathsTest, folderChainsFollowTheirVariables)
{
    for (const ChainCase &c : chainCases) {
        SCOPED_TRACE(c.name);
        // Sets or unsets all four variables, so nothing carries over from the row before.
        apply(c.variables);
        EXPECT_EQ(StoragePaths::languageFolder(), expand(c.expected.language));
        EXPECT_EQ(StoragePaths::calibrationFolder(), expand(c.expected.calibration));
        EXPECT_EQ(StoragePaths::laserTuningFolder(), expand(c.expected.laserTuning));
        EXPECT_EQ(StoragePaths::homeDocumentsFolder(), expand(c.expected.homeDocuments));
        EXPECT_EQ(StoragePaths::sceneDocumentsFolder(), expand(c.expected.sceneDocuments));
    }
}

TEST_F(StoragePathsTest, variablesAreReadAtEveryCall)
{
    apply({"/first", nullptr, nullptr, nullptr});
    EXPECT_EQ(StoragePaths::sceneDocumentsFolder(), "/first/Documents/Velkor");
    // A folder remembered from the first call would still start with /first.
    apply({"/second", nullptr, nullptr, nullptr});
    EXPECT_EQ(StoragePaths::sceneDocumentsFolder(), "/second/Documents/Velkor");
}

TEST_F(StoragePathsTest, noChainEndsAtTheRootFromAnEmptyVariable)
{
    apply({"", "", "", ""});
    for (const QString &folder :
         {StoragePaths::languageFolder(), StoragePaths::calibrationFolder(), StoragePaths::laserTuningFolder(),
          StoragePaths::homeDocumentsFolder(), StoragePaths::sceneDocumentsFolder()}) {
        SCOPED_TRACE(folder.toStdString());
        // Joining an empty value straight to the rest would give a path such as /.velkor at the
        // root, which fails this check.
        EXPECT_TRUE(folder.startsWith(QDir::currentPath()));
    }
}

TEST(StoragePaths, joinUsesOneForwardSlash)
{
    EXPECT_EQ(StoragePaths::join("/a/b", "c.json"), "/a/b/c.json");
    EXPECT_EQ(StoragePaths::join("/a/b/", "c.json"), "/a/b/c.json");
    // The root already ends in a slash, so none is added.
    EXPECT_EQ(StoragePaths::join("/", "c.json"), "/c.json");
    // An empty folder gives a relative name; a slash here would turn it into a path at the root.
    EXPECT_EQ(StoragePaths::join("", "c.json"), "c.json");
    EXPECT_EQ(StoragePaths::join(StoragePaths::join("/d", "drill_sessions"), "1_a.json"), "/d/drill_sessions/1_a.json");
}
