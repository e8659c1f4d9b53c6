#pragma once

// The training centre: the top bar over a scrolling body with the title line, the active scenario strip, the
// filter chips and the grid of scenario cards for every scenario that passes the selected filter. It owns nothing
// stored: the home screen hands in the library, the marks and the actions, and new inputs when they change. Only
// the filter is the centre's own. The grid builds cards for the rows on screen only, and keeps them while the
// rows stand for the same entries: new inputs then reach the cards in place, so a focused card keeps the focus.

#include "training_centre/training_centre_list_model.h"
#include "training_centre/training_centre_top_bar.h"
#include "training_centre/training_scenario_card.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace velkor {

class CentreCardGrid;

class TrainingCenterScreen : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QList<StageConfiguration> stages;         // the stage library; empty: `fallbackStages` stand in
        QList<StageConfiguration> fallbackStages; // the built-in stages
        QList<StageBackground> backgrounds;
        QList<TargetTypeDefinition> targetTypes;
        QString cameraStatus;
        QString displayStatus;
        bool calibrationReady = false;
        QSet<QString> reviewMarks;
        int selectedStageIndex = 0;
        QString versionText;
    };
    struct Actions {
        std::function<void(const QString &)> onToggleReview;
        std::function<void(int)> onSelectStage;  // a library index
        std::function<void(int)> onOpenModule;   // a built-in key (-1 … -26)
        std::function<void()> onOpenPanel;
        std::function<void()> onOpenBuilder;
        std::function<void()> onOpenCalibration;
        std::function<void()> onOpenHistory;
        std::function<void()> replayIntro; // empty: "Obejrzyj intro" is disabled
        // A scene's own card picture for a built-in key; a null image falls back to the bundled picture or the
        // stage background.
        std::function<QImage(int key, QSize)> modulePicture;
    };

    // `logo` (may be null) goes into the top bar.
    TrainingCenterScreen(Inputs inputs, Actions actions, QWidget *logo = nullptr, QWidget *parent = nullptr);
    ~TrainingCenterScreen() override;

    // Shows new inputs: the filter and the scroll position stay, and so do the cards of entries still shown.
    void setInputs(Inputs inputs);
    // The top bar's status pills alone (the camera's status changes about once a second while it streams).
    void setStatuses(const QString &cameraStatus, const QString &displayStatus, bool calibrationReady);

    // The selected filter label; a rebuilt centre is given its predecessor's.
    const QString &filter() const { return m_model.filter(); }
    void setFilter(const QString &label);

    const TrainingCentreListModel &model() const { return m_model; }
    TrainingCenterTopBar *topBar() const { return m_topBar; }
    QList<QPushButton *> filterChips() const { return m_chips; }
    QPushButton *introButton() const { return m_intro; }
    QPushButton *activeStripButton() const { return m_stripOpen; }
    QLabel *activeStageName() const { return m_stripName; }
    QLabel *emptyText() const { return m_empty; }
    QScrollArea *scrollArea() const { return m_scroll; }
    int gridColumns() const;
    // The cards built now, by row of the model.
    QList<TrainingScenarioCard *> builtCards() const;
    TrainingScenarioCard *cardForRow(int row) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildChips();
    // The rows stand for other entries: the cards go and the grid takes its new shape.
    void refresh();
    // The rows `first` … `last` show something else: their built cards take it in place.
    void refreshRows(int first, int last);
    TrainingScenarioCard::Contents cardContents(int row) const;
    void toggleReview(int key);
    void open(int key);
    // Keeps the scrolling body above a message that stays.
    void endAboveMessage();

    Inputs m_inputs;
    Actions m_actions;
    TrainingCentreListModel m_model;
    TrainingCenterTopBar *m_topBar;
    QScrollArea *m_scroll;
    QWidget *m_chipRow;
    QList<QPushButton *> m_chips;
    QString m_chipsStyledFor; // the filter the chips' looks show
    QPushButton *m_intro;
    QLabel *m_stripName;
    QPushButton *m_stripOpen;
    QLabel *m_empty;
    CentreCardGrid *m_grid;
    QImage m_pageBackground;
};

} // namespace velkor
