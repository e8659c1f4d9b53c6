/*
 * Drives the language card in a shown window and checks that its title, its two segments and a
 * neighbouring text follow the selected locale. A click changes that shared locale, and the texts
 * update from it, which is why the card also reacts to a choice made elsewhere. The card's width
 * is checked both as a plain calculation and in a real layout.
 */
#include "l10n/app_language.h"
#include "l10n/language_settings_card.h"
#include "l10n/tr_text_view.h"
#include "language_test_support.h"
#include "qstring_print.h"
#include "support/widget_probe.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

class LanguageSettingsCardTest : public test::LanguageTest {};

TEST_F(LanguageSettingsCardTest, clickingASegmentSwitchesTheWholeWindow)
{
    // The window owns the layout, the card and the text, so they are deleted with it when the test
    // ends.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new LanguageSettingsCard(&window);
    // Stands for the rest of the window: it is given the Polish text and has to show the English
    // one after the switch.
    auto *close = new TrText(QStringLiteral("Zamknij"), &window);
    layout->addWidget(card);
    layout->addWidget(close);
    window.resize(700, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(card->title()->text(), QStringLiteral("Język"));
    EXPECT_TRUE(card->polishSegment()->isChecked());
    EXPECT_FALSE(card->englishSegment()->isChecked());
    test::saveScreenshot(test::renderWidget(window), QStringLiteral("l10n_language_card_polish"));

    QSignalSpy changes(&AppLanguage::selected(), &LanguageNotifier::changed);
    QTest::mouseClick(card->englishSegment(), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(AppLanguage::selected().isEnglish());
    EXPECT_EQ(card->title()->text(), QStringLiteral("Language"));
    EXPECT_TRUE(card->englishSegment()->isChecked());
    EXPECT_FALSE(card->polishSegment()->isChecked());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    test::saveScreenshot(test::renderWidget(window), QStringLiteral("l10n_language_card_english"));

    // Clicking the segment already chosen keeps exactly one selected and tells nobody.
    QTest::mouseClick(card->englishSegment(), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(card->englishSegment()->isChecked());
    EXPECT_FALSE(card->polishSegment()->isChecked());

    // Going back works only if each text can still find its Polish wording after showing English.
    QTest::mouseClick(card->polishSegment(), Qt::LeftButton);
    EXPECT_EQ(card->title()->text(), QStringLiteral("Język"));
    EXPECT_EQ(close->text(), QStringLiteral("Zamknij"));
}

TEST_F(LanguageSettingsCardTest, followsTheLanguageChosenElsewhere)
{
    LanguageSettingsCard card;
    AppLanguage::choose(QLocale(QLocale::English, QLocale::Canada));
    // The card is never shown and the test runs no event loop after the choice, so the title must
    // already be up to date when choose returns.
    EXPECT_EQ(card.title()->text(), QStringLiteral("Language"));
    EXPECT_TRUE(card.englishSegment()->isChecked());
}

TEST_F(LanguageSettingsCardTest, widthIsTheWindowLess144AtMost520)
{
    // 1920 is capped at 520, 664 - 144 meets the cap exactly, 600 - 144 gives 456, and 100 - 144
    // would be negative and becomes 0.
    EXPECT_EQ(LanguageSettingsCard::widthFor(1920), 520);
    EXPECT_EQ(LanguageSettingsCard::widthFor(664), 520);
    EXPECT_EQ(LanguageSettingsCard::widthFor(600), 456);
    EXPECT_EQ(LanguageSettingsCard::widthFor(100), 0);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new LanguageSettingsCard(&window);
    layout->addWidget(card);
    window.resize(1000, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(card->width(), 520);
    window.resize(560, 120);
    // The layout reacts to the resize through events, so they are processed before the width is
    // read: 560 - 144 = 416.
    QCoreApplication::processEvents();
    EXPECT_EQ(card->width(), 416);
}

} // namespace
