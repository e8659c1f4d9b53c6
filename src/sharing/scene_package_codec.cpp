/*
 * Puts the blocking package and picture work behind coroutines. Every call moves its arguments
 * into a job, starts it on the job pool and awaits the future, so the caller is suspended rather
 * than blocked. The work itself is done by plain functions elsewhere, and their exceptions come
 * out of the co_await. No state is shared between calls, so any order is possible as far as this
 * class goes.
 */
#include "sharing/scene_package_codec.h"

#include "platform/job_pool.h"
#include "sharing/library_image_copy.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_encoder.h"
#include "sharing/scene_package_installer.h"
#include "sharing/scene_package_reader.h"
#include "sharing/scene_transfer_texts.h"

#include <QFileInfo>
#include <QCoroFuture>
#include <QFuture>

#include <utility>

namespace velkor {

// Each call runs on the job pool: packages run to tens of megabytes, so unpacking, checking and writing them would
// otherwise hold up the window, and on the painting pool its frames.

QCoro::Task<QByteArray> ScenePackageCodec::encode(StageConfiguration stage, ScenePackageCatalog catalog,
                                                  std::optional<SceneVisualSettings> visualSettings)
{
    // The job owns the stage and catalogue it reads, so nothing in it refers to the caller's
    // objects from another thread.
    QFuture<QByteArray> work = runOnJobPool([stage = std::move(stage), catalog = std::move(catalog), visualSettings] {
        return encodeScenePackage(stage, catalog, visualSettings);
    });
    co_return co_await work;
}

QCoro::Task<WriteResult> ScenePackageCodec::save(QString file, QByteArray bytes)
{
    QFuture<WriteResult> work = runOnJobPool([file = std::move(file), bytes = std::move(bytes)] {
        // Kept before the cleanup and returned unchanged after it, so what the cleanup finds or
        // removes never alters the reported outcome of the write.
        const WriteResult written = writeFileAtomically(file, bytes);
        // The folder is the user's: only the unique temporaries of this file and of other packages, never a
        // "<name>.tmp" that may be another program's.
        const QFileInfo target(file);
        // The leading dot makes the match a real extension, not just a name that happens to end in
        // the same letters.
        const QString packageSuffix = QLatin1Char('.') + QLatin1String(scene_transfer::fileExtension);
        removeLeftoverTemporaries(
            target.absolutePath(),
            [name = target.fileName(), &packageSuffix](const QString &targetName) {
                // The saved file's own name is matched as well, since it may have been saved
                // without the package extension.
                return targetName == name || targetName.endsWith(packageSuffix);
            },
            LeftoverKind::uniqueFiles);
        return written;
    });
    co_return co_await work;
}

QCoro::Task<Json> ScenePackageCodec::read(QString file)
{
    QFuture<Json> work = runOnJobPool([file = std::move(file)] { return readScenePackageFile(file); });
    co_return co_await work;
}

QCoro::Task<ImportedScenePackage> ScenePackageCodec::install(Json root, ScenePackageCatalog catalog,
                                                             QString storageFolder, QString name)
{
    QFuture<ImportedScenePackage> work =
        runOnJobPool([root = std::move(root), catalog = std::move(catalog), storageFolder = std::move(storageFolder),
                  name = std::move(name)] { return installScenePackage(root, catalog, storageFolder, name); });
    co_return co_await work;
}

QCoro::Task<int> ScenePackageCodec::removeInstallLeftovers(QString storageFolder)
{
    QFuture<int> work =
        runOnJobPool([storageFolder = std::move(storageFolder)] {
            // The sum covers both folders: 2 from installs and 1 from picture copies give 3.
            return removeLeftoverSceneInstalls(storageFolder) + removeLeftoverLibraryImages(storageFolder);
        });
    co_return co_await work;
}

QCoro::Task<QString> ScenePackageCodec::copyImageToLibrary(QString file, QString storageFolder)
{
    QFuture<QString> work = runOnJobPool([file = std::move(file), storageFolder = std::move(storageFolder)] {
        return copyImageFileToLibrary(file, storageFolder);
    });
    co_return co_await work;
}

QCoro::Task<> ScenePackageCodec::validateImage(QByteArray bytes)
{
    // The pixel count is dropped; finishing without an exception is the whole answer.
    QFuture<void> work = runOnJobPool([bytes = std::move(bytes)] { checkSceneImage(bytes); });
    co_await work;
}

} // namespace velkor
