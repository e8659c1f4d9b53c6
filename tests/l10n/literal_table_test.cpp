#include "l10n/app_localizations.h"
#include "l10n/literal_table.h"
#include "qstring_print.h"
#include "tsv_reader.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// The (number, key) pairs of the literal table, transcribed separately from the catalogue data file, so a row
// lost, renumbered or retyped in the catalogue shows up here.
TEST(LiteralTable, holdsExactlyTheListedRowsWithByteExactKeys)
{
    const auto expected = test::readTsv(QStringLiteral("literal_keys.tsv"));
    ASSERT_EQ(expected.size(), 1331u);
    ASSERT_EQ(LiteralTable::rowCount(), 1331);
    for (int i = 0; i < LiteralTable::rowCount(); ++i) {
        ASSERT_EQ(LiteralTable::numberAt(i), expected[i][0].toInt()) << "row index " << i;
        EXPECT_EQ(LiteralTable::keyAt(i), expected[i][1]) << "row " << LiteralTable::numberAt(i);
    }
}

TEST(LiteralTable, keysAreUniqueAndIndexedByNumberAndKey)
{
    QSet<QString> keys;
    for (int i = 0; i < LiteralTable::rowCount(); ++i) {
        EXPECT_FALSE(keys.contains(LiteralTable::keyAt(i))) << "row " << LiteralTable::numberAt(i);
        keys.insert(LiteralTable::keyAt(i));
        EXPECT_EQ(LiteralTable::indexOfKey(LiteralTable::keyAt(i)), i);
        EXPECT_EQ(LiteralTable::indexOfNumber(LiteralTable::numberAt(i)), i);
    }
    EXPECT_EQ(LiteralTable::numberAt(0), 1);
    EXPECT_EQ(LiteralTable::numberAt(LiteralTable::rowCount() - 1), 1843);
    for (const int gap : {0, 2, 1281, 1303, 1314, 1619, 1622, 1699, 1701, 1749, 1754, 1789, 1794, -1})
        EXPECT_EQ(LiteralTable::indexOfNumber(gap), -1) << gap;
}

TEST(LiteralTable, englishTextsTheCatalogueMustKeep)
{
    const auto given = test::readTsv(QStringLiteral("given_english.tsv"));
    ASSERT_GT(given.size(), 100u);
    for (const QStringList &row : given) {
        const int index = LiteralTable::indexOfNumber(row[0].toInt());
        ASSERT_GE(index, 0) << row[0].toStdString();
        EXPECT_EQ(LiteralTable::englishAt(index), row[1]) << "row " << row[0].toStdString();
    }

    // Every text given with its English rendering: where the Polish text is a catalogue key, the catalogue
    // carries that English, unless the view that shows it picks its own English for that place.
    const auto pairs = test::readTsv(QStringLiteral("given_english_pairs.tsv"));
    ASSERT_GT(pairs.size(), 150u);
    int checked = 0;
    for (const QStringList &pair : pairs) {
        ASSERT_GE(pair.size(), 2) << pair.join(QLatin1Char('|')).toStdString();
        const int index = LiteralTable::indexOfKey(pair[0]);
        const bool ownEnglish = pair.size() > 2 && pair[2] == QLatin1String("view");
        if (index < 0 || ownEnglish)
            continue;
        EXPECT_EQ(LiteralTable::englishAt(index), pair[1]) << "row " << LiteralTable::numberAt(index);
        ++checked;
    }
    EXPECT_GE(checked, 87);
}

TEST(LiteralTable, everyRowHasItsOwnEnglishText)
{
    // Only the rows listed as the same in English may show their Polish key; any other row whose English equals
    // its key was left untranslated.
    QSet<int> sameInEnglish;
    for (const QStringList &row : test::readTsv(QStringLiteral("given_english.tsv"))) {
        const int index = LiteralTable::indexOfNumber(row[0].toInt());
        if (index >= 0 && row[1] == LiteralTable::keyAt(index))
            sameInEnglish.insert(row[0].toInt());
    }
    EXPECT_EQ(sameInEnglish.size(), 66);
    for (int i = 0; i < LiteralTable::rowCount(); ++i) {
        const int number = LiteralTable::numberAt(i);
        const QString &english = LiteralTable::englishAt(i);
        EXPECT_FALSE(english.trimmed().isEmpty()) << "row " << number;
        EXPECT_EQ(english == LiteralTable::keyAt(i), sameInEnglish.contains(number)) << "row " << number;
        EXPECT_EQ(english.count(QLatin1Char('\n')), LiteralTable::keyAt(i).count(QLatin1Char('\n')))
            << "row " << number;
        // An English text that is another row's key would be translated again; only STAL and WŁASNE map onto
        // the keys STEEL and CUSTOM, which stay themselves.
        const int other = LiteralTable::indexOfKey(english);
        if (other >= 0 && other != i) {
            EXPECT_TRUE(number == 822 || number == 951) << "row " << number;
            EXPECT_EQ(LiteralTable::englishAt(other), english);
        }
    }
}

TEST(LiteralTable, specialKeysKeepTheirExactCharacters)
{
    struct Case {
        int number;
        QString key;
    };
    const Case cases[] = {
        {381, QStringLiteral("Skupienie obejmuje strzały podczas pełnej ekspozycji (również poza pierścieniami). ")},
        {389, QStringLiteral("3 pojedyncze strzały w czarne, potem 3 w białe. ")},
        {1035, QStringLiteral("Gong 8\"")},
        {1036, QStringLiteral("Gong 10\"")},
        {1037, QStringLiteral("Gong 12\"")},
        {1278, QStringLiteral("WYZERUJ LICZNIK\nNOWA SERIA")},
        {975, QStringLiteral("P R E C I S I O N   /   M O T I O N   /   R E A C T I O N")},
        {1000, QStringLiteral("FBI QUALIFICATION  /  2019")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiteralTable::keyAt(LiteralTable::indexOfNumber(c.number)), c.key) << c.number;
    EXPECT_EQ(LiteralTable::keyAt(LiteralTable::indexOfNumber(1206)).count(QLatin1Char('\n')), 2);
}

TEST(LiteralTable, gettersAnswerTheirRowInEachCatalogue)
{
    const AppLocalizations &en = AppLocalizations::english();
    const AppLocalizations &pl = AppLocalizations::polish();
    EXPECT_EQ(en.localeName(), QStringLiteral("en"));
    EXPECT_EQ(pl.localeName(), QStringLiteral("pl"));
    EXPECT_EQ(pl.literal001(), QStringLiteral("AKTYWNA SCENA"));
    EXPECT_EQ(pl.literal665(), QStringLiteral("Wyższy priorytet"));
    EXPECT_EQ(en.literal665(), QStringLiteral("Higher priority"));
    EXPECT_EQ(en.literal666(), QStringLiteral("Lower priority"));
    EXPECT_EQ(en.literal1208(), QStringLiteral("No hit"));
    EXPECT_EQ(pl.literal1309(), QStringLiteral("Wycisz intro"));
    // A getter hands out the same constant every time.
    EXPECT_EQ(&en.literal054(), &en.literal054());
}

TEST(AppLocalizations, lookupByLanguageOnly)
{
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom))->localeName(), "en");
    EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Polish, QLocale::Poland))->localeName(), "pl");
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QLocale::German)));
    try {
        lookupAppLocalizations(QLocale(QLocale::German, QLocale::Germany));
        FAIL() << "German has no catalogue";
    } catch (const std::invalid_argument &error) {
        EXPECT_EQ(std::string(error.what()), "AppLocalizations.delegate failed to load unsupported locale \"de\"");
    }
}

} // namespace
