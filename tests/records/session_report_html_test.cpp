// The HTML report of a run: the golden document with every record and coach text escaped, the English texts, and
// the report date taken from the stored fields.

#include "records/session_report_html.h"

#include "l10n/app_localizations.h"
#include "platform/atomic_file.h"
#include "qstring_print.h"
#include "session_export_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

// A run whose scenario, shooter and zones carry markup, with a total time of 0 and shots of 0 and -5 points.
SessionRecord markupRun()
{
    SessionRecord record;
    record.id = QStringLiteral("r1");
    record.status = QStringLiteral("complete");
    // Holds all six characters that the report escapes: & < > " ' and /.
    record.scenarioName = QStringLiteral("A&B <x> \"q\" 'y' / z");
    record.shooterName = QStringLiteral("Ola & <Kasia>");
    record.finishedAt = test::localTime(2026, 7, 9, 14, 3, 27, 512);
    // No time means no division for the hit factor, which the report must show as 0.00.
    record.totalTime = 0.0;
    record.score = 5;
    // The points add up to the score: 10 + 0 - 5 = 5. The last argument tells hit from miss, so
    // the N/S shot counts as a hit in spite of its negative points.
    record.shots = {test::exportShot(1, 1.5, 1.5, 10, "<A>", true), test::exportShot(2, 2.25, 0.75, 0, "MISS", false),
                    test::exportShot(3, 3.0, 0.75, -5, "N/S", true)};
    return record;
}

// The history handed to the coach holds just this run. The coach's language comes from the same
// catalogue as the report's labels, so the two can't disagree.
QString reportOf(const SessionRecord &record, const AppLocalizations &catalogue)
{
    const SessionTrainingAnalysis analysis = TrainingCoach::analyze(record, {record}, catalogue.isEnglish());
    return sessionReportHtml(record, analysis, catalogue);
}

TEST(SessionReportHtml, matchesTheGoldenDocumentWithEveryTextEscaped)
{
    const std::optional<QByteArray> golden = readFileBytes(QStringLiteral(VELKOR_TEST_DATA_DIR "/session_report_golden.html"));
    // Stops here if the file can't be read, since the optional is dereferenced below.
    ASSERT_TRUE(golden);
    const QString report = reportOf(markupRun(), AppLocalizations::polish());
    // Compares bytes, so a change in spacing, line ends or encoding fails too, and an intended
    // change to the report needs a new golden file.
    EXPECT_EQ(report.toUtf8(), *golden);

    // The pieces below repeat parts of the golden document on purpose: they still fail if that
    // file is replaced by a report with broken escaping.
    EXPECT_TRUE(report.contains(QStringLiteral("<h2>A&amp;B &lt;x&gt; &quot;q&quot; &#39;y&#39; &#47; z</h2>")));
    EXPECT_TRUE(report.contains(QStringLiteral("Strzelec: Ola &amp; &lt;Kasia&gt;</p>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<x>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<Kasia>")));
    EXPECT_TRUE(report.contains(QStringLiteral("<td>&lt;A&gt;</td><td>10</td>")));
    // Negative points are printed as they are, not raised to 0.
    EXPECT_TRUE(report.contains(QStringLiteral("<td>N&#47;S</td><td>-5</td>")));
    EXPECT_TRUE(report.contains(QStringLiteral("<td>MISS</td><td>0</td><td>pudło</td>")));
    EXPECT_TRUE(report.contains(QStringLiteral("<div class=\"value\">0.00</div>"))) << "hit factor of a run without time";
    EXPECT_TRUE(report.endsWith(u'\n'));
}

TEST(SessionReportHtml, englishCatalogueWritesEnglishTextsAndLanguage)
{
    const QString report = reportOf(markupRun(), AppLocalizations::english());
    // The best shot line comes from the coach, and its &lt;A&gt; shows that zone names are escaped
    // there as well as in the table.
    for (const char *piece : {"<html lang=\"en\">", "<title>Velkor session report</title>",
                              "<h1>Velkor - session report</h1>", "Shooter: Ola", "<h2>Coach conclusions</h2>",
                              "<h2>Grouping analysis</h2>", "<h2>Comparison</h2>", "<h2>Recommendation</h2>",
                              "<th>#</th><th>Time</th><th>Split</th><th>Zone</th><th>Pts</th><th>Status</th>",
                              "<td>hit</td>", "<td>miss</td>", "Best shot: #1, &lt;A&gt;, 10 pts.",
                              "from the system print dialog."}) {
        EXPECT_TRUE(report.contains(QString::fromUtf8(piece))) << piece;
    }
    // The run's own texts don't contain this word, so finding it would mean that a Polish label
    // slipped in.
    EXPECT_FALSE(report.contains(QStringLiteral("Strzelec")));
}

struct DateCase {
    const char *name;
    Timestamp time;
    QString text;
};

TEST(SessionReportHtml, reportDateUsesTheStoredFieldsWithoutConversion)
{
    // The last minute of the year shows a conversion best: one hour east it would already read
    // 01.01.2027. Seconds are cut, not rounded, so 23:59:59 stays 23:59, and the year 987 gets no
    // leading zero.
    const std::vector<DateCase> cases = {
        {"local", test::localTime(2026, 7, 9, 14, 3, 27, 512), "09.07.2026 14:03"},
        {"UTC stays UTC", test::utcTime(2026, 12, 31, 23, 59, 59), "31.12.2026 23:59"},
        {"short year as its plain number", test::localTime(987, 1, 2, 3, 4, 0, 0), "02.01.987 03:04"},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatReportDate(c.time), c.text);
    }
}

TEST(SessionReportHtml, escapesAllSixMarkupCharacters)
{
    // The ampersand must not be escaped a second time: if it were replaced after the others, "<"
    // would end as "&amp;lt;". Letters beyond ASCII, such as ż, pass through unchanged.
    EXPECT_EQ(htmlEscape(QStringLiteral("a&b<c>d\"e'f/g ż")),
              QStringLiteral("a&amp;b&lt;c&gt;d&quot;e&#39;f&#47;g ż"));
}

} // namespace
} // namespace velkor
