#pragma once

// The questions the home screen asks when the user brings in an own picture or draws a picture target's zones:
// the name of a picked picture, and the zones of a custom target type. The home state asks through this interface;
// the in-window dialogs answer (custom_target_editor_dialog.h, image_name_dialog.h), a script answers in tests.

#include "stages/library_image_import.h"
#include "targets/target_type_definition.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace velkor {

class OverlayHost;

class CustomTargetPrompts {
public:
    virtual ~CustomTargetPrompts() = default;
    // The trimmed, non-blank name confirmed, or nothing when cancelled or dismissed.
    virtual QCoro::Task<std::optional<QString>> askImageName(LibraryImageKind kind, QString suggestion) = 0;
    // The new type the editor saved from `type`, or nothing when it was closed without saving.
    virtual QCoro::Task<std::optional<TargetTypeDefinition>> editCustomTarget(TargetTypeDefinition type) = 0;
};

// The questions asked through the in-window dialogs over `host`.
std::shared_ptr<CustomTargetPrompts> overlayCustomTargetPrompts(OverlayHost &host);

} // namespace velkor
