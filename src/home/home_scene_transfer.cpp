// Scene import and export: a library stage written as a scene package file, and a package file added to the
// library as a new stage.
//
// One flag makes the two exclusive of each other and of themselves, and keeps the library's own actions out while
// either runs. The import's lists are built when its library write runs, from the lists as they are then (the
// first library load may land while the dialogs are open): the package's background and new target types go last,
// and its stage's indexes follow them.

#include "home/home_scene_transfer.h"

#include "home/home_notices.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"

#include "calibration/camera_calibration.h"
#include "calibration/scene_visual_settings_store.h"
#include "l10n/translated_literals.h"
#include "platform/file_dialogs.h"
#include "sharing/scene_package_codec.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_transfer_prompts.h"
#include "sharing/scene_transfer_texts.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>

#include <memory>

namespace velkor {

namespace st = scene_transfer;

namespace {

// Marks a transfer under way in `library` until the returned guard goes, on every way out of the transfer; a
// library that went first is left alone.
auto holdLibraryTransfer(HomeStageLibrary &library)
{
    library.setLibraryTransferBusy(true);
    return qScopeGuard([library = QPointer<HomeStageLibrary>(&library)] {
        if (library)
            library->setLibraryTransferBusy(false);
    });
}

ScenePackageCatalog catalogOf(const HomeLibrary &library)
{
    return scenePackageCatalog(library.backgrounds, library.targetTypes, library.distanceOptions, library.gongs,
                               library.movingObjects, library.motionPaths, library.motionSpeeds);
}

QStringList storedNames(const QList<StageConfiguration> &stages)
{
    QStringList names;
    names.reserve(stages.size());
    for (const StageConfiguration &stage : stages)
        names.append(stage.name);
    return names;
}

FileTypeGroup sceneFiles()
{
    return FileTypeGroup(localizedLiteral(QStringLiteral("Sceny Velkor")), {QString::fromLatin1(st::fileExtension)});
}

// `lists` with the installed package after them. The package's indexes were given against a catalogue of
// `catalogTypes` target types; built-in types come first in every list, so only the new types move.
StageLibraryLists withImportedScene(StageLibraryLists lists, const ImportedScenePackage &package,
                                    qsizetype catalogTypes)
{
    const int shift = static_cast<int>(lists.targetTypes.size() - catalogTypes);
    const auto moved = [&](int index) { return index >= catalogTypes ? index + shift : index; };
    StageConfiguration stage = package.stage;
    stage.favorite = false;
    stage.backgroundIndex = static_cast<int>(lists.backgrounds.size());
    stage.targetTypeIndex = moved(stage.targetTypeIndex);
    for (StageTargetInstance &target : stage.targets)
        target.targetTypeIndex = moved(target.targetTypeIndex);
    lists.backgrounds.append(package.background);
    lists.targetTypes.append(package.customTargetTypes);
    lists.stages.append(std::move(stage));
    return lists;
}

// The questions' answerer: the services' one, else the dialogs over the view's dialog host; none while neither is
// there, and every question counts as cancelled.
std::shared_ptr<SceneTransferPrompts> transferPrompts(const std::shared_ptr<SceneTransferPrompts> &given,
                                                      const std::function<OverlayHost *()> &dialogHost)
{
    if (given)
        return given;
    OverlayHost *host = dialogHost ? dialogHost() : nullptr;
    return host ? overlaySceneTransferPrompts(*host) : nullptr;
}

// Removes what an import installed; failures are ignored, the import has failed already.
QCoro::Task<> rollBackImport(std::optional<QString> storedKey, QString imageFolder)
{
    if (storedKey) {
        try {
            QCoro::Task<WriteResult> removing = SceneVisualSettingsStore(*storedKey).save(std::nullopt);
            co_await removing;
        } catch (...) {
        }
    }
    if (!imageFolder.isEmpty())
        QDir(imageFolder).removeRecursively();
}

} // namespace

HomeSceneTransfer::HomeSceneTransfer(HomeShared &shared, HomeNotices &notices, HomeStageLibrary &library,
                                     const HomeStageBuilder &stageBuilder)
    : HomeConcern(shared), m_notices(notices), m_library(library), m_stageBuilder(stageBuilder)
{
}

bool HomeSceneTransfer::libraryTransferBusy() const
{
    return m_library.libraryTransferBusy();
}

QCoro::Task<> HomeSceneTransfer::importTrainingLibrary()
{
    if (libraryTransferBusy())
        co_return;
    const auto busy = holdLibraryTransfer(m_library);
    QPointer<HomeSceneTransfer> self(this);
    const auto gone = [&self] { return !self || !self->mounted(); };
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    const bool keepsVisuals = services().calibration != nullptr; // without it the home keeps no visual values

    QCoro::Task<std::optional<QString>> choosing =
        files->openFile(OpenFileRequest(sceneFiles(), {}, HomeStageLibrary::stageStorageDirectoryPath()));
    const std::optional<QString> file = co_await choosing;
    if (!self || !file)
        co_return;

    std::optional<QString> storedKey; // the visual settings key written, for the rollback
    QString imageFolder;              // the installed package's folder until the import is complete
    QString failure;
    try {
        QCoro::Task<Json> reading = ScenePackageCodec::read(*file);
        Json root = co_await reading;
        if (gone())
            co_return;
        const QString packageName = scene_package::text(
            scene_package::memberOrNull(scene_package::map(scene_package::memberOrNull(root, "scene")), "name"),
            scene_package::maxNameLength);
        const QStringList names = storedNames(m_library.library().stageConfigurations);

        std::shared_ptr<SceneTransferPrompts> prompts =
            transferPrompts(services().sceneTransferPrompts, m_shared.hooks.dialogHost);
        std::optional<QString> chosen;
        if (prompts) {
            QCoro::Task<std::optional<QString>> asking =
                prompts->askImportName(ImportNameRequest(packageName, st::importProposal(packageName, names), names));
            chosen = co_await asking;
        }
        if (!chosen || gone())
            co_return;

        const ScenePackageCatalog catalog = catalogOf(m_library.library());
        QCoro::Task<ImportedScenePackage> installing =
            ScenePackageCodec::install(std::move(root), catalog, HomeStageLibrary::stageStorageDirectoryPath(), *chosen);
        const ImportedScenePackage package = co_await installing;
        imageFolder = package.imageFolder;
        if (!self)
            throw std::runtime_error("the home screen closed during the import");

        if (package.visualSettings && keepsVisuals) {
            storedKey = st::sceneKey(*chosen);
            QCoro::Task<WriteResult> storing = SceneVisualSettingsStore(*storedKey).save(package.visualSettings);
            if (const WriteResult stored = co_await storing; !stored)
                throw std::runtime_error(stored.error.toStdString());
            if (!self)
                throw std::runtime_error("the home screen closed during the import");
        }

        auto written = std::make_shared<std::optional<StageLibraryLists>>();
        QCoro::Task<WriteResult> writing =
            m_library.writeStageConfigurations([this, written, package, types = catalog.targetTypes.size()] {
                *written = withImportedScene(m_library.libraryLists(), package, types);
                return **written;
            });
        if (const WriteResult result = co_await writing; !result || !*written)
            throw std::runtime_error(result.error.toStdString());
        // Written: the next start reads the stage whatever happens now.
        imageFolder.clear();
        storedKey.reset();
        if (gone())
            co_return;
        m_library.takeInWrittenLists(std::move((*written)->backgrounds), std::move((*written)->targetTypes),
                                     std::move((*written)->stages));
        m_notices.status(QString::fromUtf8(st::importedStatus));
        update();
        m_notices.passingMessage(st::importedText(*chosen));
        co_return;
    } catch (const FormatError &error) {
        failure = error.userText();
    } catch (...) {
        failure = QString::fromUtf8(st::importFailedText);
    }
    QCoro::Task<> rollingBack = rollBackImport(storedKey, imageFolder);
    co_await rollingBack;
    if (self)
        self->m_notices.sceneTransferMessage(failure);
}

QCoro::Task<> HomeSceneTransfer::exportTrainingLibrary()
{
    if (libraryTransferBusy())
        co_return;
    const auto busy = holdLibraryTransfer(m_library);
    QPointer<HomeSceneTransfer> self(this);
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    const bool keepsVisuals = services().calibration != nullptr;

    const QList<StageConfiguration> &stages = m_library.library().stageConfigurations;
    if (stages.isEmpty())
        co_return;
    QStringList shownNames;
    for (const StageConfiguration &stage : stages)
        shownNames.append(stage.builtIn ? localizedLiteral(stage.name) : stage.name);
    const int selected =
        std::clamp(m_stageBuilder.builder().selectedStageIndex, 0, static_cast<int>(stages.size()) - 1);
    std::shared_ptr<SceneTransferPrompts> prompts =
        transferPrompts(services().sceneTransferPrompts, m_shared.hooks.dialogHost);
    if (!prompts)
        co_return;
    QCoro::Task<std::optional<int>> asking = prompts->askExportStage(ExportStageRequest(shownNames, selected));
    const std::optional<int> index = co_await asking;
    if (!self || !self->mounted() || !index || *index < 0 ||
        *index >= m_library.library().stageConfigurations.size())
        co_return;
    const QString stageName = m_library.library().stageConfigurations[*index].name;

    SaveLocationRequest request(st::suggestedFileName(stageName), {}, HomeStageLibrary::stageStorageDirectoryPath());
    request.typeGroups = {sceneFiles()};
    QCoro::Task<std::optional<QString>> choosing = files->saveLocation(std::move(request));
    const std::optional<QString> path = co_await choosing;
    if (!self || !path)
        co_return;

    m_notices.passingMessage(QString::fromUtf8(st::preparingExportText));
    QString outcome;
    bool saved = false;
    try {
        std::optional<SceneVisualSettings> settings;
        if (keepsVisuals) {
            QCoro::Task<std::optional<SceneVisualSettings>> loading =
                SceneVisualSettingsStore(st::sceneKey(stageName)).load();
            settings = co_await loading;
        }
        if (!self)
            co_return;
        // Taken together, right before encoding: the stage's indexes point into these lists.
        const StageConfiguration stage = m_library.library().stageConfigurations.value(*index);
        QCoro::Task<QByteArray> encoding =
            ScenePackageCodec::encode(stage, catalogOf(m_library.library()), settings);
        QByteArray bytes = co_await encoding;
        QCoro::Task<WriteResult> saving = ScenePackageCodec::save(*path, std::move(bytes));
        const WriteResult written = co_await saving;
        saved = static_cast<bool>(written);
        outcome = saved ? st::exportedText(stageName, *path) : QString::fromUtf8(st::exportFailedText);
    } catch (const FormatError &error) {
        outcome = error.userText();
    } catch (...) {
        outcome = QString::fromUtf8(st::exportFailedText);
    }
    if (!self)
        co_return;
    if (saved)
        self->m_notices.passingMessage(outcome);
    else
        self->m_notices.sceneTransferMessage(outcome);
}

} // namespace velkor
