/*
 * Turns the stored runs into one CSV text with a line per shot, so the run's own fields repeat on
 * each of its lines. Free text passes through the formula check and then the quoting, while
 * numbers, dates and the attachment name are only quoted. The lines are joined and encoded once,
 * at the end.
 */
#include "records/session_csv_export.h"

#include "platform/number_format.h"

#include <QStringList>

namespace velkor {

namespace {

// Both headers name the same twelve columns in the order sessionHistoryCsv fills its cells: a
// column added or moved changes all three.
const char *const polishHeader =
    "id_sesji,data,strzelec,scena,czas_calkowity,wynik,numer_strzalu,czas_strzalu,split,strefa,punkty,zrodlo";
const char *const englishHeader =
    "session_id,finished_at,shooter,scenario,total_time,score,shot_number,shot_time,split,zone,points,source";

bool startsLikeAFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString attachmentText(ShotAttachment attachment)
{
    const std::string_view name = shotAttachmentName(attachment);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

QString csvCell(const QString &text)
{
    QString doubled = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString csvTextCell(const QString &text)
{
    // The apostrophe goes in before the quoting, so it stands inside the cell: =A1 becomes "'=A1".
    return csvCell(startsLikeAFormula(text) ? u'\'' + text : text);
}

QByteArray sessionHistoryCsv(const QList<SessionRecord> &sessions, bool english)
{
    QStringList lines{QString::fromLatin1(english ? englishHeader : polishHeader)};
    for (const SessionRecord &record : sessions) {
        // A run without shots adds no line.
        for (const ShotRow &shot : record.shots) {
            // Numbers skip the formula check, so a negative one keeps its plain minus sign.
            const QStringList cells{
                csvTextCell(record.id),
                csvCell(formatIso(record.finishedAt)),
                csvTextCell(record.shooterName),
                csvTextCell(record.scenarioName),
                csvCell(formatFixed(record.totalTime, 2)),
                csvCell(QString::number(record.score)),
                csvCell(QString::number(shot.number)),
                csvCell(formatFixed(shot.time, 2)),
                csvCell(formatFixed(shot.split, 2)),
                csvTextCell(shot.zone),
                csvCell(QString::number(shot.points)),
                csvCell(attachmentText(shot.attachment)),
            };
            lines.append(cells.join(u','));
        }
    }
    return lines.join(u'\n').toUtf8();
}

} // namespace velkor
