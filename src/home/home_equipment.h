#pragma once

// The home state's devices: the cameras and displays the camera service lists, the chosen camera and format, the
// detector configuration sent to the camera service, the receiver of the camera service's events, and the
// projection geometry of the room.
//
// Camera listings and detector configurations take a number when they are asked for, and a reply is applied only
// while its request is the newest of its kind: an older reply that arrives late would otherwise put back a camera
// list or a detector status that a newer one replaced.

#include "home/home_concern.h"
#include "home/home_device_fields.h"
#include "platform/async_flow.h"
#include "platform/method_channel.h"
#include "training/projection_geometry_store.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class HomeEquipment : public HomeConcern {
    Q_OBJECT

public:
    explicit HomeEquipment(HomeShared &shared);
    ~HomeEquipment() override;

    const HomeDevices &devices() const { return m_devices; }

    // ---- start and end (in the order the home state calls them) ----------------------------------------------
    // Reads the geometry file at once.
    void readProjectionGeometry();
    // Installs the receiver of camera events; it stays until this is destroyed.
    void installCameraHandler();
    // Follows the detection settings (reconfiguring the detector) and the calibration (a change of this concern).
    void listen();
    void stopListening();

    // ---- listings and the detector -------------------------------------------------------------------------------
    QCoro::Task<> refreshDisplayDevices();
    // The stored calibration profile, then the laser tuning of the scene `sceneKeyNow` gives once the profile is
    // loaded (the home scene at that moment), then the camera listing.
    QCoro::Task<> initializeLaserAndCamera(std::function<QString()> sceneKeyNow);
    // Also the stage view's camera refresh action.
    QCoro::Task<> refreshCameraDevices();
    // Takes the device list and permission of a camera service reply (`devices`, `permission`), keeps the chosen
    // camera by id, clamps the camera and format indexes, sets the camera status and reconfigures the detector
    // with a restart.
    void applyCameraResponse(const ChannelMap &reply);
    static QString cameraStatusLabel(const QString &permission, qsizetype count);
    // Sends the chosen camera, its format and the rounded detection thresholds to the camera service; without an
    // authorised camera, disconnects the camera hardware controller instead.
    QCoro::Task<> configureLaserDetector(bool restart = false);
    // The receiver of the camera service's events.
    void handleCameraMethodCall(const MethodCall &call);
    // The calibration has an active mapping (nine homography values, or a mapping at all).
    bool cameraCalibrationReady() const;

signals:
    // The camera status line alone changed: the frame rate a streaming camera reports about once a second. It
    // reaches only the views that show the line; changed() is not emitted for it.
    void cameraStatusChanged();

public:

    // ---- choices (home_camera_actions.cpp) ----------------------------------------------------------------------
    // The camera and its format, each clamped to what is listed (a camera choice starts at its first format), then
    // the detector reconfigured without a restart.
    void selectCamera(int index);
    void selectCameraFormat(int index);
    // Asks the camera service for access and applies its reply as a listing; a failure goes to the status line.
    QCoro::Task<> requestCameraPermission();

    // ---- projection geometry (home_geometry_actions.cpp) -----------------------------------------------------------
    // Steps of 0.5 m and of 5 inches, kept within 1..25 m and 40..200 inches, each written to the geometry file.
    void changeShooterDistance(double delta);
    void changeScreenDiagonal(int steps);
    // Writes the geometry file at once; the fields take the values only when the write succeeded.
    void saveProjectionGeometry(std::optional<double> screenDiagonalInches,
                                std::optional<double> shooterDistanceMeters);
    // A new store object on the home documents folder's file at every call.
    static ProjectionGeometryStore projectionGeometryStore();
    static const QString projectionGeometryWriteFailedText;

private:
    void onLaserSettingsChanged();
    // The text of a failed camera call for a status line.
    static QString failureText(const std::exception &error);
    // A reply of the camera facade that must be a map or none.
    QCoro::Task<std::optional<ChannelMap>> invokeMap(QString method, ChannelValue arguments = {}) const;

    HomeDevices m_devices;
    bool m_handlerInstalled = false;
    QList<QMetaObject::Connection> m_listeners;
    // Every camera listing, display listing and detector configuration takes a number from its generation.
    Generation m_cameraListings;
    Generation m_displayListings;
    Generation m_configurations;
};

} // namespace velkor
