#pragma once

// What the active stage asks and how it is set up, shown from the top bar's INFO button: an in-window modal over a
// clear scrim, a frosted panel 560 px wide, at least 28 px from the window's edges. Its header holds the stage's
// shown name and a close button; below, a scrolling column with the goal (the briefing lines, translated only
// for a stage without instructions), the settings (always translated) and a note on the ready-made stages.
// Tests reach its parts by object name: "scenarioInfoDialog", "scenarioInfoTitle", "scenarioInfoClose",
// the sections "scenarioInfoGoal" and "scenarioInfoSettings", and "scenarioInfoNote".

#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QStringList>

namespace velkor {

class OverlayHost;

// A titled box of lines: the title translated and upper-cased in amber, then one text per line, each shown
// through scenarioInfoLine with `translate`.
class ScenarioInfoSection : public QFrame {
    Q_OBJECT

public:
    ScenarioInfoSection(const QString &title, const QStringList &lines, bool translate, QWidget *parent = nullptr);

    QString shownTitle() const;
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Finishes when the dialog closes.
QCoro::Task<> showScenarioInfo(OverlayHost &host, const StageConfiguration &stage, const StageBackground &background,
                               const QList<TargetTypeDefinition> &targetTypes);

} // namespace velkor
