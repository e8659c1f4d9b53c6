#pragma once

// The camera texts that name an operating system. The camera service answers as the Windows build was first
// written (a listing without cameras counts as refused access, statuses that say "Windows"), and the home screen
// speaks of macOS consent; on Linux there is no consent step and those texts would send the user looking for a
// setting that does not exist. Each build takes the set of its own system; tests may take either.

#include <QString>

namespace velkor {

struct CameraSystemTexts {
    // "permission" of a camera listing that found no camera or failed (one that found some is "authorized").
    QString emptyListingPermission;
    // "deviceType" of every listed camera.
    QString deviceType;
    // Display names: this, then the position counted from 1.
    QString displayNamePrefix;
    // "configureLaserDetector" status when the camera did not start: this, then the failure's text.
    QString startFailurePrefix;
    // "detectCalibrationBoard" status: the service reads no board itself.
    QString boardDetectionStatus;
    // "recordCameraDiagnostics" error: the service records nothing.
    QString diagnosticsUnavailable;
    // Message of a method the service does not answer: this, then the method name.
    QString unknownMethodPrefix;
    // Camera status of the home screen while the access request ("requestPermission") runs.
    QString accessRequestStatus;
    // Camera preview placeholder while the permission is not "authorized".
    QString noPermissionPreview;
    // Camera preview placeholder while a listed camera starts.
    QString startingPreview;
    // The manual's lines on the camera card's access button and on the old manual laser mode.
    QString accessButtonHelp;
    QString manualLaserModeHelp;
    // The manual's lines on choosing the camera and on a camera missing from the list.
    QString cameraChoiceHelp;
    QString missingCameraHelp;
    // The tuning panel's hint on the keys that start the diagnostic recording (the Super key on Linux).
    QString diagnosticsShortcutHint;
    // The camera settings' line while the camera listing found no camera.
    QString noCameraSettingsStatus;

    static CameraSystemTexts windows();
    static CameraSystemTexts forLinux();
    // The set of the system this program was built for.
    static const CameraSystemTexts &thisSystem();
};

} // namespace velkor
