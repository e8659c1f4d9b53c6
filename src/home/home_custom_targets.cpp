// Own pictures and custom targets on the home screen: a picked picture is named, copied into the image library and
// added as a new target type or background, selected, and the library written; a new target type then opens the
// custom target editor. An edited custom target comes back as a further type, put on the selected placed target;
// the type it was made from stays, so that stages using it keep it.
//
// Every step after a wait first checks that the home screen is still shown and ends quietly when it is not. Nothing
// is added to the lists before its picture was copied. A failed library write is told to the user (the write
// failure handler with its retry); the entry stays in the lists in memory and nothing further opens.

#include "home/home_stages.h"
#include "home/trainer_home_state.h"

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

// The services' answerer, else the dialogs over the view's dialog host; none while neither is there, and every
// question counts as cancelled.
std::shared_ptr<CustomTargetPrompts> promptsOf(const std::shared_ptr<CustomTargetPrompts> &given,
                                               const std::function<OverlayHost *()> &dialogHost)
{
    if (given)
        return given;
    OverlayHost *host = dialogHost ? dialogHost() : nullptr;
    return host ? overlayCustomTargetPrompts(*host) : nullptr;
}

} // namespace

const QString HomeStages::customTargetSavedText =
    QStringLiteral("Zapisano własną tarczę. Zapisz także scenę, aby zachować jej użycie.");

QCoro::Task<> HomeStages::editSelectedCustomTarget()
{
    if (m_home.runControl().run().running || m_library.targetTypes.isEmpty())
        co_return;
    const int index = m_builder.targetTypeIndex;
    if (index < 0 || index >= m_library.targetTypes.size())
        co_return;
    const TargetTypeDefinition type = m_library.targetTypes[index];
    if (type.kind != TargetKind::customImage)
        co_return;
    std::shared_ptr<CustomTargetPrompts> prompts = promptsOf(services().customTargetPrompts, m_shared.hooks.dialogHost);
    if (!prompts)
        co_return;

    QPointer<HomeStages> self(this);
    QCoro::Task<std::optional<TargetTypeDefinition>> editing = prompts->editCustomTarget(type);
    const std::optional<TargetTypeDefinition> edited = co_await editing;
    if (!self || !mounted() || !edited)
        co_return;

    m_library.targetTypes.append(*edited);
    m_builder.targetTypeIndex = static_cast<int>(m_library.targetTypes.size()) - 1;
    StageTargetInstance target = selectedStageTarget();
    target.targetTypeIndex = m_builder.targetTypeIndex;
    replaceSelectedStageTarget(target);
    update();

    bool written = false;
    try {
        QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
        written = static_cast<bool>(co_await writing);
    } catch (...) {
        // persistSavedStageConfigurations tells its own failures; one that escaped it is told here.
        if (self)
            reportLibraryWriteFailure();
    }
    if (self && written)
        m_home.sceneTransfer().sceneTransferMessage(customTargetSavedText);
}

QCoro::Task<> HomeStages::importTargetFromPath()
{
    QPointer<HomeStages> self(this);
    QCoro::Task<std::optional<TargetTypeDefinition>> picking = pickTargetImage();
    const std::optional<TargetTypeDefinition> type = co_await picking;
    if (!self || !mounted() || !type)
        co_return;

    m_library.targetTypes.append(*type);
    m_builder.targetTypeIndex = static_cast<int>(m_library.targetTypes.size()) - 1;
    if (!m_builder.stageTargets.isEmpty()) {
        StageTargetInstance target = selectedStageTarget();
        target.targetTypeIndex = m_builder.targetTypeIndex;
        replaceSelectedStageTarget(target);
    }
    m_links.showPanelSection(PanelSectionId::builder);
    update();

    bool written = false;
    try {
        QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
        written = static_cast<bool>(co_await writing);
    } catch (...) {
        if (self)
            reportLibraryWriteFailure();
    }
    if (!self || !mounted() || !written)
        co_return;
    QCoro::Task<> editing = editSelectedCustomTarget();
    co_await editing;
}

QCoro::Task<> HomeStages::importBackgroundFromPath()
{
    QPointer<HomeStages> self(this);
    QCoro::Task<std::optional<StageBackground>> picking = pickBackgroundImage();
    const std::optional<StageBackground> background = co_await picking;
    if (!self || !mounted() || !background)
        co_return;

    m_library.backgrounds.append(*background);
    m_builder.backgroundIndex = static_cast<int>(m_library.backgrounds.size()) - 1;
    m_links.showPanelSection(PanelSectionId::builder);
    update();

    try {
        QCoro::Task<WriteResult> writing = persistSavedStageConfigurations();
        co_await writing;
    } catch (...) {
        if (self)
            reportLibraryWriteFailure();
    }
}

namespace {

// Picks, names and copies one picture: its name and the copy's path, or nothing.
struct PickedImage {
    QString name;
    QString copy;
};

// Both pickers share one road; only the kind of picture, its name question and what it becomes differ.
QCoro::Task<std::optional<PickedImage>> pickImage(HomeStages *state, std::shared_ptr<FileDialogs> files,
                                                         LibraryImageKind kind)
{
    QPointer<HomeStages> self(state);
    QCoro::Task<std::optional<QString>> choosing = files->openFile(OpenFileRequest(library_image::pickerFiles(kind)));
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

QCoro::Task<std::optional<TargetTypeDefinition>> HomeStages::pickTargetImage()
{
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    QCoro::Task<std::optional<PickedImage>> picking = pickImage(this, files, LibraryImageKind::target);
    const std::optional<PickedImage> picked = co_await picking;
    if (!picked)
        co_return std::nullopt;
    co_return library_image::importedTargetType(picked->name, picked->copy);
}

QCoro::Task<std::optional<StageBackground>> HomeStages::pickBackgroundImage()
{
    std::shared_ptr<FileDialogs> files =
        services().fileDialogs ? services().fileDialogs : std::make_shared<SystemFileDialogs>();
    QCoro::Task<std::optional<PickedImage>> picking = pickImage(this, files, LibraryImageKind::background);
    const std::optional<PickedImage> picked = co_await picking;
    if (!picked)
        co_return std::nullopt;
    co_return library_image::importedBackground(picked->name, picked->copy);
}

QCoro::Task<std::optional<QString>> HomeStages::ownImageFile(QString path)
{
    QPointer<HomeStages> self(this);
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
        self->m_home.sceneTransfer().sceneTransferMessage(failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> HomeStages::askForTargetName(QString suggestion)
{
    std::shared_ptr<CustomTargetPrompts> prompts = promptsOf(services().customTargetPrompts, m_shared.hooks.dialogHost);
    if (!prompts)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = prompts->askImageName(LibraryImageKind::target, suggestion);
    const std::optional<QString> name = co_await asking;
    if (!name || name->trimmed().isEmpty())
        co_return std::nullopt;
    co_return name->trimmed();
}

QCoro::Task<std::optional<QString>> HomeStages::askForBackgroundName(QString suggestion)
{
    std::shared_ptr<CustomTargetPrompts> prompts = promptsOf(services().customTargetPrompts, m_shared.hooks.dialogHost);
    if (!prompts)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> asking = prompts->askImageName(LibraryImageKind::background, suggestion);
    const std::optional<QString> name = co_await asking;
    if (!name || name->trimmed().isEmpty())
        co_return std::nullopt;
    co_return name->trimmed();
}

} // namespace velkor
