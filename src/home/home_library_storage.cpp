// The stage library's files: the marks and the library file read and merged at start, and the library's writes.

#include "home/built_in_catalogues.h"
#include "home/home_notices.h"
#include "home/home_stage_library.h"
#include "l10n/translated_literals.h"
#include "platform/storage_paths.h"
#include "sharing/scene_package_codec.h"
#include "stages/review_marks_store.h"

#include <QCoroFuture>
#include <QPointer>

namespace velkor {

const QString HomeStageLibrary::libraryWriteFailedText =
    QStringLiteral("Nie udało się zapisać biblioteki scen. Zmiany są w pamięci — ponów zapis.");
const QString HomeStageLibrary::retryActionLabel = QStringLiteral("PONÓW");

QString HomeStageLibrary::stageStorageDirectoryPath()
{
    return StoragePaths::homeDocumentsFolder();
}

QString HomeStageLibrary::stageStorageFile()
{
    return StageLibraryFile::localPath();
}

QString HomeStageLibrary::sceneReviewFile()
{
    return ReviewMarksFile::localPath();
}

HomeStageLibrary::HomeStageLibrary(HomeShared &shared, HomeNotices &notices)
    : HomeConcern(shared), m_notices(notices), m_library(HomeLibrary::builtIn())
{
    m_libraryTakenIn.start();
}

StageLibraryStore &HomeStageLibrary::stageLibraryStore()
{
    // The store belongs to this state: it asks for the base only while the state lives.
    if (!m_stageLibraryStore)
        m_stageLibraryStore = std::make_unique<StageLibraryStore>(stageStorageFile(), [this] { return libraryBase(); });
    return *m_stageLibraryStore;
}

StageLibraryBase HomeStageLibrary::libraryBase() const
{
    return {builtInBackgrounds(), m_library.targetTypes, builtInStages(), m_library.distanceOptions.size(),
            m_library.sceneReviewMarks};
}

ReviewMarksStore &HomeStageLibrary::reviewMarksStore()
{
    // Without a file the built-in favourites stand: the first toggle writes them along with its own key.
    if (!m_reviewMarksStore) {
        m_reviewMarksStore = std::make_unique<ReviewMarksStore>(sceneReviewFile(),
                                                                ReviewMarksFile::favouriteMarks(builtInStages()));
    }
    return *m_reviewMarksStore;
}

QCoro::Task<> HomeStageLibrary::loadSceneReviewMarks()
{
    // Read off the window thread: a large or slow file must not hold up the first frame. Until it is read the
    // built-in favourites show; a library read meanwhile takes the marks in when it lands (takeInStageLibrary).
    const QPointer<HomeStageLibrary> self(this);
    QCoro::Task<ReviewMarksFile::Reading> reading = reviewMarksStore().load();
    ReviewMarksFile::Reading marks = co_await reading;
    if (!self || marks.status != ReviewMarksFile::Reading::Status::ok)
        co_return;
    m_library.sceneReviewMarks = std::move(marks.marks);
    ReviewMarksFile::markFavourites(m_library.stageConfigurations, m_library.sceneReviewMarks);
    update();
}

QCoro::Task<> HomeStageLibrary::loadSavedStageConfigurations()
{
    // The image folders of scene imports killed part way: nothing refers to them.
    runDetached(ScenePackageCodec::removeInstallLeftovers(stageStorageDirectoryPath()),
                QStringLiteral("removeInstallLeftovers"));
    QPointer<HomeStageLibrary> self(this);
    // The marks the load merges with (libraryBase), asked for as it starts.
    const QSet<QString> marksWhenRead = m_library.sceneReviewMarks;
    QCoro::Task<StageLibraryLoad> loading = stageLibraryStore().load();
    const StageLibraryLoad load = co_await loading;
    if (!self)
        co_return;
    takeInStageLibrary(load, marksWhenRead);
    m_libraryTakenIn.finish();
}

void HomeStageLibrary::takeInStageLibrary(const StageLibraryLoad &load, const QSet<QString> &marksWhenRead)
{
    // Taken in after dispose() as well (without a state update): the writes waiting for this load build their
    // lists from these fields, and must not write a library without the stored stages.
    if (load.customTargetTypes) {
        QList<TargetTypeDefinition> types;
        for (const TargetTypeDefinition &type : std::as_const(m_library.targetTypes)) {
            if (type.isAsset)
                types.append(type);
        }
        types.append(*load.customTargetTypes);
        m_library.targetTypes = std::move(types);
    }
    if (load.stages && load.backgrounds) {
        m_library.backgrounds = *load.backgrounds;
        m_library.stageConfigurations = *load.stages;
        // A mark toggled while the file was read.
        if (m_library.sceneReviewMarks != marksWhenRead)
            ReviewMarksFile::markFavourites(m_library.stageConfigurations, m_library.sceneReviewMarks);
        emit backgroundsReplaced();
    }
    if (load.customTargetTypes || load.stages)
        update();
    if (load.skippedEntries > 0 && mounted())
        m_notices.loadNotice(localizedLiteral(StageLibraryFile::skippedEntriesText));
}

StageLibraryLists HomeStageLibrary::libraryLists() const
{
    return {m_library.backgrounds, m_library.targetTypes, m_library.stageConfigurations};
}

QCoro::Task<WriteResult> HomeStageLibrary::writeStageConfigurations(ListsSource lists)
{
    QPointer<HomeStageLibrary> self(this);
    if (!m_libraryTakenIn.future().isFinished()) {
        ++m_writesAwaitingLoad;
        QFuture<void> takenIn = m_libraryTakenIn.future();
        co_await takenIn;
        if (!self)
            co_return WriteResult::failure(QStringLiteral("the stage library was closed before it was read"));
        --m_writesAwaitingLoad;
    }
    QCoro::Task<WriteResult> writing = stageLibraryStore().save(lists());
    co_return co_await writing;
}

int HomeStageLibrary::pendingLibraryWrites() const
{
    return m_writesAwaitingLoad + (m_stageLibraryStore ? m_stageLibraryStore->pendingWrites() : 0);
}

QCoro::Task<WriteResult> HomeStageLibrary::persistSavedStageConfigurations()
{
    // A newer write carries the same lists or later ones: its own outcome is the one to tell.
    const FlowTicket ticket = m_libraryPersists.start(this);
    // Asked for only while the state lives.
    QCoro::Task<WriteResult> writing = writeStageConfigurations([this] { return libraryLists(); });
    const WriteResult result = co_await writing;
    if (!result && ticket.isCurrent())
        reportLibraryWriteFailure();
    co_return result;
}

void HomeStageLibrary::reportLibraryWriteFailure()
{
    if (!mounted() || !m_shared.hooks.writeFailure)
        return;
    QPointer<HomeStageLibrary> self(this);
    m_shared.hooks.writeFailure(libraryWriteFailedText, retryActionLabel, [self] {
        if (self)
            runDetached(self->persistSavedStageConfigurations(), QStringLiteral("persistSavedStageConfigurations"));
    });
}

void HomeStageLibrary::setLibraryTransferBusy(bool busy)
{
    m_library.libraryTransferBusy = busy;
}

int HomeStageLibrary::appendTargetType(TargetTypeDefinition type)
{
    m_library.targetTypes.append(std::move(type));
    return static_cast<int>(m_library.targetTypes.size()) - 1;
}

int HomeStageLibrary::appendBackground(StageBackground background)
{
    m_library.backgrounds.append(std::move(background));
    return static_cast<int>(m_library.backgrounds.size()) - 1;
}

int HomeStageLibrary::appendStage(StageConfiguration stage)
{
    // A mark kept from a deleted stage of the same name makes it a favourite, as the training centre lists it.
    stage.favorite = m_library.sceneReviewMarks.contains(ReviewMarksFile::favouriteKey(stage.name));
    m_library.stageConfigurations.append(std::move(stage));
    return static_cast<int>(m_library.stageConfigurations.size()) - 1;
}

void HomeStageLibrary::takeInWrittenLists(QList<StageBackground> backgrounds, QList<TargetTypeDefinition> targetTypes,
                                    QList<StageConfiguration> stages)
{
    m_library.backgrounds = std::move(backgrounds);
    m_library.targetTypes = std::move(targetTypes);
    m_library.stageConfigurations = std::move(stages);
}

} // namespace velkor
