/*
 * Gathers an installation's lists into one catalogue value, reducing gongs, moving objects, paths
 * and speeds to their names. A name's position is the index that stages store, so the order of the
 * definitions must be carried over as it is. Packing a stage goes through the options to swap such
 * an index for its name.
 */
#include "sharing/scene_package_catalog.h"

namespace velkor {

namespace {

// Blank or repeated names are kept, so that names[i] still belongs to definitions[i].
template <typename Definition>
QStringList namesOf(const QList<Definition> &definitions)
{
    QStringList names;
    names.reserve(definitions.size());
    for (const Definition &definition : definitions)
        names.append(definition.name);
    return names;
}

} // namespace

// The pointer refers into `options`, so it holds only while the catalogue lives and that list is
// unchanged.
const ScenePackageOption *ScenePackageCatalog::option(std::string_view key) const
{
    for (const ScenePackageOption &entry : options) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

const QStringList &voiceProfileNames()
{
    // Position is the stored index and the text is what packages carry: reordering changes what
    // saved indexes mean, renaming changes what new packages say.
    static const QStringList names = {QStringLiteral("Żeński"), QStringLiteral("Systemowy")};
    return names;
}

const QStringList &shotSoundNames()
{
    static const QStringList names = {QStringLiteral("Realistyczny"), QStringLiteral("Suchy trening"),
                                      QStringLiteral("Tłumiony")};
    return names;
}

ScenePackageCatalog scenePackageCatalog(const QList<StageBackground> &backgrounds,
                                        const QList<TargetTypeDefinition> &targetTypes,
                                        const QList<double> &distances, const QList<GongDefinition> &gongs,
                                        const QList<MovingObjectDefinition> &movingObjects,
                                        const QList<MotionPathDefinition> &motionPaths,
                                        const QList<MotionSpeedDefinition> &motionSpeeds)
{
    ScenePackageCatalog catalog;
    catalog.backgrounds = backgrounds;
    catalog.targetTypes = targetTypes;
    catalog.distances = distances;
    catalog.options = {
        {"gongIndex", namesOf(gongs)},
        {"movingObjectIndex", namesOf(movingObjects)},
        {"motionPathIndex", namesOf(motionPaths)},
        {"motionSpeedIndex", namesOf(motionSpeeds)},
        {"voiceProfileIndex", voiceProfileNames()},
        {"shotSoundIndex", shotSoundNames()},
    };
    return catalog;
}

} // namespace velkor
