// The stage library's own whole-stage operations: deleting a stage, toggling a favourite or any other mark of the
// marks file. Delete and favourite end with a write of the whole library; the marks are written at once by the
// toggle itself.
//
// While a scene import or export runs, these do nothing: the transfer writes and takes in lists it copied from the
// library, which would undo their changes.

#include "home/home_notices.h"
#include "home/home_stage_library.h"
#include "l10n/translated_literals.h"
#include "stages/review_marks_file.h"
#include "stages/stage_builder_rules.h"

#include <QPointer>

namespace velkor {

namespace {

constexpr int marksMessageMs = 4000;

} // namespace

const QString HomeStageLibrary::marksWriteFailedText = QStringLiteral("Nie udało się zapisać ulubionych scen.");

QCoro::Task<> HomeStageLibrary::deleteStageConfiguration(int index)
{
    QList<StageConfiguration> &stages = m_library.stageConfigurations;
    if (stages.size() <= 1 || m_library.libraryTransferBusy)
        co_return;
    // The selection stays as a number: the readers clamp it to the shorter list.
    stages.removeAt(clampedListIndex(index, stages.size()));
    update();
    QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
    co_await writing;
}

QCoro::Task<> HomeStageLibrary::toggleStageFavorite(int index)
{
    const QList<StageConfiguration> &stages = m_library.stageConfigurations;
    if (stages.isEmpty() || m_library.libraryTransferBusy)
        co_return;
    const QPointer<HomeStageLibrary> self(this);
    QCoro::Task<> toggling =
        toggleReviewMark(ReviewMarksFile::favouriteKey(stages[clampedListIndex(index, stages.size())].name));
    co_await toggling;
    if (!self)
        co_return;
    QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
    co_await writing;
}

void HomeStageLibrary::toggleSceneReview(const QString &key)
{
    runDetached(toggleReviewMark(key), QStringLiteral("toggleSceneReview"));
}

QCoro::Task<> HomeStageLibrary::toggleReviewMark(QString key)
{
    // The favourite flags of the library's stages follow the marks: the training centre lists its favourites from
    // the marks, the panel from the flags, and both show the same.
    if (m_library.libraryTransferBusy)
        co_return;
    const QPointer<HomeStageLibrary> self(this);
    // Set, or cleared when the marks hold it once the saves queued before have landed: two quick toggles of one
    // key come back to where they started.
    QSet<QString> marks = reviewMarksStore().expectedMarks();
    if (!marks.remove(key))
        marks.insert(key);
    QCoro::Task<WriteResult> saving = reviewMarksStore().save(std::move(marks));
    const WriteResult saved = co_await saving;
    if (!self)
        co_return;
    if (!saved) {
        m_notices.shortMessage(localizedLiteral(marksWriteFailedText), marksMessageMs);
        co_return;
    }
    // What the file holds now. A first write started from the built-in favourites, so a built-in favourite stays
    // one until its own star is toggled.
    m_library.sceneReviewMarks = reviewMarksStore().marks();
    ReviewMarksFile::markFavourites(m_library.stageConfigurations, m_library.sceneReviewMarks);
    update();
}

} // namespace velkor
