/*
 * Builds the gong list on the first call and returns a reference to that same list afterwards.
 */
#include "targets/gong_definition.h"

namespace velkor {

const QList<GongDefinition> &GongDefinition::catalogue()
{
    // Append new gongs: inserting one earlier would shift the stored indexes.
    static const QList<GongDefinition> gongs{
        {QStringLiteral("Gong 8\""), 8.0, 20.3, QStringLiteral("metaliczny ping")},
        {QStringLiteral("Gong 10\""), 10.0, 25.4, QStringLiteral("głęboki gong")},
        {QStringLiteral("Gong 12\""), 12.0, 30.5, QStringLiteral("mocny steel hit")},
    };
    return gongs;
}

} // namespace velkor
