#pragma once

// The training centre: the top bar over a scrolling body with the title line, the active scenario strip, the
// filter chips and the grid of scenario cards for every scenario that passes the selected filter. It owns nothing
// stored: the home screen hands in the library, the marks and the actions and rebuilds it when they change. Only
// the filter is the centre's own. The grid builds cards for the rows on screen only.

#include "training_centre/training_center_top_bar.h"
#include "training_centre/training_centre_list_model.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace velkor {

class TrainingScenarioCard;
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

    // Rebuilt with new inputs: the filter and the scroll position stay.
    void setInputs(Inputs inputs);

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
    void refresh();
    void open(const CentreEntry &entry);

    Inputs m_inputs;
    Actions m_actions;
    TrainingCentreListModel m_model;
    TrainingCenterTopBar *m_topBar;
    QScrollArea *m_scroll;
    QWidget *m_chipRow;
    QList<QPushButton *> m_chips;
    QPushButton *m_intro;
    QLabel *m_stripName;
    QPushButton *m_stripOpen;
    QLabel *m_empty;
    CentreCardGrid *m_grid;
    QImage m_pageBackground;
};

} // namespace velkor
