#pragma once

// The alpha channel of a target picture, one byte per pixel, and the test whether a point of the target's box
// falls on an opaque pixel of the picture fitted into that box. Masks are decoded once per picture source into a
// process-wide cache; scoring only looks them up and never decodes.

#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace velkor {

class TargetAlphaMaskCache;

// A picture that could not be read or decoded; `text()` is the Polish user text.
class TargetImageError : public std::runtime_error {
public:
    explicit TargetImageError(const QString &text);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

class TargetAlphaMask {
public:
    // Pixels with this alpha or more are part of the target's body.
    static constexpr std::uint8_t opaqueAlpha = 128;

    static QString unreadableImageText(); // "Nie można odczytać obrazu celu"

    // `alpha` holds width × height bytes, rows from the top, each row from the left.
    TargetAlphaMask(int width, int height, std::vector<std::uint8_t> alpha);

    // The alpha of every pixel of `image`; throws TargetImageError when the image has no pixels.
    static TargetAlphaMask fromImage(const QImage &image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<std::uint8_t> &alpha() const { return m_alpha; }

    // The point of the picture, normalised to the picture, under `point` (normalised to a box of `boxSize`) when
    // the picture is fitted whole and centred into the box; none in the empty bands beside the fitted picture,
    // for a non-finite point or an empty box. The fitted picture's edges belong to it.
    std::optional<QPointF> imagePoint(QPointF point, QSizeF boxSize) const;

    // Whether `point` falls on a pixel with alpha of at least opaqueAlpha.
    bool contains(QPointF point, QSizeF boxSize) const;

    // The process-wide cache: created empty on first use, kept for the life of the process.
    static TargetAlphaMaskCache &cache();

    // Loads `source` (an "assets/…" key or a file path) into the process-wide cache.
    static QFuture<void> load(const QString &source);

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_alpha;
};

// Masks by picture source, exactly as the source text was passed to load. Entries are never removed or replaced, so
// a looked-up mask stays valid for as long as the cache lives. Loads store their masks from the worker that decoded
// them, so every member may be called from any thread.
class TargetAlphaMaskCache {
public:
    TargetAlphaMaskCache() = default;
    TargetAlphaMaskCache(const TargetAlphaMaskCache &) = delete;
    TargetAlphaMaskCache &operator=(const TargetAlphaMaskCache &) = delete;

    // The mask of `source`, or nullptr when it has not been loaded.
    const TargetAlphaMask *find(const QString &source) const;
    bool contains(const QString &source) const { return find(source) != nullptr; }
    qsizetype size() const;

    // Keeps `mask` under `source` unless a mask is there already (a picture changed on disk after its first load
    // keeps its first mask); returns the mask now cached.
    const TargetAlphaMask &insert(const QString &source, TargetAlphaMask mask);

    // Completes at once when `source` is cached; otherwise reads and decodes it on the job pool (job_pool.h) and
    // completes once the mask is stored. Fails with TargetImageError when the picture cannot be read or decoded,
    // and then stores nothing, so that a later load tries again. The cache must outlive the load.
    QFuture<void> load(const QString &source);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<QString, TargetAlphaMask> m_masks;
};

} // namespace velkor
