#pragma once

// The two questions a scene transfer asks inside the window: the name an imported stage takes in the library, and
// which library stage to export. The home state asks through this interface; the in-window dialogs answer
// (scene_transfer_dialogs.h), a script answers in tests.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace velkor {

class OverlayHost;

struct ImportNameRequest {
    ImportNameRequest(QString packageName, QString proposal, QStringList stageNames)
        : packageName(std::move(packageName)), proposal(std::move(proposal)), stageNames(std::move(stageNames))
    {
    }
    QString packageName;
    QString proposal;       // the field's first text
    QStringList stageNames; // the library's stored names, which the new name must not repeat in any letter case
};

struct ExportStageRequest {
    ExportStageRequest(QStringList stageNames, int selectedIndex)
        : stageNames(std::move(stageNames)), selectedIndex(selectedIndex)
    {
    }
    QStringList stageNames; // as displayed, in library order
    int selectedIndex;      // within the list
};

class SceneTransferPrompts {
public:
    virtual ~SceneTransferPrompts() = default;
    // The trimmed name chosen, or nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> askImportName(ImportNameRequest request) = 0;
    // The index of the stage chosen, or nothing when cancelled.
    virtual QCoro::Task<std::optional<int>> askExportStage(ExportStageRequest request) = 0;
};

// The questions asked through the in-window dialogs over `host` (OverlaySceneTransferPrompts).
std::shared_ptr<SceneTransferPrompts> overlaySceneTransferPrompts(OverlayHost &host);

} // namespace velkor
