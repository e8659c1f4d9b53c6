#pragma once

// The home state's stage library: the catalogues, the saved stages, the favourites and review marks, the own
// pictures and custom target types, with the library and marks files behind them. Its operations live in
// home_library_storage.cpp, home_library_marks.cpp and home_library_pictures.cpp. The stage builder reads it and
// adds to it; it knows nothing of the builder.

#include "home/home_concern.h"
#include "home/home_library_fields.h"
#include "platform/async_flow.h"
#include "stages/review_marks_store.h"
#include "stages/stage_library_store.h"

#include <QCoroTask>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velkor {

class CustomTargetPrompts;
class HomeNotices;

class HomeStageLibrary : public HomeConcern {
    Q_OBJECT

public:
    HomeStageLibrary(HomeShared &shared, HomeNotices &notices);

    const HomeLibrary &library() const { return m_library; }

    // ---- loads (started by the home state's initState) -------------------------------------------------------------
    QCoro::Task<> loadSceneReviewMarks();
    QCoro::Task<> loadSavedStageConfigurations();

    // ---- what the builder and the scene transfer change ----------------------------------------------------------
    // Each adds an entry at the end of its list and gives its index; not a state update by itself.
    int appendTargetType(TargetTypeDefinition type);
    int appendBackground(StageBackground background);
    int appendStage(StageConfiguration stage);
    // The lists a scene import wrote, taken in as the library's own.
    void takeInWrittenLists(QList<StageBackground> backgrounds, QList<TargetTypeDefinition> targetTypes,
                            QList<StageConfiguration> stages);
    // An import or export is under way. The library's own actions do nothing meanwhile: the transfer writes lists
    // it took from the library and would undo their changes.
    bool libraryTransferBusy() const { return m_library.libraryTransferBusy; }
    void setLibraryTransferBusy(bool busy);
    // The library's own backgrounds, target types and stages, as the library file holds them.
    StageLibraryLists libraryLists() const;
    static const QString libraryWriteFailedText;
    static const QString retryActionLabel;

    // ---- files (home_library_storage.cpp) ---------------------------------------------------------------------------
    // The home screen's documents folder, and the library and marks files in it.
    static QString stageStorageDirectoryPath();
    static QString stageStorageFile();
    static QString sceneReviewFile();
    // Gives the lists to write; called on the owner's thread, only while the library lives.
    using ListsSource = std::function<StageLibraryLists()>;
    // Writes the lists `lists` gives as the library file. Asked for before the first library load has been taken
    // in, it waits for it and only then asks for its lists, so that it writes the stored stages along with its
    // own instead of a library of the built-in stages alone. Leaves the state's lists alone (the caller takes its
    // lists in on success).
    QCoro::Task<WriteResult> writeStageConfigurations(ListsSource lists);
    // Writes of the library asked for whose outcome has not come yet, those waiting for the first load counted.
    int pendingLibraryWrites() const;
    // Writes the state's own backgrounds, target types and stages. A failure is reported to the write failure
    // handler with a retry, unless a newer write of the state's lists was asked for meanwhile.
    QCoro::Task<WriteResult> persistSavedStageConfigurations();
    // Tells the user that the library could not be written, with a retry.
    void reportLibraryWriteFailure();
    // Created at first use, on the library file of the documents folder at that moment.
    StageLibraryStore &stageLibraryStore();
    // Created at first use, on the marks file of the documents folder at that moment.
    ReviewMarksStore &reviewMarksStore();

    // ---- delete, favourites and marks (home_library_marks.cpp) -----------------------------------------------------
    // Indexes are clamped to the library, and none does anything while a scene transfer runs.
    // Removes the stage and writes the library; the last stage left is never removed.
    QCoro::Task<> deleteStageConfiguration(int index);
    // Toggles the stage's favourite mark, then writes the library whether the mark was written or not.
    QCoro::Task<> toggleStageFavorite(int index);
    // Adds `key` to the marks or removes it (toggleReviewMark, not awaited).
    void toggleSceneReview(const QString &key);
    // Saves the marks with `key` toggled through the marks store, off the window thread; the marks and favourites
    // follow once it has landed. A failed write changes nothing and shows its message.
    QCoro::Task<> toggleReviewMark(QString key);
    static const QString marksWriteFailedText;

    // ---- own pictures (home_library_pictures.cpp) ------------------------------------------------------------------
    // A picture picked, named and copied into the image library; nothing when any step is cancelled or fails.
    QCoro::Task<std::optional<TargetTypeDefinition>> pickTargetImage();
    QCoro::Task<std::optional<StageBackground>> pickBackgroundImage();
    QCoro::Task<std::optional<QString>> ownImageFile(QString path);
    QCoro::Task<std::optional<QString>> askForTargetName(QString suggestion);
    QCoro::Task<std::optional<QString>> askForBackgroundName(QString suggestion);
    // Who asks the picture questions: the services' answerer, else the dialogs over the dialog host; none while
    // neither is there.
    std::shared_ptr<CustomTargetPrompts> customTargetPrompts() const;

signals:
    // The library load replaced the backgrounds: an index into them may now point past the end.
    void backgroundsReplaced();

private:
    // Tests set fields as other operations would leave them (a selection past a shortened list).
    friend class TrainerHomeStateProbe;

    void takeInStageLibrary(const StageLibraryLoad &load, const QSet<QString> &marksWhenRead);
    // What the library file is merged onto: the built-in lists, the target types and the marks of this moment.
    StageLibraryBase libraryBase() const;

    HomeNotices &m_notices;
    HomeLibrary m_library;
    // Finished once the first library load has been taken in; the library's writes wait for it. Destroyed with
    // the library, which ends the wait of writes still waiting: they fail.
    QPromise<void> m_libraryTakenIn;
    int m_writesAwaitingLoad = 0;
    // Declared after the fields its base source reads, so destroyed before them; the writes already on the file's
    // chain land without it.
    std::unique_ptr<StageLibraryStore> m_stageLibraryStore;
    std::unique_ptr<ReviewMarksStore> m_reviewMarksStore;
    // Every write of the library's own lists takes a number; only the newest reports its failure.
    Generation m_libraryPersists;
};

} // namespace velkor
