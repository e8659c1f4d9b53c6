#pragma once

// The saved stages section of the projection panel: save the active stage, export and import scene packages, up
// to four quick-start cards, the category chips and one tile per library stage (use, favourite, delete). The
// library and its actions belong to the home screen; this card lists them (savedStagesListing) and calls them.
// Its only state is the category filter, which lives as long as the card: the panel hands the card the home's new
// inputs in place, and the list is made again only when what it lists changed or a chip chose another filter.

#include "home_panel/saved_stages_listing.h"

#include <QFrame>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace velkor {

class StageThumbnailView;
class TrText;

class QuickStartScenarioCard : public QFrame {
    Q_OBJECT

public:
    QuickStartScenarioCard(const StageConfiguration &stage, const StageBackground &background,
                           const TargetTypeDefinition &targetType, std::function<void()> onOpen,
                           QWidget *parent = nullptr);

    StageThumbnailView *thumbnail() const { return m_thumbnail; }
    QLabel *nameText() const { return m_name; }
    QLabel *summaryText() const { return m_summary; }
    QLabel *limitsText() const { return m_limits; }
    QPushButton *openButton() const { return m_open; }

private:
    StageThumbnailView *m_thumbnail;
    QLabel *m_name;
    QLabel *m_summary;
    QLabel *m_limits;
    QPushButton *m_open;
};

class SavedStageTile : public QFrame {
    Q_OBJECT

public:
    // Without `onDelete` the delete button is disabled.
    SavedStageTile(const StageConfiguration &stage, const SavedStageEntries &entries, std::function<void()> onUse,
                   std::function<void()> onToggleFavorite, std::function<void()> onDelete,
                   QWidget *parent = nullptr);

    StageThumbnailView *thumbnail() const { return m_thumbnail; }
    QLabel *nameText() const { return m_name; }
    QLabel *descriptionText() const { return m_description; }
    QLabel *categoryBadge() const { return m_badge; }
    QLabel *detailText() const { return m_detail; }
    QToolButton *favouriteButton() const { return m_favourite; }
    QPushButton *useButton() const { return m_use; }
    QToolButton *deleteButton() const { return m_delete; }

private:
    StageThumbnailView *m_thumbnail;
    QLabel *m_name;
    QLabel *m_description;
    QLabel *m_badge;
    QLabel *m_detail;
    QToolButton *m_favourite;
    QPushButton *m_use;
    QToolButton *m_delete;
};

class SavedStagesConfig : public QFrame {
    Q_OBJECT

public:
    static constexpr double preferredWidth = 710;

    struct Inputs {
        QList<StageConfiguration> stageConfigurations; // the library, in library order
        QList<StageBackground> backgrounds;
        QList<double> distanceOptions; // metres
        QList<TargetTypeDefinition> targetTypes;
        QList<GongDefinition> gongs;
        // Each takes the stage's library index.
        std::function<void(int)> onApplyStageConfiguration;
        std::function<void(int)> onStartStageConfiguration;
        std::function<void(int)> onDeleteStageConfiguration;
        std::function<void(int)> onToggleStageFavorite;
        std::function<void()> onSaveCurrentStageConfiguration;
        std::function<void()> onExportTrainingLibrary;
        std::function<void()> onImportTrainingLibrary;
    };

    // 710 px wide, narrower in a small window (as a panel card of that preferred width).
    SavedStagesConfig(Inputs inputs, int windowWidth, QWidget *parent = nullptr);

    // Calls the new actions from now on; the list is made again, under the same filter, only when the library,
    // its catalogues or which of its actions exist changed.
    void setInputs(Inputs inputs);

    const QString &filter() const { return m_listing.filter; }
    // Chooses a category filter and rebuilds the list.
    void selectFilter(const QString &filter);

    QPushButton *saveButton() const { return m_save; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *importButton() const { return m_import; }
    const QList<QuickStartScenarioCard *> &quickStartCards() const { return m_quickStart; }
    const QList<QPushButton *> &chips() const { return m_chips; }
    const QList<SavedStageTile *> &tiles() const { return m_tiles; }
    // "Brak scenariuszy w tej kategorii." when no stage passes the filter, else null.
    TrText *emptyText() const { return m_empty; }

private:
    void rebuildList();
    // An action of the inputs held now, for the stage at `index`; none while the inputs have no such action.
    std::function<void()> stageAction(std::function<void(int)> Inputs::*action, int index);
    // The header button's action of the inputs held now; the button is enabled by hand.
    std::function<void()> headerAction(std::function<void()> Inputs::*action);

    Inputs m_inputs;
    SavedStagesListing m_listing;
    QPushButton *m_save;
    QPushButton *m_export;
    QPushButton *m_import;
    QWidget *m_list;
    QWidget *m_rows = nullptr;
    QList<QuickStartScenarioCard *> m_quickStart;
    QList<QPushButton *> m_chips;
    QList<SavedStageTile *> m_tiles;
    TrText *m_empty = nullptr;
};

} // namespace velkor
