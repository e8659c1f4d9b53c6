/*
 * Builds the report as one string from top to bottom: the head with its inline style, the boxes of
 * figures, the coach's texts, then the shot table. sessionReportHtml writes the markup itself and
 * passes texts of the record and the coach through htmlEscape, while fixed labels come from pairs
 * of Polish and English and go in as they are. Numbers are formatted on the way in, and nothing is
 * kept between calls.
 */
#include "records/session_report_html.h"

#include "l10n/app_localizations.h"
#include "platform/number_format.h"

namespace velkor {

namespace {

// One label in both languages, as UTF-8 literals that sessionReportHtml decodes. Labels are
// inserted without escaping, so a text with an ampersand or an angle bracket would have to carry
// it as a character reference.
struct ReportText {
    const char *polish;
    const char *english;
};

namespace labels {
constexpr ReportText pageTitle{"Raport sesji Velkor", "Velkor session report"};
constexpr ReportText heading{"Velkor - raport sesji", "Velkor - session report"};
constexpr ReportText shooter{"Strzelec", "Shooter"};
constexpr ReportText points{"Punkty", "Points"};
constexpr ReportText time{"Czas", "Time"};
constexpr ReportText shots{"Strzały", "Shots"};
constexpr ReportText hitFactor{"Współczynnik", "Hit factor"};
constexpr ReportText conclusions{"Wnioski trenera", "Coach conclusions"};
constexpr ReportText grouping{"Analiza skupienia", "Grouping analysis"};
constexpr ReportText comparison{"Porównanie", "Comparison"};
constexpr ReportText recommendation{"Rekomendacja", "Recommendation"};
constexpr ReportText shotTable{"Tabela strzałów", "Shot table"};
constexpr ReportText zone{"Strefa", "Zone"};
constexpr ReportText pointsColumn{"Pkt", "Pts"};
constexpr ReportText hit{"trafienie", "hit"};
constexpr ReportText miss{"pudło", "miss"};
constexpr ReportText printNote{
    "Raport HTML jest przygotowany do wydruku albo zapisania jako PDF w systemowym oknie drukowania.",
    "This HTML report is ready to print or save as PDF from the system print dialog."};
} // namespace labels

const char *const contactLine = "Velkor | velkor.example | kontakt@velkor.example | +48 22 000 00 00";

// Written into the head, so the document needs no style sheet beside it. The grid has four equal
// columns for the four boxes; a fifth box would start a second row. The print rule has to stay
// after the first body rule: both weigh the same, and the later one wins on paper.
const char *const styleRules[] = {
    "body { font-family: Arial, sans-serif; margin: 32px; color: #121619; }",
    "h1, h2 { margin-bottom: 8px; }",
    ".muted { color: #66737b; }",
    ".grid { display: grid; grid-template-columns: repeat(4, 1fr); gap: 12px; margin: 18px 0; }",
    ".box { border: 1px solid #d4d9dd; border-radius: 8px; padding: 12px; }",
    ".value { font-size: 24px; font-weight: 800; }",
    "table { width: 100%; border-collapse: collapse; margin-top: 12px; }",
    "th, td { border-bottom: 1px solid #e2e6e9; padding: 8px; text-align: left; }",
    "th { background: #f2f4f5; }",
    "@media print { body { margin: 16mm; } }",
};

// Pads to at least two digits and never cuts: 7 gives "07", 123 stays "123".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString secondsWithUnit(double value)
{
    return formatFixed(value, 2) + QStringLiteral(" s");
}

} // namespace

// Replaces each character as it is met, in one pass, so the ampersands of the references it adds
// are not escaped again. A second call on the result would escape them, and the page would show
// the references themselves; escape a text once, where it is inserted.
QString htmlEscape(const QString &text)
{
    QString escaped;
    // A lower bound only: each replaced character makes the result longer than the source.
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'\'': escaped += QStringLiteral("&#39;"); break;
        case u'/': escaped += QStringLiteral("&#47;"); break;
        // Everything else passes through one UTF-16 unit at a time, which keeps the two halves of
        // a surrogate pair together.
        default: escaped += c;
        }
    }
    return escaped;
}

QString formatReportDate(const Timestamp &time)
{
    // toDateTime() keeps a UTC stamp in UTC and a local one in local time, so the fields are the stored ones.
    const QDateTime dateTime = time.toDateTime();
    const QDate date = dateTime.date();
    const QTime clock = dateTime.time();
    // The order is day, month, year and the clock has no seconds, whatever the report's language.
    return twoDigits(date.day()) + u'.' + twoDigits(date.month()) + u'.' + QString::number(date.year()) + u' '
        + twoDigits(clock.hour()) + u':' + twoDigits(clock.minute());
}

// The figures and shot rows come from the record, the advice from the analysis. Nothing here
// checks that the two belong together, so the caller has to pass the analysis made for this
// record.
QString sessionReportHtml(const SessionRecord &record, const SessionTrainingAnalysis &analysis,
                          const AppLocalizations &catalogue)
{
    // Only the exact name "pl" selects the Polish labels; any other name gets the English ones,
    // while the lang attribute below still carries the name itself.
    const bool english = catalogue.localeName() != QLatin1String("pl");
    const auto fixed = [english](const ReportText &text) {
        return QString::fromUtf8(english ? text.english : text.polish);
    };
    // Escapes its items itself, so it takes raw texts; passing escaped ones would escape them
    // twice. An empty list gives an empty list element, and the heading before it stays.
    const auto list = [](const QStringList &items) {
        QString html = QStringLiteral("<ul>\n");
        for (const QString &item : items)
            html += QStringLiteral("<li>") + htmlEscape(item) + QStringLiteral("</li>\n");
        return html + QStringLiteral("</ul>\n");
    };
    // Inserts both arguments unescaped. The calls below pass fixed labels and formatted numbers; a
    // text from the record would need htmlEscape first.
    const auto box = [](const QString &label, const QString &value) {
        return QStringLiteral("<div class=\"box\"><div>") + label + QStringLiteral("</div><div class=\"value\">")
            + value + QStringLiteral("</div></div>\n");
    };

    QString html = QStringLiteral("<!doctype html>\n<html lang=\"") + catalogue.localeName()
        + QStringLiteral("\">\n<head>\n<meta charset=\"utf-8\">\n<title>") + fixed(labels::pageTitle)
        + QStringLiteral("</title>\n<style>\n");
    for (const char *rule : styleRules)
        html += QString::fromUtf8(rule) + u'\n';
    html += QStringLiteral("</style>\n</head>\n<body>\n");

    html += QStringLiteral("<h1>") + fixed(labels::heading) + QStringLiteral("</h1>\n");
    html += QStringLiteral("<p class=\"muted\">") + QString::fromUtf8(contactLine) + QStringLiteral("</p>\n");
    html += QStringLiteral("<h2>") + htmlEscape(record.scenarioName) + QStringLiteral("</h2>\n");
    html += QStringLiteral("<p>") + htmlEscape(formatReportDate(record.finishedAt)) + QStringLiteral(" | ")
        + fixed(labels::shooter) + QStringLiteral(": ") + htmlEscape(record.shooterName) + QStringLiteral("</p>\n");

    html += QStringLiteral("<div class=\"grid\">\n");
    html += box(fixed(labels::points), QString::number(record.score));
    html += box(fixed(labels::time), secondsWithUnit(record.totalTime));
    // Counts the stored rows, misses included.
    html += box(fixed(labels::shots), QString::number(record.shots.size()));
    // Computed from the score and time shown in the boxes beside it: 45 points in 8.42 s print as
    // 5.34.
    html += box(fixed(labels::hitFactor), formatFixed(record.hitFactor(), 2));
    html += QStringLiteral("</div>\n");

    html += QStringLiteral("<h2>") + fixed(labels::conclusions) + QStringLiteral("</h2>\n")
        + list(analysis.observations);
    html += QStringLiteral("<h2>") + fixed(labels::grouping) + QStringLiteral("</h2>\n");
    html += QStringLiteral("<p>") + htmlEscape(analysis.grouping) + QStringLiteral("</p>\n");
    // The two texts are escaped one by one, so that the line break between them stays markup.
    html += QStringLiteral("<p>") + htmlEscape(analysis.bestShot) + QStringLiteral("<br>")
        + htmlEscape(analysis.worstShot) + QStringLiteral("</p>\n");
    html += QStringLiteral("<h2>") + fixed(labels::comparison) + QStringLiteral("</h2>\n") + list(analysis.comparisons);
    html += QStringLiteral("<h2>") + fixed(labels::recommendation) + QStringLiteral("</h2>\n");
    html += QStringLiteral("<p>") + htmlEscape(analysis.recommendation) + QStringLiteral("</p>\n");

    // Six headings, in the order of the six cells written for each shot below; a column added here
    // needs its cell there. "Split" and "Status" read the same in both languages.
    html += QStringLiteral("<h2>") + fixed(labels::shotTable)
        + QStringLiteral("</h2>\n<table>\n<thead>\n<tr><th>#</th><th>") + fixed(labels::time)
        + QStringLiteral("</th><th>Split</th><th>") + fixed(labels::zone) + QStringLiteral("</th><th>")
        + fixed(labels::pointsColumn) + QStringLiteral("</th><th>Status</th></tr>\n</thead>\n<tbody>\n");
    // Rows keep the record's order. The first shot's split is printed as stored, where
    // SessionSummary shows a dash instead. A record without shots leaves only the heading row.
    for (const ShotRow &shot : record.shots) {
        html += QStringLiteral("<tr><td>") + QString::number(shot.number) + QStringLiteral("</td><td>")
            + secondsWithUnit(shot.time) + QStringLiteral("</td><td>") + secondsWithUnit(shot.split)
            + QStringLiteral("</td><td>") + htmlEscape(shot.zone) + QStringLiteral("</td><td>")
            + QString::number(shot.points) + QStringLiteral("</td><td>")
            + fixed(shot.isHit ? labels::hit : labels::miss) + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n");
    html += QStringLiteral("<p class=\"muted\">") + fixed(labels::printNote) + QStringLiteral("</p>\n");
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

} // namespace velkor
