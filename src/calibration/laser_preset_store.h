#pragma once

// The user's laser presets: named detection profiles kept in ".velkor/laser_profiles.json" beside the per-scene
// tuning, as {"profiles": [profile, …]}. Once the user has saved one, the file holds every preset the picker
// offered, the built-in ones included, with the new one last.

#include "calibration/laser_detection_settings.h"
#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QString>

#include <vector>

namespace velkor {

class WriteChain;

using LaserPresetList = std::vector<LaserDetectionSettingsPtr>;

class LaserPresetStore {
public:
    using Value = LaserPresetList;

    static constexpr auto fileName = "laser_profiles.json";

    // The file in the laser tuning folder, looked up afresh on every call.
    static QString defaultFile();

    // "Czerwony laser / indoor", "… / outdoor", "… / projektor jasny": the shared built-in instances, in this order.
    static LaserPresetList builtInPresets();

    // Merges `stored` into `presets` one by one: a preset whose name exactly matches an entry (case-sensitive)
    // replaces the first such entry in place; any other is added at the end.
    static void merge(LaserPresetList &presets, const LaserPresetList &stored);

    // Whether `presets` holds one named exactly `name`.
    static bool containsName(const LaserPresetList &presets, const QString &name);

    // What a load read: the picker tells a file it could not read from one of another shape.
    struct LoadResult {
        enum class Status {
            missing, // no file
            loaded,  // {"profiles": [...]}: `presets` holds its object elements, in file order
            ignored, // valid JSON of another shape
            failed,  // unreadable or not JSON
        };
        Status status = Status::missing;
        LaserPresetList presets;
    };
    using Loaded = LoadResult;

    // Without a file the store uses the user's file, looked up afresh on every call.
    explicit LaserPresetStore(QString file = {});

    QString file() const;

    // Waits for queued writes, then reads the file (a job of the write chain, off this thread).
    QCoro::Task<LoadResult> load() const;

    // Queues a write of `presets` as the whole file. An existing file that does not read as {"profiles": [...]},
    // holds a member beside "profiles", an element that is not a preset object, a preset with a member a preset is
    // not written with, or a key given twice, is moved aside first, so that nothing the picker could not read is
    // lost to this write. A list the reader would refuse is not written.
    QCoro::Task<WriteResult> save(LaserPresetList presets) const;

    // The file's write chain, shared by every store object on the file and living as long as the process.
    WriteChain &writeChain() const;

private:
    QString m_file;
};

static_assert(FileStore<LaserPresetStore>);

} // namespace velkor
