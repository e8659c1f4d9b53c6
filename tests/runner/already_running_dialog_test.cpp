// The message of a second copy of the program, in both languages, and that its one button closes it.
#include "runner/already_running_dialog.h"

#include "l10n/app_language.h"
#include "support/widget_probe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

class AlreadyRunningDialogTest : public ::testing::Test {
protected:
    ~AlreadyRunningDialogTest() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
};

// The texts the dialog shows, read from its labels.
QStringList shownTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

TEST_F(AlreadyRunningDialogTest, saysThatACopyIsRunningOrStillSavingInTheSelectedLanguageAndClosesWithItsButton)
{
    using Running = AlreadyRunningDialog::Running;
    struct Case {
        QLocale::Language language;
        Running running;
        const char *expected;
        const char *screenshot;
    };
    const Case cases[] = {
        {QLocale::Polish, Running::yes, "Velkor jest już uruchomiony.", "already_running_pl"},
        {QLocale::English, Running::yes, "Velkor is already running.", "already_running_en"},
        // The first copy's window has gone and it still saves: the second says so rather than that it runs.
        {QLocale::Polish, Running::stillSaving,
         "Velkor kończy zapisywanie wyników. Uruchom go ponownie, gdy skończy.", "already_running_saving_pl"},
        {QLocale::English, Running::stillSaving,
         "Velkor is finishing saving its results. Start it again once it is done.", "already_running_saving_en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screenshot);
        AppLanguage::selected().setValue(QLocale(c.language));
        AlreadyRunningDialog dialog(c.running);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(shownTexts(dialog), QStringList{QString::fromUtf8(c.expected)});
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velkor"));
        test::saveScreenshot(test::renderWidget(dialog), QString::fromLatin1(c.screenshot));

        const QList<QAbstractButton *> buttons = dialog.buttons();
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.clickedButton(), buttons.first());
    }
}

} // namespace
