#pragma once

// Where every stored file lives. Each folder chain reads its environment variables when called (tests change
// them) and joins with "/" only.
//
// Rules shared by the chains:
// - "set" means the variable exists; "non-empty" means it exists with a value.
// - A chain never yields a folder at the file-system root from an empty variable ("/.velkor", "/Documents/…"):
//   where the chain would use an empty value as its base, the empty variable counts as unset instead.
// - Off Windows, where APPDATA, LOCALAPPDATA and USERPROFILE are normally unset, a chain that would end at the
//   current folder tries a non-empty HOME first.

#include <QString>

namespace velkor {

class StoragePaths {
public:
    // Language file ".velkor/language.txt".
    // Base: APPDATA, else USERPROFILE, (else HOME off Windows), else the current folder; empty counts as unset.
    static QString languageFolder();

    // Calibration profile "calibration_v2.json", visual settings "scene_visual_settings.json" and camera hardware
    // settings "camera_hardware_settings.json", all in ".velkor".
    // Base: LOCALAPPDATA, else USERPROFILE, (else HOME off Windows), else the current folder; empty counts as
    // unset.
    static QString calibrationFolder();

    // Laser tuning store "laser_tuning_scenes.json" and laser presets "laser_profiles.json", in ".velkor".
    // Base: HOME when non-empty; an empty HOME means the current folder without trying USERPROFILE; when HOME
    // is unset, USERPROFILE when non-empty, else the current folder.
    static QString laserTuningFolder();

    // The home screen's documents folder: stage library "stage_configurations.json", review marks
    // "scene_review_marks.json", session history "session_history.json", shooter profiles
    // "shooter_profiles.json", projection geometry "projection_geometry.json", the home screen's own
    // "target_zoom.json", the image library "library-images", imported scenes "imported-scenes", and the CSV,
    // HTML and backup exports.
    // Base: HOME when set at all, else USERPROFILE. A non-empty base gives <base>/Documents/Velkor; an empty or
    // missing one gives the current folder itself (no Documents/Velkor below it).
    static QString homeDocumentsFolder();

    // The scenes' documents folder: timer settings "training_timer_settings.json", the "target_zoom.json"
    // beside it, per-scene session folders "<storage key>" (ending in "_sessions"), scene settings files
    // ("drill_…", "challenge_…", "journey_…", "sport_…_settings.json", "city_walk_settings.json",
    // "clay_range_settings.json", "forest_patrol_settings.json", "sporting_clays_settings.json") and the journey
    // memory "journey_event_memory.json".
    // Base: HOME, else USERPROFILE, else the current folder, followed by Documents/Velkor. An empty variable would
    // put the folder at the root, so it counts as unset: the result is always <non-empty base>/Documents/Velkor
    // or <current folder>/Documents/Velkor.
    static QString sceneDocumentsFolder();

    // The process's current folder with "/" separators.
    static QString currentFolder();

    // `folder` + "/" + `name`, without doubling a separator that `folder` already ends with. An empty folder
    // gives `name` itself.
    static QString join(const QString &folder, const QString &name);
};

} // namespace velkor
