#pragma once

namespace velkor {

// Colour of the last laser candidate as the camera reported it (levels 0..255) and its detection time in
// seconds. A timestamp of 0 means there is no sample yet.
struct LaserColorSample {
    int r = 0;
    int g = 0;
    int b = 0;
    double timestamp = 0;

    bool isEmpty() const { return timestamp == 0; }
};

} // namespace velkor
