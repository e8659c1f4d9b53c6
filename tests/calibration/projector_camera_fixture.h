#pragma once

// A projector and a camera, simulated: the application draws a scene (a background and moving discs), the
// projector throws it on a wall, and a camera sees the wall through a perspective with lens distortion, with
// sensor noise, a slowly drifting exposure and a delay behind the application's picture. Laser flashes land
// on the wall for one camera frame. The clip runs through the program's laser road: the detector, the
// typed laser hit, the scene mapping, the scene light guard fed with the application's picture every 50 ms,
// and the refractory gate; the fixture counts the flashes found and missed and the shots that no laser made.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

namespace velkor::test {

struct MovingDisc {
    QColor colour;
    double diameter = 0.05; // in scene widths
    QPointF start;          // normalised scene point
    double angle = 0;       // direction of travel, radians
    double speed = 0;       // scene widths per second; 0 takes the clip's `discSpeed`
};

// A still rectangle of the scene, drawn over the background and under the discs.
struct StillArea {
    QRectF rect; // normalised scene rectangle
    QColor colour;
};

struct ProjectorCameraClip {
    const char *name = "";
    int frames = 240;
    QColor background{40, 48, 64};
    // Grey levels across the scene from left to right, replacing `background` when both are above 0.
    int gradientFrom = 0;
    int gradientTo = 0;
    std::vector<StillArea> areas;
    std::vector<MovingDisc> discs;
    double discSpeed = 0.5;  // scene widths per second
    int cameraDelayFrames = 1; // the camera shows the scene as it was this many frames earlier
    double noiseSigma = 4;   // per channel, in camera levels
    int flashEvery = 12;     // camera frames between flashes; 0 for none. Flashes land only where the camera's
                             // red stays well below its limit, as nothing brighter shows there.
    bool flashesOnDiscs = false; // flashes land well inside a disc instead of well clear of every disc; the
                                 // discs' red must then leave the flash room to rise
    unsigned seed = 1;
};

struct ProjectorCameraCount {
    int flashes = 0;
    int found = 0;
    int missed = 0;
    int falseShots = 0;    // accepted shots where no laser flashed
    int detectorHits = 0;  // frames whose event had a winner
};

// Runs the clip and counts. With `winnerOnly` the road tries the event's winner alone, as a reader that
// knows nothing of alternatives would.
ProjectorCameraCount runProjectorCameraClip(const ProjectorCameraClip &clip, bool winnerOnly = false);

} // namespace velkor::test
