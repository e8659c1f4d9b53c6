#pragma once

// Refuses a mapped laser hit when the application's own picture under it flashed red or white, or showed a
// moving red detail, in the last few hundred milliseconds: the projector shows that picture to the camera, so
// such a change can look like a laser spot. It judges against reference frames, small copies of the rendered
// picture that the scene reference layer adds every 50 ms.

#include "platform/json_io.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace velkor {

class SceneLightGuard {
public:
    // Whole milliseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    struct Frame {
        QByteArray pixels; // RGBA, 4 bytes a pixel, rows top to bottom, no padding
        std::int64_t time = 0;
    };

    // Measures of the last judgement that got as far as reading the frames.
    struct SceneReference {
        int redPixels = 0;
        int subtleRedPixels = 0;
        int whitePixels = 0;
        int referenceFrames = 0;
        int referenceAgeMs = 0;
    };

    // The one guard of the process, created on first use; its clock starts then.
    static SceneLightGuard &instance();

    // Without a clock the guard starts its own stopwatch now.
    explicit SceneLightGuard(Clock clock = {});

    static QString waitingText();       // before any judgement
    static QString noReferenceText();   // frames too few, too old or too short a span
    static QString brightFlashText();
    static QString movingRedDetailText();
    static QString redFlashText();

    // Milliseconds since the guard was created: the time base of the frames and of the refractory gate.
    std::int64_t now() const;

    // `point` is the hit normalised to the application picture; `minRedPixels` the active profile's rounded red
    // pixel limit for the full 5 x 5 patch. Whether a flash was white is read from the reference frames, not from
    // the hit's own colour.
    //
    // `spotArea` is the hit's spot on the picture, normalised like `point`. The guard judges the 5 x 5 patch
    // around every pixel from the point across the area (at most 32 pixels from the point each way) and refuses
    // the hit when any of those patches would be refused: the centre of a curved spot, such as the crescent at
    // the leading edge of a moving object, can lie where the object has stood all along, so the change that
    // made the spot shows only beside it. The measures are those of the patch at the point unless it allows the
    // hit and another refuses it; then they are those of the refusing patch with the most red pixels (then
    // white, then subtle red). An empty or not finite area judges the patch at the point alone.
    bool allows(QPointF point, bool automaticModel, int minRedPixels, QRectF spotArea = {});

    // Offers a frame: a bad byte length clears every frame, a new size replaces the frames held, and frames more
    // than 350 ms older than this one are dropped.
    void add(QByteArray pixels, int width, int height, std::int64_t time);
    // Drops every frame; size and texts stay.
    void clear();

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::deque<Frame> &frames() const { return m_frames; }
    const QString &reason() const { return m_reason; }
    const std::optional<SceneReference> &sceneReference() const { return m_sceneReference; }
    // {"redPixels", "subtleRedPixels", "whitePixels", "referenceFrames", "referenceAgeMs"}, or {} when empty.
    Json sceneReferenceJson() const;

private:
    // What one pixel of the judged region did over the frames held.
    struct PixelClasses {
        bool red = false;
        bool subtleRed = false;
        bool white = false;
        // The brightest colour of a white pixel: what the flash looked like.
        unsigned char maxR = 0, maxG = 0, maxB = 0;
    };
    enum class Refusal { none, brightFlash, movingRedDetail, redFlash };
    // The region of pixels whose classes `m_classes` holds, row after row.
    struct Region {
        int left = 0, top = 0, width = 0;
    };

    void classifyRegion(const Region &region, int bottom);
    // Counts the 5 x 5 patch around pixel (x, y), clamped into the picture, and says whether it refuses.
    Refusal judgePatch(const Region &region, int x, int y, bool automaticModel, int minRedPixels,
                       SceneReference &measures) const;

    Clock m_clock;
    std::deque<Frame> m_frames;
    int m_width = 0;
    int m_height = 0;
    QString m_reason;
    std::optional<SceneReference> m_sceneReference;
    // Kept between judgements, so that a judgement allocates nothing once it has grown.
    std::vector<PixelClasses> m_classes;
};

} // namespace velkor
