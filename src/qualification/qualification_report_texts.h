#pragma once

// The lines of a qualification run's summary, composed from the stored session and its course map. Each routine
// takes the catalogue of the view that shows it: fixed texts go through the literal table, composed ones take
// their English form when the catalogue is English; with no catalogue everything is Polish. The stage rows are
// Polish in both languages.

#include "qualification/qualification_course_map.h"

#include <QString>

#include <cstdint>

namespace velkor {

class AppLocalizations;
class ArenaSession;
struct ArenaShot;

// The verdict of the run; unlike the stored outcome it does not depend on the procedures' confirmation.
QString qualificationReportVerdict(const AppLocalizations *catalogue, const ArenaSession &session,
                                   const QualificationCourseMap &course);
// Whether the verdict is a standard result that reached a threshold.
bool qualificationReportPassed(const ArenaSession &session, const QualificationCourseMap &course);
// "92 / 100 pkt".
QString qualificationReportTotal(const AppLocalizations *catalogue, const ArenaSession &session,
                                 const QualificationCourseMap &course);
// "51 strzałów • 10 serii • 2026-12-14 08:30:15" (local start time).
QString qualificationReportShotLine(const AppLocalizations *catalogue, const ArenaSession &session,
                                    const QualificationCourseMap &course);
// "Stanowisko: 3.0 m • szerokość obrazu: 3.0 m", the numbers as stored.
QString qualificationReportSetupLine(const AppLocalizations *catalogue, const QualificationCourseMap &course);
// "Źródło: mysz".
QString qualificationReportSourceLine(const AppLocalizations *catalogue, const ArenaSession &session);

// "Seria 5 • 7 yd • 8/10 pkt".
QString qualificationStageTitle(const QualificationStageSummary &stage);
// "6/5 strzałów • limit 5 s • brak: 0 • nadmiar: 1", with " • przerwana" for an interrupted stage.
QString qualificationStageSubtitle(const QualificationStageSummary &stage);

// One shot of a stage row: "#6", "2.40 s   •   +0.30 s", "NADMIAR • 0 pkt".
struct QualificationShotLine {
    QString number;
    QString timing;
    QString result;
};
QualificationShotLine qualificationShotLine(const ArenaShot &shot, std::int64_t rounds);

} // namespace velkor
