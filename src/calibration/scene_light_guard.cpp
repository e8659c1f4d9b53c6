#include "calibration/scene_light_guard.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace velkor {

namespace {

constexpr int minimumFrames = 3;
constexpr std::int64_t maximumAgeMs = 200;
constexpr std::int64_t minimumSpanMs = 160;
constexpr std::int64_t keepMs = 350;
constexpr int patchRadius = 2;
constexpr int fullPatchPixels = (2 * patchRadius + 1) * (2 * patchRadius + 1);
// The farthest, in reference pixels, that patches are judged from the hit's point: bounds the work for the
// largest spots.
constexpr int maximumReachPixels = 32;
// Red that every frame keeps at least this high: content the detector counts as bright, with a smaller rise.
constexpr int brightRed = 140;

// Ranges and maxima of one pixel over all frames.
struct PixelSpread {
    int minR = 255, maxR = 0, minG = 255, maxG = 0, minB = 255, maxB = 0, minD = 255, maxD = -255;

    void add(const unsigned char *rgba)
    {
        const int r = rgba[0];
        const int g = rgba[1];
        const int b = rgba[2];
        const int d = r - g;
        minR = std::min(minR, r);
        maxR = std::max(maxR, r);
        minG = std::min(minG, g);
        maxG = std::max(maxG, g);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
        minD = std::min(minD, d);
        maxD = std::max(maxD, d);
    }
};

// Whether patch `a` changed more than patch `b`: by red pixels, then white, then subtle red.
bool stronger(const SceneLightGuard::SceneReference &a, const SceneLightGuard::SceneReference &b)
{
    return std::tie(a.redPixels, a.whitePixels, a.subtleRedPixels)
        > std::tie(b.redPixels, b.whitePixels, b.subtleRedPixels);
}

// The pixel a normalised coordinate falls on along a side of `side` pixels, far coordinates held near it so
// that the conversion cannot overflow.
int pixelOf(double normalised, int side)
{
    return static_cast<int>(std::floor(std::clamp(normalised, -1.0, 2.0) * side));
}

} // namespace

SceneLightGuard &SceneLightGuard::instance()
{
    static auto *guard = new SceneLightGuard;
    return *guard;
}

SceneLightGuard::SceneLightGuard(Clock clock) : m_clock(std::move(clock)), m_reason(waitingText())
{
    if (!m_clock) {
        auto stopwatch = std::make_shared<QElapsedTimer>();
        stopwatch->start();
        m_clock = [stopwatch] { return static_cast<std::int64_t>(stopwatch->elapsed()); };
    }
}

QString SceneLightGuard::waitingText()
{
    return QStringLiteral("Oczekiwanie na obraz odniesienia");
}

QString SceneLightGuard::noReferenceText()
{
    return QStringLiteral("Brak aktualnego obrazu odniesienia");
}

QString SceneLightGuard::brightFlashText()
{
    return QStringLiteral("Odrzucono jasny błysk wyświetlanej sceny");
}

QString SceneLightGuard::movingRedDetailText()
{
    return QStringLiteral("Odrzucono ruchomy czerwony detal wyświetlanej sceny");
}

QString SceneLightGuard::redFlashText()
{
    return QStringLiteral("Odrzucono czerwony błysk wyświetlanej sceny");
}

std::int64_t SceneLightGuard::now() const
{
    return m_clock();
}

bool SceneLightGuard::allows(QPointF point, bool automaticModel, int minRedPixels, QRectF spotArea)
{
    m_sceneReference.reset();
    const std::int64_t nowMs = now();

    // Written as negated ranges so that NaN fails them too.
    if (!(point.x() >= 0 && point.x() <= 1 && point.y() >= 0 && point.y() <= 1))
        return false;

    const bool fresh = m_frames.size() >= minimumFrames && nowMs - m_frames.back().time <= maximumAgeMs
        && m_frames.back().time - m_frames.front().time >= minimumSpanMs;
    if (!fresh) {
        m_reason = noReferenceText();
        // Hits of the automatic model have their own checks, so they may pass without a reference.
        return automaticModel;
    }

    const int x = std::clamp(static_cast<int>(std::floor(point.x() * m_width)), 0, m_width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(point.y() * m_height)), 0, m_height - 1);
    // The patch centres judged: the point's pixel and the spot's, within reach of the point.
    int firstX = x, lastX = x, firstY = y, lastY = y;
    if (std::isfinite(spotArea.left()) && std::isfinite(spotArea.top()) && std::isfinite(spotArea.right())
        && std::isfinite(spotArea.bottom()) && !spotArea.isEmpty()) {
        const int reach = maximumReachPixels;
        firstX = std::min(x, std::max({0, x - reach, pixelOf(spotArea.left(), m_width)}));
        lastX = std::max(x, std::min({m_width - 1, x + reach, pixelOf(spotArea.right(), m_width)}));
        firstY = std::min(y, std::max({0, y - reach, pixelOf(spotArea.top(), m_height)}));
        lastY = std::max(y, std::min({m_height - 1, y + reach, pixelOf(spotArea.bottom(), m_height)}));
    }
    Region region;
    region.left = std::max(0, firstX - patchRadius);
    region.top = std::max(0, firstY - patchRadius);
    region.width = std::min(m_width - 1, lastX + patchRadius) - region.left + 1;
    classifyRegion(region, std::min(m_height - 1, lastY + patchRadius));

    SceneReference measures;
    Refusal refusal = judgePatch(region, x, y, automaticModel, minRedPixels, measures);
    if (refusal == Refusal::none) {
        // The patch at the point saw nothing; the change that made the spot may lie elsewhere under it.
        SceneReference strongest;
        Refusal strongestRefusal = Refusal::none;
        for (int row = firstY; row <= lastY; ++row)
            for (int column = firstX; column <= lastX; ++column) {
                SceneReference around;
                const Refusal r = judgePatch(region, column, row, automaticModel, minRedPixels, around);
                if (r != Refusal::none && (strongestRefusal == Refusal::none || stronger(around, strongest))) {
                    strongest = around;
                    strongestRefusal = r;
                }
            }
        if (strongestRefusal != Refusal::none) {
            measures = strongest;
            refusal = strongestRefusal;
        }
    }
    measures.referenceFrames = static_cast<int>(m_frames.size());
    measures.referenceAgeMs = static_cast<int>(nowMs - m_frames.back().time);
    m_sceneReference = measures;

    switch (refusal) {
    case Refusal::none:
        m_reason.clear();
        return true;
    case Refusal::brightFlash:
        m_reason = brightFlashText();
        return false;
    case Refusal::movingRedDetail:
        m_reason = movingRedDetailText();
        return false;
    case Refusal::redFlash:
        m_reason = redFlashText();
        return false;
    }
    return false;
}

void SceneLightGuard::classifyRegion(const Region &region, int bottom)
{
    const int rows = bottom - region.top + 1;
    m_classes.resize(static_cast<std::size_t>(region.width) * static_cast<std::size_t>(rows));
    auto out = m_classes.begin();
    for (int row = region.top; row <= bottom; ++row) {
        for (int column = region.left; column < region.left + region.width; ++column) {
            const qsizetype offset = (static_cast<qsizetype>(row) * m_width + column) * 4;
            PixelSpread spread;
            for (const Frame &frame : m_frames)
                spread.add(reinterpret_cast<const unsigned char *>(frame.pixels.constData()) + offset);
            const int rangeR = spread.maxR - spread.minR;
            const int rangeG = spread.maxG - spread.minG;
            const int rangeB = spread.maxB - spread.minB;
            const int rangeD = spread.maxD - spread.minD;
            PixelClasses &classes = *out++;
            // Over content that stays bright the detector marks a pixel on a small rise of red, so red content
            // passing over a bright area counts by its change of red over green, even when its red barely moves.
            const bool redOverBright = spread.minR >= brightRed && rangeR > 5 && rangeD > 18;
            // Where red moves far, a small change of red over green is enough for the detector: pale yellow
            // arriving over a dark area raises the camera's red by some 200 levels and its red over green by
            // about 10, which the sensor's noise lifts past the chroma minimum on many pixels along the rim,
            // and over a bright area 9 already meets the bright chroma minimum. White, with no such change,
            // is left to the white class.
            const bool redMovingFar = rangeR > 30 && rangeD > 8;
            classes.red = redOverBright || redMovingFar;
            classes.subtleRed = rangeR > 20 && rangeD > 8;
            classes.white = rangeR > 30 && rangeG > 30 && rangeB > 30 && spread.maxR > 180 && spread.maxG > 180
                && spread.maxB > 180;
            classes.maxR = static_cast<unsigned char>(spread.maxR);
            classes.maxG = static_cast<unsigned char>(spread.maxG);
            classes.maxB = static_cast<unsigned char>(spread.maxB);
        }
    }
}

SceneLightGuard::Refusal SceneLightGuard::judgePatch(const Region &region, int x, int y, bool automaticModel,
                                                     int minRedPixels, SceneReference &measures) const
{
    const int left = std::max(0, x - patchRadius);
    const int right = std::min(m_width - 1, x + patchRadius);
    const int top = std::max(0, y - patchRadius);
    const int bottom = std::min(m_height - 1, y + patchRadius);
    // The brightest colour of each white pixel, summed: what the flash under the hit looked like.
    int whiteR = 0, whiteG = 0, whiteB = 0;
    for (int row = top; row <= bottom; ++row) {
        const PixelClasses *classes =
            m_classes.data() + static_cast<std::size_t>(row - region.top) * region.width + (left - region.left);
        for (int column = left; column <= right; ++column, ++classes) {
            measures.redPixels += classes->red;
            measures.subtleRedPixels += classes->subtleRed;
            if (classes->white) {
                ++measures.whitePixels;
                whiteR += classes->maxR;
                whiteG += classes->maxG;
                whiteB += classes->maxB;
            }
        }
    }

    // Whiteness is judged on the picture itself: the hit's own colour comes from the pixels whose red rose
    // most, so a speck of a white flash looks red and would pass.
    if (measures.whitePixels > 2) {
        const int n = measures.whitePixels;
        const int flashR = whiteR / n, flashG = whiteG / n, flashB = whiteB / n;
        if (flashR <= std::max(flashG, flashB) + 4 && std::abs(flashG - flashB) <= 12)
            return Refusal::brightFlash;
    }
    if (automaticModel && measures.subtleRedPixels > 2)
        return Refusal::movingRedDetail;
    // The limit is set for the full 5 x 5 patch; a patch cut by the picture's edge gets its share of it,
    // so red content leaving across the edge is refused like content in the middle.
    const int patchPixels = (right - left + 1) * (bottom - top + 1);
    const int fullLimit = std::clamp(minRedPixels, 3, 25);
    const int limit = (fullLimit * patchPixels + fullPatchPixels - 1) / fullPatchPixels;
    return measures.redPixels < limit ? Refusal::none : Refusal::redFlash;
}

void SceneLightGuard::add(QByteArray pixels, int width, int height, std::int64_t time)
{
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<qsizetype>(width) * height * 4) {
        clear();
        return;
    }
    if (width != m_width || height != m_height)
        clear();
    m_width = width;
    m_height = height;
    m_frames.push_back({std::move(pixels), time});
    std::erase_if(m_frames, [time](const Frame &frame) { return time - frame.time > keepMs; });
}

void SceneLightGuard::clear()
{
    m_frames.clear();
}

Json SceneLightGuard::sceneReferenceJson() const
{
    Json json = Json::object();
    if (m_sceneReference) {
        json["redPixels"] = m_sceneReference->redPixels;
        json["subtleRedPixels"] = m_sceneReference->subtleRedPixels;
        json["whitePixels"] = m_sceneReference->whitePixels;
        json["referenceFrames"] = m_sceneReference->referenceFrames;
        json["referenceAgeMs"] = m_sceneReference->referenceAgeMs;
    }
    return json;
}

} // namespace velkor
