#pragma once

// An entry of the target type catalogue: how a target is drawn and scored (its kind), the texts shown about it,
// and for a picture target the picture and its optional zone rules.

#include "platform/json_io.h"
#include "targets/custom_target_rules.h"
#include "targets/target_hitbox_definition.h"
#include "targets/target_kind.h"

#include <QList>
#include <QString>

#include <optional>

namespace velkor {

struct TargetTypeDefinition {
    QString name = QStringLiteral("Cel z pliku");
    QString description = QStringLiteral("cel importowany z pliku");
    TargetKind kind = TargetKind::customImage;
    QString dimensions = QStringLiteral("PNG/JPG/WebP / skala wg dystansu");
    QString scoringModel = QStringLiteral("trafiony w prostokąt celu / miss poza nim");
    QList<TargetHitboxDefinition> hitboxes = defaultHitboxes();
    std::optional<QString> imageSource; // asset key when `isAsset`, else a file path
    bool isAsset = false;
    std::optional<CustomTargetRules> customRules;

    // The two label rows of a picture target: the picture itself is a hit, around it a miss.
    static QList<TargetHitboxDefinition> defaultHitboxes();

    // Throws RecordTypeError for a mistyped field, FormatError for bad custom rules.
    static TargetTypeDefinition fromJson(const Json &object);
    Json toJson() const;

    // Named; a picture target also needs its picture file to be there.
    bool isUsable() const;
    // Hits on it only ever stop at an obstacle.
    bool isObstacleOnly() const;
    // Hits on it are only ever no-shoot hits (or obstacles).
    bool isNoShootOnly() const;

    bool operator==(const TargetTypeDefinition &) const = default;
};

} // namespace velkor
