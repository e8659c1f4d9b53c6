/*
 * Holds the fixed list of camera controls as compile-time data and hands it out by reference.
 */
#include "runner/camera_controls_table.h"

namespace velkor {

namespace {

using enum CameraControlInterface;
namespace p = cameraProperty;

// Fields follow the order of CameraControlSpec. Exposure, white balance and focus each fill two
// rows with the same group and property: a "mode" or "toggle" row for the automatic mode and a
// "range" row for the value. Only zoom sets the last field, geometry. A new row needs
// cameraControlCount raised as well, or the array does not compile.
constexpr std::array<CameraControlSpec, cameraControlCount> table{{
    {"exposureMode", "Ekspozycja", cameraControl, p::exposure, "mode", "", false},
    {"exposure", "Czas ekspozycji", cameraControl, p::exposure, "range", "exposureLog2", false},
    {"gain", "Wzmocnienie", videoProcAmp, p::gain, "range", "", false},
    {"brightness", "Jasność kamery", videoProcAmp, p::brightness, "range", "", false},
    {"contrast", "Kontrast", videoProcAmp, p::contrast, "range", "", false},
    {"gamma", "Gamma", videoProcAmp, p::gamma, "range", "", false},
    {"saturation", "Nasycenie kolorów", videoProcAmp, p::saturation, "range", "", false},
    {"sharpness", "Ostrość obrazu", videoProcAmp, p::sharpness, "range", "", false},
    {"whiteBalanceAuto", "Automatyczny balans bieli", videoProcAmp, p::whiteBalance, "toggle", "", false},
    {"whiteBalance", "Balans bieli", videoProcAmp, p::whiteBalance, "range", "K", false},
    {"backlight", "Kompensacja tła", videoProcAmp, p::backlightCompensation, "range", "", false},
    {"focusAuto", "Automatyczne ustawianie ostrości", cameraControl, p::focus, "toggle", "", false},
    {"focus", "Ostrość obiektywu", cameraControl, p::focus, "range", "", false},
    {"zoom", "Zbliżenie", cameraControl, p::zoom, "range", "", true},
}};

} // namespace

// The reference stays valid for the whole run, because the table has static storage.
const std::array<CameraControlSpec, cameraControlCount> &cameraControlTable()
{
    return table;
}

} // namespace velkor
