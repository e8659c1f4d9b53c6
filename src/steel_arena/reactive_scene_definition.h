#pragma once

#include "steel_arena/scene_painter.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velkor {

class ArenaModel;

// The description of one animated scene that the reactive host screen runs: its texts, history key, sounds, the
// factory of its model and its painters, and optional hooks. Scene modules fill every field; only openSettings,
// overlayBuilder, statusLine and hintLine may be left empty.
struct ReactiveSceneDefinition {
    // Opens the scene's own settings dialog over `screen`. The future gives an empty function when the dialog was
    // cancelled, else the function that applies the new settings to the model.
    using OpenSettings = std::function<QFuture<std::function<void()>>(QWidget *screen)>;
    // An extra view over the scene layers; `reset` restarts the run without arming the start signal.
    using OverlayBuilder = std::function<QWidget *(ArenaModel &model, std::function<void()> reset)>;
    using StatusLine = std::function<QString(const ArenaModel &model)>;
    using HintLine = std::function<std::optional<QString>(const ArenaModel &model)>;
    using ModelFactory = std::function<std::unique_ptr<ArenaModel>()>;
    using TargetsPainterFactory = std::function<std::shared_ptr<ScenePainter>(ArenaModel &model)>;

    OpenSettings openSettings;
    OverlayBuilder overlayBuilder;
    bool impactOnHit = false;
    bool showsModeButtons = false;
    StatusLine statusLine;
    HintLine hintLine;
    QString staticModeLabel;
    QString title;
    QString subtitle;
    QString breadcrumb;
    QString category;
    QString storageKey;     // history folder name, ends in "_sessions"; also picks the scene's English hint
    QString motionModeLabel;
    QString impactSound;
    QString hintText;       // the scene's Polish instruction text
    ModelFactory createModel;
    std::shared_ptr<ScenePainter> environmentPainter;
    TargetsPainterFactory targetsPainter;
};

} // namespace velkor
