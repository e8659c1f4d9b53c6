// The CSV table of the stored runs: the golden file byte for byte under a Polish system locale, the English
// header, quoting, and the guard that keeps a spreadsheet from running a name as a formula.

#include "records/session_csv_export.h"

#include "platform/atomic_file.h"
#include "qstring_print.h"
#include "session_export_fixtures.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace velkor {
namespace {

// Makes the process format numbers the Polish way (decimal comma) for one test, Qt and the C library alike.
class PolishSystemLocale {
public:
    PolishSystemLocale() : m_qt(QLocale()), m_c(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        m_switched = std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr;
    }
    ~PolishSystemLocale()
    {
        std::setlocale(LC_ALL, m_c.c_str());
        QLocale::setDefault(m_qt);
    }
    PolishSystemLocale(const PolishSystemLocale &) = delete;
    PolishSystemLocale &operator=(const PolishSystemLocale &) = delete;
    bool switched() const { return m_switched; }

private:
    QLocale m_qt;
    std::string m_c;
    bool m_switched = false;
};

TEST(SessionCsvExport, matchesTheGoldenFileByteForByteUnderAPolishLocale)
{
    const std::optional<QByteArray> golden = readFileBytes(QStringLiteral(VELKOR_TEST_DATA_DIR "/session_export_golden.csv"));
    ASSERT_TRUE(golden);

    PolishSystemLocale polish;
    ASSERT_TRUE(polish.switched()) << "pl_PL.UTF-8 is installed";
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");

    const QByteArray written = sessionHistoryCsv(test::exportedSessions(), false);
    EXPECT_EQ(written, *golden);
    EXPECT_FALSE(written.endsWith('\n'));
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
}

TEST(SessionCsvExport, headerFollowsTheLanguageAndStandsAloneWithoutRecords)
{
    EXPECT_EQ(sessionHistoryCsv({}, false),
              "id_sesji,data,strzelec,scena,czas_calkowity,wynik,numer_strzalu,czas_strzalu,split,strefa,punkty,zrodlo");
    EXPECT_EQ(sessionHistoryCsv({}, true),
              "session_id,finished_at,shooter,scenario,total_time,score,shot_number,shot_time,split,zone,points,source");

    const QList<QByteArray> lines = sessionHistoryCsv(test::exportedSessions(), true).split('\n');
    EXPECT_EQ(lines.front(),
              "session_id,finished_at,shooter,scenario,total_time,score,shot_number,shot_time,split,zone,points,source");
    // Three shots of the newest run, none of the run without shots, one of the older run; the shooter's line
    // break stays inside its quotes and so adds one physical line.
    EXPECT_EQ(lines.size(), 1 + 3 * 2 + 1);
}

struct CellCase {
    const char *name;
    QString text;
    QString plain;   // csvCell
    QString guarded; // csvTextCell
};

TEST(SessionCsvExport, cellsAreQuotedAndFormulaLikeTextsAreDefused)
{
    const std::vector<CellCase> cases = {
        {"empty", "", "\"\"", "\"\""},
        {"plain", "Ala", "\"Ala\"", "\"Ala\""},
        {"quotes doubled, comma and line break kept", "a\"b,c\nd", "\"a\"\"b,c\nd\"", "\"a\"\"b,c\nd\""},
        {"equals", "=1+1", "\"=1+1\"", "\"'=1+1\""},
        {"plus", "+48", "\"+48\"", "\"'+48\""},
        {"minus", "-5", "\"-5\"", "\"'-5\""},
        {"at", "@SUM(A1)", "\"@SUM(A1)\"", "\"'@SUM(A1)\""},
        {"tab", "\tx", "\"\tx\"", "\"'\tx\""},
        {"carriage return", "\rx", "\"\rx\"", "\"'\rx\""},
        {"a formula sign later on is harmless", "A=1", "\"A=1\"", "\"A=1\""},
        {"a quote after the guard", "=\"x\"", "\"=\"\"x\"\"\"", "\"'=\"\"x\"\"\""},
    };
    for (const CellCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csvCell(c.text), c.plain);
        EXPECT_EQ(csvTextCell(c.text), c.guarded);
    }
}

} // namespace
} // namespace velkor
