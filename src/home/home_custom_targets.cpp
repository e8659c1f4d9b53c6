// Own pictures and custom targets on the home screen: a picked picture is named, copied into the image library and
// added as a new target type or background, selected, and the library written; a new target type then opens the
// custom target editor. An edited custom target comes back as a further type, put on the selected placed target;
// the type it was made from stays, so that stages using it keep it.
//
// Every step after a wait first checks that the home screen is still shown and ends quietly when it is not. Nothing
// is added to the lists before its picture was copied. A failed library write is told to the user (the write
// failure handler with its retry); the entry stays in the lists in memory and nothing further opens.

#include "home/home_notices.h"
#include "home/home_run_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"

#include "stages/custom_target_prompts.h"

#include <QPointer>

#include <memory>

namespace velkor {

const QString HomeStageBuilder::customTargetSavedText =
    QStringLiteral("Zapisano własną tarczę. Zapisz także scenę, aby zachować jej użycie.");

QCoro::Task<> HomeStageBuilder::editSelectedCustomTarget()
{
    if (m_run.running || library().targetTypes.isEmpty())
        co_return;
    const int index = m_builder.targetTypeIndex;
    if (index < 0 || index >= library().targetTypes.size())
        co_return;
    const TargetTypeDefinition type = library().targetTypes[index];
    if (type.kind != TargetKind::customImage)
        co_return;
    std::shared_ptr<CustomTargetPrompts> prompts = m_library.customTargetPrompts();
    if (!prompts)
        co_return;

    QPointer<HomeStageBuilder> self(this);
    QCoro::Task<std::optional<TargetTypeDefinition>> editing = prompts->editCustomTarget(type);
    const std::optional<TargetTypeDefinition> edited = co_await editing;
    if (!self || !mounted() || !edited)
        co_return;

    m_builder.targetTypeIndex = m_library.appendTargetType(*edited);
    StageTargetInstance target = selectedStageTarget();
    target.targetTypeIndex = m_builder.targetTypeIndex;
    replaceSelectedStageTarget(target);
    update();

    QCoro::Task<bool> writing = persistLibraryOrReport();
    const bool written = co_await writing;
    if (self && written)
        m_notices.passingMessage(customTargetSavedText);
}

QCoro::Task<> HomeStageBuilder::importTargetFromPath()
{
    QPointer<HomeStageBuilder> self(this);
    QCoro::Task<std::optional<TargetTypeDefinition>> picking = m_library.pickTargetImage();
    const std::optional<TargetTypeDefinition> type = co_await picking;
    if (!self || !mounted() || !type)
        co_return;

    m_builder.targetTypeIndex = m_library.appendTargetType(*type);
    if (!m_builder.stageTargets.isEmpty()) {
        StageTargetInstance target = selectedStageTarget();
        target.targetTypeIndex = m_builder.targetTypeIndex;
        replaceSelectedStageTarget(target);
    }
    showPanelSection(PanelSectionId::builder);
    update();

    QCoro::Task<bool> writing = persistLibraryOrReport();
    const bool written = co_await writing;
    if (!self || !mounted() || !written)
        co_return;
    QCoro::Task<> editing = editSelectedCustomTarget();
    co_await editing;
}

QCoro::Task<> HomeStageBuilder::importBackgroundFromPath()
{
    QPointer<HomeStageBuilder> self(this);
    QCoro::Task<std::optional<StageBackground>> picking = m_library.pickBackgroundImage();
    const std::optional<StageBackground> background = co_await picking;
    if (!self || !mounted() || !background)
        co_return;

    m_builder.backgroundIndex = m_library.appendBackground(*background);
    showPanelSection(PanelSectionId::builder);
    update();

    QCoro::Task<bool> writing = persistLibraryOrReport();
    co_await writing;
}

QCoro::Task<bool> HomeStageBuilder::persistLibraryOrReport()
{
    QPointer<HomeStageBuilder> self(this);
    try {
        QCoro::Task<WriteResult> writing = m_library.persistSavedStageConfigurations();
        co_return static_cast<bool>(co_await writing);
    } catch (...) {
        // persistSavedStageConfigurations tells its own failures; one that escaped it is told here.
        if (self)
            m_library.reportLibraryWriteFailure();
    }
    co_return false;
}

} // namespace velkor
