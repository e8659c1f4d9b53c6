// Own pictures for the stage library: a picked picture is named and copied into the image library. Nothing is
// added to the lists here: the builder adds what it gets and selects it (home_custom_targets.cpp).

#include "home/home_notices.h"
#include "home/home_stage_library.h"

#include "platform/file_dialogs.h"
#include "sharing/scene_package_codec.h"
#include "stages/custom_target_prompts.h"
#include "stages/library_image_import.h"

#include <QFileInfo>
#include <QPointer>

#include <exception>
#include <memory>

namespace velkor {

namespace {

// Picks, names and copies one picture: its name and the copy's path, or nothing.
struct PickedImage {
    QString name;
    QString copy;
};

// Both pickers share one road; only the kind of picture, its name question and what it becomes differ.
QCoro::Task<std::optional<PickedImage>> pickImage(HomeStageLibrary *state, std::shared_ptr<FileDialogs> files,
                                                         LibraryImageKind kind)
{
    QPointer<HomeStageLibrary> self(state);
    QCoro::Task<std::optional<QString>> choosing = files->openFile(
        OpenFileRequest(library_image::pickerFiles(kind), {}, HomeStageLibrary::stageStorageDirectoryPath()));
    const std::optional<QString> path = co_await choosing;
    if (!path || !self || !self->mounted() || !QFileInfo::exists(*path))
        co_return std::nullopt;

    const QString suggestion = library_image::suggestName(kind, *path);
    QCoro::Task<std::optional<QString>> asking =
        kind == LibraryImageKind::target ? self->askForTargetName(suggestion) : self->askForBackgroundName(suggestion);
    const std::optional<QString> name = co_await asking;
    if (!name || name->trimmed().isEmpty() || !self || !self->mounted())
        co_return std::nullopt;

    QCoro::Task<std::optional<QString>> copying = self->ownImageFile(*path);
    const std::optional<QString> copy = co_await copying;
    if (!copy || !self || !self->mounted())
        co_return std::nullopt;
    co_return PickedImage{name->trimmed(), *copy};
}

} // namespace

std::shared_ptr<CustomTargetPrompts> HomeStageLibrary::customTargetPrompts() const
{
    // The services' answerer, else the dialogs over the view's dialog host; none while neither is there, and every
    // question counts as cancelled.
    if (services().customTargetPrompts)
        return services().customTargetPrompts;
    OverlayHost *host = m_shared.dialogHost();
    return host ? overlayCustomTargetPrompts(*host) : nullptr;
}

QCoro::Task<std::optional<TargetTypeDefinition>> HomeStageLibrary::pickTargetImage()
{
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    QCoro::Task<std::optional<PickedImage>> picking = pickImage(this, files, LibraryImageKind::target);
    const std::optional<PickedImage> picked = co_await picking;
    if (!picked)
        co_return std::nullopt;
    co_return library_image::importedTargetType(picked->name, picked->copy);
}

QCoro::Task<std::optional<StageBackground>> HomeStageLibrary::pickBackgroundImage()
{
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    QCoro::Task<std::optional<PickedImage>> picking = pickImage(this, files, LibraryImageKind::background);
    const std::optional<PickedImage> picked = co_await picking;
    if (!picked)
        co_return std::nullopt;
    co_return library_image::importedBackground(picked->name, picked->copy);
}

QCoro::Task<std::optional<QString>> HomeStageLibrary::ownImageFile(QString path)
{
    QPointer<HomeStageLibrary> self(this);
    QString failure;
    try {
        QCoro::Task<QString> copying = ScenePackageCodec::copyImageToLibrary(path, stageStorageDirectoryPath());
        co_return co_await copying;
    } catch (const FormatError &refused) {
        failure = refused.userText();
    } catch (...) {
        failure = library_image::copyFailedText();
    }
    if (self)
        self->m_notices.sceneTransferMessage(failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> HomeStageLibrary::askForTargetName(QString suggestion)
{
    std::shared_ptr<CustomTargetPrompts> prompts = customTargetPrompts();
    if (!prompts)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = prompts->askImageName(LibraryImageKind::target, suggestion);
    const std::optional<QString> name = co_await asking;
    if (!name || name->trimmed().isEmpty())
        co_return std::nullopt;
    co_return name->trimmed();
}

QCoro::Task<std::optional<QString>> HomeStageLibrary::askForBackgroundName(QString suggestion)
{
    std::shared_ptr<CustomTargetPrompts> prompts = customTargetPrompts();
    if (!prompts)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = prompts->askImageName(LibraryImageKind::background, suggestion);
    const std::optional<QString> name = co_await asking;
    if (!name || name->trimmed().isEmpty())
        co_return std::nullopt;
    co_return name->trimmed();
}

} // namespace velkor
