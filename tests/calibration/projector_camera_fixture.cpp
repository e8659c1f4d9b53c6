#pragma GCC optimize("O2") // the clips render millions of pixels: unoptimised they take minutes
#include "projector_camera_fixture.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "calibration/laser_hit_event.h"
#include "calibration/laser_hit_vetting.h"
#include "calibration/laser_refractory_gate.h"
#include "calibration/laser_spot_detector.h"
#include "calibration/scene_light_guard.h"
#include "calibration/screen_mapping.h"
#include "calibration_test_pairs.h"

namespace velkor::test {

namespace {

constexpr int cameraWidth = 640;
constexpr int cameraHeight = 360;
// The application's picture, in its own pixels, and the reference frames the guard keeps of it.
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int referenceWidth = 512;
constexpr int referenceHeight = 288;
constexpr double frameMs = 1000.0 / 30;
constexpr int referenceEveryMs = 50;
constexpr double lensRadial = 0.06;
constexpr double cameraAspect = static_cast<double>(cameraWidth) / cameraHeight;
// The default detection profile's scene red pixel limit and debounce.
constexpr int redPixelLimit = 9;
constexpr double debounceMs = 160;
// Analysis starts after this many frames, once the guard holds enough of the picture.
constexpr int firstFlashFrame = 20;
// A shot this close to a flash, in window pixels, is that flash.
constexpr double foundWithin = 16;
constexpr qint64 epochMs = 1'700'000'000'000;

// The camera's perspective: the inverse of the one the mapping tests use, so scene = H(corrected camera).
std::vector<double> sceneHomography()
{
    const double g[9] = {0.6, 0.05, 0.2, 0.02, 0.55, 0.22, 0.05, 0.08, 1};
    const double det = g[0] * (g[4] * g[8] - g[5] * g[7]) - g[1] * (g[3] * g[8] - g[5] * g[6])
                       + g[2] * (g[3] * g[7] - g[4] * g[6]);
    return {(g[4] * g[8] - g[5] * g[7]) / det, (g[2] * g[7] - g[1] * g[8]) / det, (g[1] * g[5] - g[2] * g[4]) / det,
            (g[5] * g[6] - g[3] * g[8]) / det, (g[0] * g[8] - g[2] * g[6]) / det, (g[2] * g[3] - g[0] * g[5]) / det,
            (g[3] * g[7] - g[4] * g[6]) / det, (g[1] * g[6] - g[0] * g[7]) / det, (g[0] * g[4] - g[1] * g[3]) / det};
}

// Folds a position into [low, high], bouncing off both ends.
double bounce(double position, double low, double high)
{
    const double span = high - low;
    double q = std::fmod(position - low, 2 * span);
    if (q < 0)
        q += 2 * span;
    return low + (q > span ? 2 * span - q : q);
}

class Scene {
public:
    explicit Scene(const ProjectorCameraClip &clip) : m_clip(clip) {}

    double radius(const MovingDisc &disc) const { return disc.diameter * windowWidth / 2; }

    // Window pixels.
    QPointF centre(const MovingDisc &disc, double timeMs) const
    {
        const double speed = disc.speed > 0 ? disc.speed : m_clip.discSpeed;
        const double travelled = speed * windowWidth * timeMs / 1000.0;
        const double r = radius(disc);
        return {bounce(disc.start.x() * windowWidth + travelled * std::cos(disc.angle), r, windowWidth - r),
                bounce(disc.start.y() * windowHeight + travelled * std::sin(disc.angle), r, windowHeight - r)};
    }

    // Where every disc is at one moment.
    std::vector<QPointF> centres(double timeMs) const
    {
        std::vector<QPointF> at;
        for (const MovingDisc &disc : m_clip.discs)
            at.push_back(centre(disc, timeMs));
        return at;
    }

    // The colour at window pixel (px, py) with the discs at `centres`, each disc's edge blended over
    // `footprint` window pixels.
    std::array<double, 3> colour(double px, double py, const std::vector<QPointF> &centres, double footprint) const
    {
        std::array<double, 3> c = still(px, py);
        for (std::size_t i = 0; i < m_clip.discs.size(); ++i) {
            const MovingDisc &disc = m_clip.discs[i];
            const QPointF at = centres[i];
            const double r = radius(disc);
            const double dx = px - at.x(), dy = py - at.y();
            const double reach = r + footprint;
            if (dx * dx + dy * dy > reach * reach)
                continue;
            const double cover = std::clamp((r - std::sqrt(dx * dx + dy * dy)) / footprint + 0.5, 0.0, 1.0);
            c[0] += (disc.colour.red() - c[0]) * cover;
            c[1] += (disc.colour.green() - c[1]) * cover;
            c[2] += (disc.colour.blue() - c[2]) * cover;
        }
        return c;
    }

    // The colour at window pixel (px, py) without the discs.
    std::array<double, 3> still(double px, double py) const
    {
        std::array<double, 3> c;
        if (m_clip.gradientFrom > 0 && m_clip.gradientTo > 0) {
            const double grey = m_clip.gradientFrom + (m_clip.gradientTo - m_clip.gradientFrom) * px / windowWidth;
            c = {grey, grey, grey};
        } else {
            c = {double(m_clip.background.red()), double(m_clip.background.green()),
                 double(m_clip.background.blue())};
        }
        for (const StillArea &area : m_clip.areas)
            if (area.rect.contains(px / windowWidth, py / windowHeight))
                c = {double(area.colour.red()), double(area.colour.green()), double(area.colour.blue())};
        return c;
    }

    // Whether a laser flash at `point` shows to the camera: the still picture's red around it leaves the flash
    // room to rise before the camera's red reaches its limit.
    bool flashShows(QPointF point) const
    {
        constexpr double around = 20;
        for (const QPointF d : {QPointF(0, 0), QPointF(-around, 0), QPointF(around, 0), QPointF(0, -around),
                                QPointF(0, around)})
            if (still(point.x() + d.x(), point.y() + d.y())[0] > 210)
                return false;
        return true;
    }

    // The application's picture as the scene reference layer hands it to the guard.
    QByteArray reference(double timeMs) const
    {
        QByteArray bytes(referenceWidth * referenceHeight * 4, '\0');
        const double step = double(windowWidth) / referenceWidth;
        const std::vector<QPointF> at = centres(timeMs);
        for (int y = 0; y < referenceHeight; ++y)
            for (int x = 0; x < referenceWidth; ++x) {
                const auto c = colour((x + 0.5) * step, (y + 0.5) * step, at, step);
                char *p = bytes.data() + (y * referenceWidth + x) * 4;
                p[0] = static_cast<char>(std::lround(c[0]));
                p[1] = static_cast<char>(std::lround(c[1]));
                p[2] = static_cast<char>(std::lround(c[2]));
                p[3] = static_cast<char>(255);
            }
        return bytes;
    }

    // Whether no disc comes within `margin` window pixels of `point` between the two times.
    bool clearOfDiscs(QPointF point, double fromMs, double toMs, double margin) const
    {
        for (const MovingDisc &disc : m_clip.discs)
            for (double t = fromMs; t <= toMs; t += 5) {
                const QPointF at = centre(disc, t);
                if (std::hypot(at.x() - point.x(), at.y() - point.y()) < radius(disc) + margin)
                    return false;
            }
        return true;
    }

    // Whether one disc keeps `point` at least `margin` window pixels inside its rim between the two times.
    bool insideADisc(QPointF point, double fromMs, double toMs, double margin) const
    {
        for (const MovingDisc &disc : m_clip.discs) {
            bool inside = true;
            for (double t = fromMs; t <= toMs && inside; t += 5) {
                const QPointF at = centre(disc, t);
                inside = std::hypot(at.x() - point.x(), at.y() - point.y()) <= radius(disc) - margin;
            }
            if (inside)
                return true;
        }
        return false;
    }

private:
    const ProjectorCameraClip &m_clip;
};

// Sensor noise: Gaussian values, each pixel's the sum of a 2 x 2 neighbourhood of independent ones (as
// demosaicing spreads a sensor's noise over its neighbours), scaled back to the wanted deviation. A few
// fields are made up front and dealt out in random order, never the same one twice in a row.
class SensorNoise {
public:
    SensorNoise(double sigma, unsigned seed) : m_random(seed)
    {
        std::normal_distribution<float> normal(0, 1);
        const int fieldWidth = cameraWidth + 1;
        std::vector<float> independent(static_cast<std::size_t>(fieldWidth) * (cameraHeight + 1));
        for (auto &field : m_fields) {
            field.resize(static_cast<std::size_t>(cameraWidth) * cameraHeight * 3);
            for (int channel = 0; channel < 3; ++channel) {
                for (float &v : independent)
                    v = normal(m_random);
                for (int y = 0; y < cameraHeight; ++y)
                    for (int x = 0; x < cameraWidth; ++x) {
                        const std::size_t a = static_cast<std::size_t>(y) * fieldWidth + x;
                        const double sum = independent[a] + independent[a + 1] + independent[a + fieldWidth]
                                           + independent[a + fieldWidth + 1];
                        field[(static_cast<std::size_t>(y) * cameraWidth + x) * 3 + channel] =
                            static_cast<float>(sigma * sum / 2);
                    }
            }
        }
    }

    void nextFrame()
    {
        const std::size_t next = (m_current + 1 + m_random() % (m_fields.size() - 1)) % m_fields.size();
        m_current = next;
    }

    // Noise of the pixel with index i, three channels in a row.
    const float *at(std::size_t i) const { return m_fields[m_current].data() + 3 * i; }

private:
    std::mt19937 m_random;
    std::array<std::vector<float>, 6> m_fields;
    std::size_t m_current = 0;
};

struct Flash {
    QPointF scene;  // normalised
    QPointF camera; // camera pixels
};

} // namespace

ProjectorCameraCount runProjectorCameraClip(const ProjectorCameraClip &clip, bool winnerOnly)
{
    const Scene scene(clip);
    const ScreenMapping mapping(sceneHomography(), lensRadial, cameraAspect);
    const CameraToScene toScene = [&mapping](QPointF camera) { return mapping.map(camera); };

    // Where each camera pixel looks in the window, or nowhere (the wall around the projection).
    std::vector<std::optional<QPointF>> looksAt(static_cast<std::size_t>(cameraWidth) * cameraHeight);
    for (int y = 0; y < cameraHeight; ++y)
        for (int x = 0; x < cameraWidth; ++x)
            if (const auto s = mapping.map(QPointF(double(x) / cameraWidth, double(y) / cameraHeight)))
                looksAt[static_cast<std::size_t>(y) * cameraWidth + x] =
                    QPointF(s->x() * windowWidth, s->y() * windowHeight);
    const double cameraFootprint = 3.6; // window pixels a camera pixel covers, roughly

    SensorNoise noise(clip.noiseSigma, clip.seed);
    std::mt19937 random(clip.seed * 7 + 1);
    std::int64_t nowMs = 0;
    SceneLightGuard guard([&nowMs] { return nowMs; });
    LaserSpotDetector detector;
    LaserRefractoryGate gate;
    ProjectorCameraCount count;
    std::int64_t nextReference = 0;
    QByteArray frame(cameraWidth * cameraHeight * 4, '\0');

    for (int k = 0; k < clip.frames; ++k) {
        const double cameraMs = k * frameMs;
        nowMs = std::llround(cameraMs);
        for (; nextReference <= nowMs; nextReference += referenceEveryMs)
            guard.add(scene.reference(double(nextReference)), referenceWidth, referenceHeight, nextReference);
        const double sceneMs = cameraMs - clip.cameraDelayFrames * frameMs;

        std::optional<Flash> flash;
        if (clip.flashEvery > 0 && k >= firstFlashFrame && (k - firstFlashFrame) % clip.flashEvery == 0) {
            std::uniform_real_distribution<double> across(0.08, 0.92), down(0.08, 0.88);
            for (int attempt = 0; attempt < 500 && !flash; ++attempt) {
                const QPointF s(across(random), down(random));
                const QPointF window(s.x() * windowWidth, s.y() * windowHeight);
                const bool placed = clip.flashesOnDiscs ? scene.insideADisc(window, sceneMs - 700, cameraMs + 50, 40)
                                                        : scene.clearOfDiscs(window, sceneMs - 700, cameraMs + 50, 40);
                if (!scene.flashShows(window) || !placed)
                    continue;
                const QPointF raw = uncorrected(cameraCorrectedOf(s), lensRadial, cameraAspect);
                flash = Flash{s, {raw.x() * cameraWidth, raw.y() * cameraHeight}};
            }
            if (flash)
                ++count.flashes;
        }

        // Exposure drifts slowly, as an automatic exposure does.
        const double gain = 0.92 * (1 + 0.05 * std::sin(2 * std::numbers::pi * cameraMs / 4000));
        noise.nextFrame();
        const std::vector<QPointF> discsAt = scene.centres(sceneMs);
        for (int y = 0; y < cameraHeight; ++y)
            for (int x = 0; x < cameraWidth; ++x) {
                std::array<double, 3> c{0, 0, 0};
                if (const auto &at = looksAt[static_cast<std::size_t>(y) * cameraWidth + x]) {
                    c = scene.colour(at->x(), at->y(), discsAt, cameraFootprint);
                    for (double &v : c)
                        v *= gain;
                }
                if (flash) {
                    const double d2 = (x - flash->camera.x()) * (x - flash->camera.x())
                                      + (y - flash->camera.y()) * (y - flash->camera.y());
                    if (d2 < 25) {
                        const double glow = std::exp(-d2 / (2 * 1.3 * 1.3));
                        c[0] += 170 * glow;
                        c[1] += 20 * glow;
                        c[2] += 15 * glow;
                    }
                }
                char *p = frame.data() + (y * cameraWidth + x) * 4;
                const float *n = noise.at(static_cast<std::size_t>(y) * cameraWidth + x);
                for (int ch = 0; ch < 3; ++ch)
                    p[2 - ch] = static_cast<char>(std::clamp(static_cast<int>(12.5 + c[ch] + n[ch]), 0, 255));
                p[3] = static_cast<char>(255);
            }

        const LaserSpotResult result =
            detector.processBgraFrame(reinterpret_cast<const uchar *>(frame.constData()),
                                      static_cast<std::size_t>(frame.size()), cameraWidth, cameraHeight,
                                      4 * cameraWidth, epochMs + nowMs);
        bool flashFound = false;
        if (std::optional<LaserHitSpots> spots = laserHitSpots(result)) {
            if (spots->hasWinner)
                ++count.detectorHits;
            if (winnerOnly)
                spots->spots.resize(spots->hasWinner ? 1 : 0);
            const std::optional<LaserHitVerdict> verdict = vetLaserHit(*spots, toScene, guard, redPixelLimit);
            if (verdict && gate.accept(verdict->allowed, guard.now(), debounceMs)) {
                const bool onFlash = flash
                    && std::hypot((verdict->scenePoint.x() - flash->scene.x()) * windowWidth,
                                  (verdict->scenePoint.y() - flash->scene.y()) * windowHeight)
                           <= foundWithin;
                if (onFlash)
                    flashFound = true;
                else
                    ++count.falseShots;
            }
        }
        if (flash)
            ++(flashFound ? count.found : count.missed);
    }
    return count;
}

} // namespace velkor::test
