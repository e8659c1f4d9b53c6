#pragma once

// A library stage name that no stage holds yet. Names are compared in lower case, so "Draw" and "draw" collide.
// A taken name gets a counter from 2: `base + opening + counter + ")"`, with the opening " (" when the current stage
// is saved and " (import " when a package is imported. The counter always follows the base, never an earlier try.
// The base is shortened when needed so the suffixed name stays within `maxLength`: a longer name could be saved but
// its package could never be imported again.

#include <QString>
#include <QStringList>

namespace velkor {

inline constexpr int maxStageNameLength = 160;

QString freeStageName(const QString &base, const QStringList &takenNames, const QString &opening,
                      int maxLength = maxStageNameLength);

} // namespace velkor
