#include "sharing/scene_package_codec.h"

#include "sharing/library_image_copy.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_encoder.h"
#include "sharing/scene_package_installer.h"
#include "sharing/scene_package_reader.h"
#include "sharing/scene_transfer_texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

namespace velkor {

namespace {

// Runs `work` on the global thread pool; its value or exception arrives through the future. Packages run to tens
// of megabytes, so unpacking, checking and writing them would otherwise hold up the window.
template <typename Work>
auto onWorker(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> future = promise->future();
    auto run = [promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    if (QCoreApplication::instance())
        QThreadPool::globalInstance()->start(std::move(run));
    else
        run(); // no event loop to come back to
    return future;
}

} // namespace

QCoro::Task<QByteArray> ScenePackageCodec::encode(StageConfiguration stage, ScenePackageCatalog catalog,
                                                  std::optional<SceneVisualSettings> visualSettings)
{
    QFuture<QByteArray> work = onWorker([stage = std::move(stage), catalog = std::move(catalog), visualSettings] {
        return encodeScenePackage(stage, catalog, visualSettings);
    });
    co_return co_await work;
}

QCoro::Task<WriteResult> ScenePackageCodec::save(QString file, QByteArray bytes)
{
    QFuture<WriteResult> work = onWorker([file = std::move(file), bytes = std::move(bytes)] {
        const WriteResult written = writeFileAtomically(file, bytes);
        // The folder is the user's: only the unique temporaries of this file and of other packages, never a
        // "<name>.tmp" that may be another program's.
        const QFileInfo target(file);
        const QString packageSuffix = QLatin1Char('.') + QLatin1String(scene_transfer::fileExtension);
        removeLeftoverTemporaries(
            target.absolutePath(),
            [name = target.fileName(), &packageSuffix](const QString &targetName) {
                return targetName == name || targetName.endsWith(packageSuffix);
            },
            LeftoverKind::uniqueFiles);
        return written;
    });
    co_return co_await work;
}

QCoro::Task<Json> ScenePackageCodec::read(QString file)
{
    QFuture<Json> work = onWorker([file = std::move(file)] { return readScenePackageFile(file); });
    co_return co_await work;
}

QCoro::Task<ImportedScenePackage> ScenePackageCodec::install(Json root, ScenePackageCatalog catalog,
                                                             QString storageFolder, QString name)
{
    QFuture<ImportedScenePackage> work =
        onWorker([root = std::move(root), catalog = std::move(catalog), storageFolder = std::move(storageFolder),
                  name = std::move(name)] { return installScenePackage(root, catalog, storageFolder, name); });
    co_return co_await work;
}

QCoro::Task<int> ScenePackageCodec::removeInstallLeftovers(QString storageFolder)
{
    QFuture<int> work =
        onWorker([storageFolder = std::move(storageFolder)] {
            return removeLeftoverSceneInstalls(storageFolder) + removeLeftoverLibraryImages(storageFolder);
        });
    co_return co_await work;
}

QCoro::Task<QString> ScenePackageCodec::copyImageToLibrary(QString file, QString storageFolder)
{
    QFuture<QString> work = onWorker([file = std::move(file), storageFolder = std::move(storageFolder)] {
        return copyImageFileToLibrary(file, storageFolder);
    });
    co_return co_await work;
}

QCoro::Task<> ScenePackageCodec::validateImage(QByteArray bytes)
{
    QFuture<void> work = onWorker([bytes = std::move(bytes)] { checkSceneImage(bytes); });
    co_await work;
}

} // namespace velkor
