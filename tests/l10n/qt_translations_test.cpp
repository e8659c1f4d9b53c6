#include "l10n/qt_translations.h"

#include "language_test_support.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class QtTranslationsTest : public test::LanguageTest {
protected:
    static QString lookIn() { return QCoreApplication::translate("QFileDialog", "Look in:"); }
    // The texts of Qt's own file dialog, drawn by Qt (not the desktop's), as the user reads them.
    static QStringList fileDialogTexts()
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts.append(label->text());
        for (const QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
            for (const QPushButton *button : box->findChildren<QPushButton *>())
                texts.append(button->text());
        return texts;
    }
};

// Qt's own dialogs speak the chosen language and follow a change of it both ways.
TEST_F(QtTranslationsTest, qtsOwnTextsFollowTheChosenLanguage)
{
    QtTranslations::follow();
    QtTranslations::follow(); // a second call adds nothing
    ASSERT_TRUE(QtTranslations::polishInstalled())
        << "Qt's Polish catalogues in " << QtTranslations::folder().toStdString();
    EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
    const QStringList polish = fileDialogTexts();
    EXPECT_FALSE(polish.contains(QStringLiteral("Look in:"))) << polish.join(" | ").toStdString();
    EXPECT_FALSE(polish.contains(QStringLiteral("&Save")) || polish.contains(QStringLiteral("Cancel")))
        << polish.join(" | ").toStdString();

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_FALSE(QtTranslations::polishInstalled());
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
    EXPECT_TRUE(fileDialogTexts().contains(QStringLiteral("Look in:")));

    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_TRUE(QtTranslations::polishInstalled());
    EXPECT_EQ(fileDialogTexts(), polish);
}

} // namespace
} // namespace velkor
