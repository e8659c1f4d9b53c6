/*
 * Checks how the interface language is chosen, stored and read back, using files under the test
 * home folder. A choice switches the shared selected locale at once and queues a write of a bare
 * "en" or "pl", so a test that looks at the file first waits for the write chain to go idle.
 * Loading runs the other way: the stored code sets the selected locale, and the system locale
 * decides when the file gives no usable code. The selected locale and the system locale override
 * are shared by the whole process, and the base fixture resets both after each test.
 */
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "language_test_support.h"
#include "platform/atomic_file.h"
#include "platform/write_chain.h"
#include "qstring_print.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

class AppLanguageTest : public test::LanguageTest {
protected:
    QString languageFile() const { return test::testHome() + QStringLiteral("/.velkor/language.txt"); }

    // Writes straight to disk, past the store and its write chain, so call it only while no write
    // is pending. The file closes on return, which puts the bytes on disk before the next load. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    void writeLanguageFile(const QByteArray &bytes)
    {
        QDir().mkpath(test::testHome() + QStringLiteral("/.velkor"));
        QFile file(languageFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The "<missing>" marker keeps a file that cannot be opened apart from one that is empty.
    QByteArray languageFileBytes() const
    {
        QFile file(languageFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool temporaryFileLeft() const { return QFile::exists(languageFile() + QStringLiteral(".tmp")); }

    // Each poll asks a new LanguageStore, so this relies on the chain being shared between store
    // objects rather than owned by one.
    void waitForWrites() { ASSERT_TRUE(test::waitFor([] { return LanguageStore().writeChain().isIdle(); })); }
};

TEST_F(AppLanguageTest, loadReadsTheStoredCodeElseTheSystemDefault)
{
    // Two expected languages per row tell a stored code from the fallback: "pl" gives Polish on
    // both systems, while "de" gives Polish on one and English on the other.
    struct Case {
        const char *name;
        std::optional<QByteArray> content; // nullopt: no file
        QLocale::Language onPolishSystem;
        QLocale::Language onGermanSystem;
    };
    // Blanks and line ends around a code are ignored, but letter case counts, so "PL" falls back.
    // The bytes that are not UTF-8 need the explicit length 6, since they hold zero bytes, and the
    // split literal keeps the "e" from being read as part of the hex escape.
    const Case cases[] = {
        {"en", QByteArray("en"), QLocale::English, QLocale::English},
        {"pl", QByteArray("pl"), QLocale::Polish, QLocale::Polish},
        {"en with line feed", QByteArray("en\n"), QLocale::English, QLocale::English},
        {"pl in blanks", QByteArray(" pl "), QLocale::Polish, QLocale::Polish},
        {"pl with CRLF", QByteArray("pl\r\n"), QLocale::Polish, QLocale::Polish},
        {"upper case", QByteArray("PL"), QLocale::Polish, QLocale::English},
        {"other language", QByteArray("de"), QLocale::Polish, QLocale::English},
        {"empty", QByteArray(""), QLocale::Polish, QLocale::English},
        {"region code", QByteArray("en_US"), QLocale::Polish, QLocale::English},
        {"not UTF-8", QByteArray("\xff\xfe" "e\0n\0", 6), QLocale::Polish, QLocale::English},
        {"no file", std::nullopt, QLocale::Polish, QLocale::English},
    };
    for (const Case &c : cases) {
        // Without this the "no file" row would read the bytes left by the row before it.
        QFile::remove(languageFile());
        if (c.content)
            writeLanguageFile(*c.content);
        AppLanguage::setSystemLocaleForTesting(QLocale(QLocale::Polish, QLocale::Poland));
        AppLanguage::applyStoredChoice();
        EXPECT_EQ(AppLanguage::selected().value().language(), c.onPolishSystem) << c.name << " on a Polish system";
        // The file stays as it was; only the system locale changes between the two loads.
        AppLanguage::setSystemLocaleForTesting(QLocale(QLocale::German, QLocale::Germany));
        AppLanguage::applyStoredChoice();
        EXPECT_EQ(AppLanguage::selected().value().language(), c.onGermanSystem) << c.name << " on a German system";
    }
}

TEST_F(AppLanguageTest, unreadableFileGivesTheSystemDefault)
{
    // A folder where the file should be cannot be read as a file.
    QDir().mkpath(languageFile());
    AppLanguage::setSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    // Starts from Polish so that English afterwards can only come from the load, not from a value
    // left in place.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    AppLanguage::applyStoredChoice();
    EXPECT_TRUE(AppLanguage::selected().isEnglish());
}

TEST_F(AppLanguageTest, initialLocaleFollowsTheSystemLanguageOnly)
{
    const std::pair<QLocale, QLocale::Language> cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), QLocale::Polish},
        {QLocale(QLocale::Polish, QLocale::Germany), QLocale::Polish},
        {QLocale(QLocale::German, QLocale::Germany), QLocale::English},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::English},
        {QLocale::c(), QLocale::English},
    };
    for (const auto &[system, expected] : cases) {
        AppLanguage::setSystemLocaleForTesting(system);
        // The expected locale is built from the language alone, so a British system must give the
        // plain English locale and not one that keeps the territory.
        EXPECT_EQ(AppLanguage::initialLocale(), QLocale(expected)) << system.name().toStdString();
    }
}

TEST_F(AppLanguageTest, fileFollowsTheEnvironmentChain)
{
    const QString appData = test::testHome() + QStringLiteral("/appdata");
    const QString profile = test::testHome() + QStringLiteral("/profile");
    qputenv("APPDATA", appData.toUtf8());
    qputenv("USERPROFILE", profile.toUtf8());
    // Both variables are set here, so this shows that APPDATA wins over USERPROFILE.
    EXPECT_EQ(LanguageStore::defaultFile(), appData + QStringLiteral("/.velkor/language.txt"));
    qunsetenv("APPDATA");
    EXPECT_EQ(LanguageStore::defaultFile(), profile + QStringLiteral("/.velkor/language.txt"));

    // The file is looked up afresh on every use: a choice lands where the variables point now.
    AppLanguage::choose(QLocale(QLocale::English));
    waitForWrites();
    // Opened by its own path, because languageFile() still points into the test home while the
    // store now follows USERPROFILE.
    QFile file(profile + QStringLiteral("/.velkor/language.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("en"));

    // Without any of the variables the file lives under the current folder.
    qunsetenv("USERPROFILE");
    qunsetenv("HOME");
    EXPECT_EQ(LanguageStore::defaultFile(), QDir::currentPath() + QStringLiteral("/.velkor/language.txt"));
}

TEST_F(AppLanguageTest, chooseSwitchesAtOnceAndWritesTheBareCode)
{
    // The spy must exist before the first choice, or that change would go uncounted.
    QSignalSpy changes(&AppLanguage::selected(), &LanguageNotifier::changed);
    AppLanguage::choose(QLocale(QLocale::English, QLocale::UnitedStates));
    // Switched before the write has even started.
    EXPECT_TRUE(AppLanguage::selected().isEnglish());
    EXPECT_EQ(AppLocalizations::of().localeName(), QStringLiteral("en"));
    EXPECT_EQ(changes.count(), 1);
    waitForWrites();
    EXPECT_EQ(languageFileBytes(), QByteArray("en"));
    EXPECT_FALSE(temporaryFileLeft());

    // Choosing the current language again rewrites the file without telling anyone.
    writeLanguageFile("garbage");
    // The file was spoilt first because it already held "en", so an unchanged file would prove
    // nothing. Moving from American to British English does not count as a change.
    AppLanguage::choose(QLocale(QLocale::English, QLocale::UnitedKingdom));
    waitForWrites();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(languageFileBytes(), QByteArray("en"));

    // Any language other than Polish is stored as English.
    AppLanguage::choose(QLocale(QLocale::Polish));
    AppLanguage::choose(QLocale(QLocale::French));
    waitForWrites();
    EXPECT_EQ(languageFileBytes(), QByteArray("en"));
    // One change for the first English choice, one for Polish and one for French, which moves away
    // from Polish.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(AppLanguageTest, quickSuccessiveChoicesLeaveTheLastOne)
{
    for (int i = 0; i < 5; ++i) {
        AppLanguage::choose(QLocale(QLocale::English));
        AppLanguage::choose(QLocale(QLocale::Polish));
    }
    AppLanguage::choose(QLocale(QLocale::English));
    AppLanguage::choose(QLocale(QLocale::Polish));
    waitForWrites();
    // Twelve choices were queued, the last of them Polish; writes landing out of order could leave
    // "en" here.
    EXPECT_EQ(languageFileBytes(), QByteArray("pl"));
    EXPECT_FALSE(temporaryFileLeft());

    // And the next start reads that choice back.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // The line above moves only the selected locale and not the file, so Polish has to come back
    // through the load.
    AppLanguage::applyStoredChoice();
    EXPECT_TRUE(AppLanguage::selected().isPolish());
}

TEST_F(AppLanguageTest, failedWriteKeepsTheOldFileAndTheNewLanguage)
{
    writeLanguageFile("pl");
    // Stays empty until the callback runs, which tells a write that never reported from one that
    // reported failure.
    std::optional<WriteResult> outcome;
    for (const AtomicWriteStep step :
         {AtomicWriteStep::createFolders, AtomicWriteStep::openTemporary, AtomicWriteStep::write,
          AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        // The fault lasts until the end of this round, so the wait for the write has to happen
        // inside the loop body.
        ScopedAtomicWriteFault fault(step);
        outcome.reset();
        AppLanguage::choose(QLocale(QLocale::English), [&outcome](const WriteResult &result) { outcome = result; });
        waitForWrites();
        ASSERT_TRUE(outcome.has_value()) << static_cast<int>(step);
        EXPECT_FALSE(outcome->ok) << static_cast<int>(step);
        // A failed write does not roll back the switch: the session goes on in English while the
        // file still says "pl".
        EXPECT_TRUE(AppLanguage::selected().isEnglish());
        EXPECT_EQ(languageFileBytes(), QByteArray("pl")) << static_cast<int>(step);
        EXPECT_FALSE(temporaryFileLeft()) << static_cast<int>(step);
        // Back to Polish, so that the English check in the next round sees a real switch.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }
    // The write after a failed one still happens.
    outcome.reset();
    AppLanguage::choose(QLocale(QLocale::English), [&outcome](const WriteResult &result) { outcome = result; });
    waitForWrites();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(languageFileBytes(), QByteArray("en"));
}

TEST_F(AppLanguageTest, storeLoadGivesTheChoiceSavedBeforeItElseTheSystemDefault)
{
    // On a German system the default is English, so the Polish answer further down cannot be
    // mistaken for the fallback.
    AppLanguage::setSystemLocaleForTesting(QLocale(QLocale::German, QLocale::Germany));
    const LanguageStore store;
    EXPECT_EQ(test::await(store.load()), QLocale(QLocale::English)) << "no file";

    // The save is started but not awaited. The load asked after it must still queue behind it and
    // answer Polish, and by then the save has to be finished.
    auto saved = test::start(store.save(QLocale(QLocale::Polish, QLocale::Poland)));
    EXPECT_EQ(test::await(store.load()), QLocale(QLocale::Polish)) << "the save asked before it has landed";
    EXPECT_TRUE(*saved);
    EXPECT_EQ(languageFileBytes(), QByteArray("pl"));

    writeLanguageFile("de");
    AppLanguage::setSystemLocaleForTesting(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(test::await(store.load()), QLocale(QLocale::Polish)) << "another code gives the system default";
}

} // namespace
