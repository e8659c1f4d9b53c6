/*
 * Pins down how fixed interface texts are looked up in the literal table, which maps a Polish key
 * to its English text. The catalogue passed in decides the answer: the English one looks the text
 * up, while the Polish one and a null pointer hand the input back. The overload without a
 * catalogue takes the selected language instead, a value shared by the whole process. Expected
 * texts are spelled out or fetched by row number.
 */
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "l10n/translated_literals.h"
#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// Takes the row's own number, not its position in the table; `indexOfNumber` turns one into the
// other before the text is read.
QString englishOfRow(int number)
{
    return LiteralTable::englishAt(LiteralTable::indexOfNumber(number));
}

TEST(LocalizedLiteral, exactMatchOnlyInEnglish)
{
    const AppLocalizations *en = &AppLocalizations::english();
    struct Case {
        QString input;
        QString expected;
    };
    // A match needs the exact key: a blank added before or after "ANULUJ", or lower case, makes it
    // an unknown text that comes back unchanged. "Anuluj" is found because it has a row of its
    // own.
    const Case cases[] = {
        {QStringLiteral("ANULUJ"), englishOfRow(3)},
        {QStringLiteral("ANULUJ "), QStringLiteral("ANULUJ ")},
        {QStringLiteral(" ANULUJ"), QStringLiteral(" ANULUJ")},
        {QStringLiteral("anuluj"), QStringLiteral("anuluj")},
        {QStringLiteral("Anuluj"), englishOfRow(870)},
        {QStringLiteral("CANCEL"), QStringLiteral("CANCEL")},
        {QStringLiteral("LASER"), QStringLiteral("LASER")},
        {QString(), QString()},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("Gong 8"), QStringLiteral("Gong 8")},
        {QStringLiteral("STAL"), QStringLiteral("STEEL")},
        {QStringLiteral("STEEL"), QStringLiteral("STEEL")},
        {QStringLiteral("WŁASNE"), QStringLiteral("CUSTOM")},
        {QStringLiteral("FBI QUALIFICATION  /  2019"), QStringLiteral("FBI QUALIFICATION  /  2019")},
        {QStringLiteral("FBI QUALIFICATION / 2019"), QStringLiteral("FBI QUALIFICATION / 2019")},
        {QStringLiteral("Wersja"), QStringLiteral("Version")},
        // Trailing blank: row 381 needs it; row 389's text without it is row 1274, a key of its own.
        {QStringLiteral("Skupienie obejmuje strzały podczas pełnej ekspozycji (również poza pierścieniami)."),
         QStringLiteral("Skupienie obejmuje strzały podczas pełnej ekspozycji (również poza pierścieniami).")},
        {QStringLiteral("3 pojedyncze strzały w czarne, potem 3 w białe. "),
         QStringLiteral("3 single shots on black, then 3 on white.")},
        {QStringLiteral("3 pojedyncze strzały w czarne, potem 3 w białe."), englishOfRow(1274)},
        {QStringLiteral("Historia jest jeszcze pusta. Uruchom START SERII i oddaj pierwszy strzał. Wyniki "
                        "pozostaną dostępne po restarcie aplikacji."),
         QStringLiteral("Historia jest jeszcze pusta. Uruchom START SERII i oddaj pierwszy strzał. Wyniki "
                        "pozostaną dostępne po restarcie aplikacji.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(localizedLiteral(en, c.input), c.expected) << c.input.toStdString();
    // Without this, the first case would also pass on a table that merely repeats its keys.
    EXPECT_NE(englishOfRow(3), QStringLiteral("ANULUJ"));
    // Two keys that differ in case alone have different English texts, so a lookup that ignored
    // case would give one of them the wrong answer.
    EXPECT_NE(englishOfRow(870), englishOfRow(3));
}

TEST(LocalizedLiteral, polishCatalogueAnswersEveryKeyWithItself)
{
    const AppLocalizations *pl = &AppLocalizations::polish();
    for (int i = 0; i < LiteralTable::rowCount(); ++i)
        ASSERT_EQ(localizedLiteral(pl, LiteralTable::keyAt(i)), LiteralTable::keyAt(i));
    EXPECT_EQ(localizedLiteral(pl, QStringLiteral("CANCEL")), QStringLiteral("CANCEL"));
}

TEST(LocalizedLiteral, withoutCatalogueTheInputComesBack)
{
    EXPECT_EQ(localizedLiteral(nullptr, QStringLiteral("ANULUJ")), QStringLiteral("ANULUJ"));
}

TEST(LocalizedLiteral, followsTheChosenLanguage)
{
    // The selection outlives this test, and the test leaves it at Polish.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(localizedLiteral(QStringLiteral("Wyższy priorytet")), QStringLiteral("Higher priority"));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_EQ(localizedLiteral(QStringLiteral("Wyższy priorytet")), QStringLiteral("Wyższy priorytet"));
}

TEST(LocalizedLiteral, englishTextsTranslateToThemselves)
{
    // Translating an already translated text must not change it again (a view may pass one through twice).
    const AppLocalizations *en = &AppLocalizations::english();
    // Fails if an English text is also a key whose own English text differs. "STEEL", the answer
    // for "STAL", must stay "STEEL" when it is looked up again.
    for (int i = 0; i < LiteralTable::rowCount(); ++i) {
        const QString &english = LiteralTable::englishAt(i);
        EXPECT_EQ(localizedLiteral(en, english), english) << "row " << LiteralTable::numberAt(i);
    }
}

} // namespace
