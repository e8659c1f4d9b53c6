#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velkor {

// Raw detector thresholds on the camera's 0..255 scale. The initial sensitivity is 76 although a
// configuration without the key stores 75: the service starts with 76 and only a configuration changes it.
struct LaserSpotSettings {
    int redThreshold = 184;
    int sensitivity = 76;
    int brightRiseMinimum = 14;
    int brightChromaRiseMinimum = 8;
    int minArea = 4;
    int maxArea = 4200;
};

// The winning spot of one frame: centre normalised to the frame (pixel indices, so below 1), pixel
// count, mean colour and the wall-clock time of the analysis in seconds with whole milliseconds.
// The box is the spot's bounding box, its top left corner and size normalised to the frame like the centre:
// the centre of a curved spot, such as the crescent at a moving object's leading edge, can lie off the spot.
struct LaserSpotHit {
    double x = 0;
    double y = 0;
    int area = 0;
    int r = 0;
    int g = 0;
    int b = 0;
    double timestamp = 0;
    double boxLeft = 0;
    double boxTop = 0;
    double boxWidth = 0;
    double boxHeight = 0;
};

// How bright and how steady the camera picture was over the frames of one report, measured on the sparse grid of
// pixels the noise measure reads (every 16th row, every 8th column).
struct LaserSpotLighting {
    qint64 samples = 0;          // grid pixels behind the figures, over all frames of the report
    int red95 = 0;               // 95th percentile of their red, 0..255
    double clippedFraction = 0;  // share of them whose red was at the sensor's top (250 or more)
    double shiftMax = 0;         // largest change of the mean red or green from one frame to the next, in levels
};

// Counters of the frames analysed since the previous report, sent about once a second.
struct LaserSpotDiagnostics {
    double fps = 0;
    int changedPixels = 0; // pixels of the last frame whose red moved by more than 35
    int markedPixels = 0;  // pixels of the last frame marked as laser-like
    int minArea = 0;
    int candidates = 0; // hits reported since the previous report
    int width = 0;      // size of the frames analysed
    int height = 0;
    LaserSpotLighting lighting;
};

// What one frame produced; diagnostics go out before the hit.
//
// Besides the winner the frame keeps up to `rankedSpots` of its kept spots, largest first: the winner is
// the first of them when one clearly outweighs the rest, and the others are its alternatives. A frame
// whose largest spots are comparable has no winner, and all of its ranked spots are alternatives. The
// projector's own moving content makes spots too, often larger than the laser's, so whoever knows the
// projected picture can still find the laser among the alternatives.
struct LaserSpotResult {
    static constexpr int rankedSpots = 8;

    std::optional<LaserSpotDiagnostics> diagnostics;
    std::optional<LaserSpotHit> hit;
    // Held in place, so that a result costs no allocation; read through alternatives().
    std::array<LaserSpotHit, rankedSpots> alternativeSpots{};
    int alternativeCount = 0;
    // When the frame arrived on the monotonic clock (shot_arrival.h): set by whoever hands the frame to the
    // detector, for how long its shot waited.
    std::optional<qint64> frameArrivalMonotonicMs;

    std::span<const LaserSpotHit> alternatives() const
    {
        return {alternativeSpots.data(), static_cast<std::size_t>(alternativeCount)};
    }
};

// Minimum rise of red, and of red over green, that marks a pixel that was already bright: the settings'
// values, raised above the sensor noise measured between the frames.
struct LaserBrightMinimums {
    int rise = 0;
    int chroma = 0;
};

// Finds the flash of a laser in BGRA camera frames by comparing each frame with the one analysed before
// it: pixels whose red rose sharply and became redder are marked, grouped into 8-connected spots, and one
// compact spot of plausible size that clearly outweighs every other is reported. A spot that stays put
// shows no rise on the next frame, so it is reported once, when it appears or moves.
//
// The previous red and green planes and every work buffer are kept between frames and reallocated only
// when the frame size changes, so analysing a frame allocates nothing.
class LaserSpotDetector {
public:
    // Largest accepted frame side; anything larger is treated as a broken frame.
    static constexpr int maxFrameSide = 16384;

    // Milliseconds since the epoch; read at construction and for each analysed frame that brings no time.
    using Clock = std::function<qint64()>;

    explicit LaserSpotDetector(Clock clock = {});

    const LaserSpotSettings &settings() const { return m_settings; }
    // Takes effect from the next analysed frame.
    void setSettings(const LaserSpotSettings &settings) { m_settings = settings; }

    // Analyses one frame: `bytes` holds `byteCount` bytes, pixel (x, y) at y * bytesPerRow + 4 * x in the
    // order blue, green, red, alpha. A frame that does not fit its declared size is ignored; the first
    // frame of a new size only fills the previous planes.
    LaserSpotResult processBgraFrame(const uchar *bytes, std::size_t byteCount, int width, int height,
                                     qsizetype bytesPerRow);
    // The same with the moment the frame was taken (milliseconds since the epoch) in place of the clock, so a
    // hit carries the time its frame arrived however long the frame waited for analysis.
    LaserSpotResult processBgraFrame(const uchar *bytes, std::size_t byteCount, int width, int height,
                                     qsizetype bytesPerRow, std::optional<qint64> takenAt);

    // Forgets the previous frame (camera start and stop): the next frame only fills the planes.
    void dropPlanes();

    bool hasPlanes() const { return !m_previousRed.empty(); }
    // The minimums that the last analysed frame used for bright pixels.
    LaserBrightMinimums brightMinimums() const { return m_brightMinimums; }
    // Standard deviations of the red rise and of the red-over-green rise between frames on steady bright
    // pixels (on all pixels where too few are bright), as last measured; 0 before any measure.
    double riseNoise() const { return m_riseNoise; }
    double chromaNoise() const { return m_chromaNoise; }
    int planeWidth() const { return m_planeWidth; }
    int planeHeight() const { return m_planeHeight; }

private:
    struct SpotStats {
        int area = 0;
        std::uint64_t sumX = 0, sumY = 0, sumR = 0, sumG = 0, sumB = 0;
    };

    void copyBackground(const uchar *bytes, qsizetype bytesPerRow, int width, int height);
    // Measures the noise between this frame and the planes on a sparse grid of bright pixels, before the
    // pixel pass overwrites the planes, and sets the bright minimums of this frame from it. The same grid feeds
    // the lighting figures of the next report.
    void measureNoise(const uchar *bytes, qsizetype bytesPerRow, int width, int height);
    // The lighting figures gathered since the previous report; starts the next report's afresh.
    LaserSpotLighting takeLighting();
    // One pass over every pixel: fills the mask, updates the planes, counts changed and marked pixels. 32 pixels at
    // a time where cpuPath() allows AVX2, 16 where it allows SSE2, else one by one: the same counts.
    void markPixels(const uchar *bytes, qsizetype bytesPerRow, int width, int height, int &changed,
                    int &marked);
    SpotStats collectSpot(const uchar *bytes, qsizetype bytesPerRow, int width, int height,
                          std::uint32_t seed, int &minX, int &maxX, int &minY, int &maxY);

    Clock m_clock;
    LaserSpotSettings m_settings;

    std::vector<uchar> m_previousRed;
    std::vector<uchar> m_previousGreen;
    int m_planeWidth = 0;
    int m_planeHeight = 0;

    // A row's stretch of marked pixels, first and last column included.
    struct Run {
        int y;
        int first;
        int last;
    };

    std::vector<uchar> m_mask;
    std::vector<Run> m_runs;
    // The rows of the last pass that hold marked pixels: the spot search looks nowhere else.
    int m_firstMarkedRow = 0;
    int m_lastMarkedRow = -1;

    double m_riseNoise = 0;
    double m_chromaNoise = 0;
    LaserBrightMinimums m_brightMinimums;
    // Histograms of the noise measure, kept so that measuring allocates nothing.
    std::array<int, 256> m_riseHistogram{};
    std::array<int, 256> m_chromaHistogram{};
    std::array<int, 256> m_allRiseHistogram{};
    std::array<int, 256> m_allChromaHistogram{};

    // The lighting of the frames since the previous report: red levels of the grid pixels, how many were clipped
    // and the largest frame-to-frame shift. Kept in place, so that counting allocates nothing.
    // 64-bit, as a clock that stands still never ends the report.
    std::array<qint64, 256> m_lightingRedHistogram{};
    qint64 m_lightingSamples = 0;
    qint64 m_lightingClipped = 0;
    double m_lightingShiftMax = 0;

    qint64 m_diagnosticsSince = 0;
    int m_framesSinceDiagnostics = 0;
    int m_candidates = 0;
};

} // namespace velkor
