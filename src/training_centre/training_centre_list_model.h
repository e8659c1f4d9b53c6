#pragma once

// The rows of the training centre's grid: one per visible catalogue entry, in catalogue order, with everything a
// scenario card shows. The centre's grid reads it and builds cards only for the rows on screen.

#include "targets/stage_background.h"
#include "training_centre/training_centre_catalogue.h"
#include "training_centre/training_centre_figures.h"

#include <QAbstractListModel>
#include <QSet>

namespace velkor {

struct CentreListInputs {
    QList<StageConfiguration> library; // already with the built-in stand-ins when the library is empty
    QList<StageBackground> backgrounds;
    QList<TargetTypeDefinition> targetTypes;
    QSet<QString> reviewMarks;
    int selectedStageIndex = 0;
};

class TrainingCentreListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // int
        IdentityRole,               // the card's identity key, empty for a library stage
        ReviewKeyRole,
        NameRole,                   // displayed name (Qt::DisplayRole gives the same)
        DescriptionRole,            // displayed description
        CategoryRole,               // as stored
        ReviewedRole,               // bool
        SelectedRole,               // bool: the active library stage
        BackgroundIndexRole,        // the stage's background index clamped into the backgrounds, -1 without any
        TargetsTextRole,
        ParTimeTextRole,
        ShotsTextRole,
        TargetTypeTextRole,
    };

    explicit TrainingCentreListModel(QObject *parent = nullptr);

    // Takes new inputs; the filter is kept. While the visible entries stay the same (the same keys in the same order
    // under the same chips) the rows stay and the ones that show something else are reported by dataChanged, so
    // that a view keeps its cards, its focus and its scroll; otherwise the model is reset.
    void setInputs(CentreListInputs inputs);
    void setFilter(const QString &filter);

    const QString &filter() const { return m_filter; }
    const QStringList &filterLabels() const { return m_labels; }
    int selectedIndex() const { return m_selected; }
    const CentreListInputs &inputs() const { return m_inputs; }
    const CentreEntry &entryAt(int row) const { return m_visible[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the entry of `key` now; -1 when it is not shown.
    int rowOfKey(int key) const;

private:
    void rebuild();
    // Whether the visible row at `row` of the old inputs shows the same as the one of the new.
    static bool sameRow(const CentreEntry &before, const CentreListInputs &old, int oldSelected,
                        const CentreEntry &after, const CentreListInputs &now, int nowSelected);

    CentreListInputs m_inputs;
    QString m_filter = centre_filter::favourites;
    QStringList m_labels;
    QList<CentreEntry> m_catalogue;
    QList<CentreEntry> m_visible;
    int m_selected = 0;
};

} // namespace velkor
