#pragma once

// A background picture of the stage catalogue: built in (an asset) or imported by the user (a file).

#include "platform/json_io.h"

#include <QString>

namespace velkor {

struct StageBackground {
    QString name = QStringLiteral("Tło importowane");
    QString description = QStringLiteral("tło importowane");
    QString source; // asset key when `isAsset`, else a file path
    bool isAsset = false;

    static StageBackground fromJson(const Json &object);
    Json toJson() const;

    // Named, and its picture can be found: a well-formed asset key, or a regular file at `source`.
    bool isUsable() const;

    bool operator==(const StageBackground &) const = default;
};

} // namespace velkor
