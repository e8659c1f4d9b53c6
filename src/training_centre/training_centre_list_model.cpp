/*
 * Keeps the filtered rows of the centre's catalogue and tells views what changed in them. New
 * inputs are worked out beside the old ones first: if the visible keys and the filter labels
 * match, only the rows that differ are reported, otherwise the model resets and rebuilds. Roles
 * are computed on request from the visible entry and the kept inputs, so the lists derived from
 * the inputs must change together with them.
 */
#include "training_centre/training_centre_list_model.h"

#include "targets/displayed_stage_text.h"

#include <algorithm>

namespace velkor {

TrainingCentreListModel::TrainingCentreListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    rebuild();
}

void TrainingCentreListModel::setInputs(CentreListInputs inputs)
{
    const QList<CentreEntry> catalogue = centreCatalogue(inputs.library);
    const QStringList labels = centreFilterLabels(inputs.library);
    const int selected = clampedCentreIndex(inputs.selectedStageIndex, inputs.library.size());
    QList<CentreEntry> visible = visibleCentreEntries(catalogue, m_filter, inputs.reviewMarks);
    // The sizes are compared first because this form of std::equal reads as many entries from the
    // second list as the first one has.
    const bool sameShape = labels == m_labels && visible.size() == m_visible.size() &&
                           std::equal(visible.cbegin(), visible.cend(), m_visible.cbegin(),
                                      [](const CentreEntry &a, const CentreEntry &b) { return a.key == b.key; });
    if (!sameShape) {
        beginResetModel();
        m_inputs = std::move(inputs);
        rebuild();
        endResetModel();
        return;
    }
    QList<int> changed;
    for (int row = 0; row < visible.size(); ++row) {
        if (!sameRow(m_visible[row], m_inputs, m_selected, visible[row], inputs, selected))
            changed.append(row);
    }
    // The labels are left alone, since this path is reached only when they equal the new ones. The
    // signals go out after all members are replaced, because a connected view may read data() at
    // once.
    m_inputs = std::move(inputs);
    m_catalogue = catalogue;
    m_selected = selected;
    m_visible = std::move(visible);
    for (int row : std::as_const(changed))
        emit dataChanged(index(row), index(row));
}

bool TrainingCentreListModel::sameRow(const CentreEntry &before, const CentreListInputs &old, int oldSelected,
                                      const CentreEntry &after, const CentreListInputs &now, int nowSelected)
{
    // The pictures and figures of every row come from the backgrounds and the target types.
    if (old.backgrounds != now.backgrounds || old.targetTypes != now.targetTypes)
        return false;
    if (!(before.stage == after.stage))
        return false;
    const QString key = centreReviewKey(after);
    if (old.reviewMarks.contains(centreReviewKey(before)) != now.reviewMarks.contains(key))
        return false;
    // A built-in entry does not show a selection, so its row cannot differ here. When the
    // selection moves from 2 to 5, the rows with keys 2 and 5 are the ones that give false.
    return after.isBuiltIn() || (before.key == oldSelected) == (after.key == nowSelected);
}

int TrainingCentreListModel::rowOfKey(int key) const
{
    for (int row = 0; row < m_visible.size(); ++row) {
        if (m_visible[row].key == key)
            return row;
    }
    return -1;
}

void TrainingCentreListModel::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    beginResetModel();
    m_filter = filter;
    // The catalogue, the labels and the selection do not depend on the filter, so only the visible
    // list is made again.
    m_visible = visibleCentreEntries(m_catalogue, m_filter, m_inputs.reviewMarks);
    endResetModel();
}

// Derives the other lists from m_inputs and m_filter. A caller with views attached must wrap it in
// a model reset; the constructor need not, as nothing is connected yet.
void TrainingCentreListModel::rebuild()
{
    m_catalogue = centreCatalogue(m_inputs.library);
    m_labels = centreFilterLabels(m_inputs.library);
    m_selected = clampedCentreIndex(m_inputs.selectedStageIndex, m_inputs.library.size());
    m_visible = visibleCentreEntries(m_catalogue, m_filter, m_inputs.reviewMarks);
}

int TrainingCentreListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning one of the rows, has no children.
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant TrainingCentreListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CentreEntry &entry = m_visible[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return displayedStageName(entry.stage);
    case KeyRole: return entry.key;
    case IdentityRole: return centreCardIdentity(entry.key);
    case ReviewKeyRole: return centreReviewKey(entry);
    case DescriptionRole: return displayedStageDescription(entry.stage);
    case CategoryRole: return entry.stage.category;
    case ReviewedRole: return m_inputs.reviewMarks.contains(centreReviewKey(entry));
    case SelectedRole: return !entry.isBuiltIn() && entry.key == m_selected;
    case BackgroundIndexRole:
        // With four backgrounds a stored index of 9 gives 3. The -1 tells the card's builder that
        // there is no background to draw.
        return m_inputs.backgrounds.isEmpty()
                   ? -1
                   : std::clamp(entry.stage.backgroundIndex, 0, int(m_inputs.backgrounds.size() - 1));
    // Works out the four figures and keeps one; a caller that needs them together does better to
    // call centreCardFigures() once, as the screen does.
    case TargetsTextRole: return centreCardFigures(entry.stage, m_inputs.targetTypes).targets;
    case ParTimeTextRole: return centreCardFigures(entry.stage, m_inputs.targetTypes).parTime;
    case ShotsTextRole: return centreCardFigures(entry.stage, m_inputs.targetTypes).shots;
    case TargetTypeTextRole: return centreCardFigures(entry.stage, m_inputs.targetTypes).targetType;
    default: return {};
    }
}

QHash<int, QByteArray> TrainingCentreListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(IdentityRole, "identity");
    names.insert(ReviewKeyRole, "reviewKey");
    names.insert(NameRole, "name");
    names.insert(DescriptionRole, "description");
    names.insert(CategoryRole, "category");
    names.insert(ReviewedRole, "reviewed");
    names.insert(SelectedRole, "selected");
    names.insert(BackgroundIndexRole, "backgroundIndex");
    names.insert(TargetsTextRole, "targetsText");
    names.insert(ParTimeTextRole, "parTimeText");
    names.insert(ShotsTextRole, "shotsText");
    names.insert(TargetTypeTextRole, "targetTypeText");
    return names;
}

} // namespace velkor
