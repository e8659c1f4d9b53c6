#include "targets/target_alpha_mask.h"

#include "platform/asset_paths.h"
#include "platform/job_pool.h"
#include "targets/stage_picture_source.h"

#include <algorithm>
#include <cmath>

namespace velkor {

TargetImageError::TargetImageError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text)
{
}

QString TargetAlphaMask::unreadableImageText()
{
    return QStringLiteral("Nie można odczytać obrazu celu");
}

TargetAlphaMask::TargetAlphaMask(int width, int height, std::vector<std::uint8_t> alpha)
    : m_width(width), m_height(height), m_alpha(std::move(alpha))
{
    if (width <= 0 || height <= 0
        || m_alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("alpha mask size does not match its pixel count");
}

TargetAlphaMask TargetAlphaMask::fromImage(const QImage &image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw TargetImageError(unreadableImageText());
    // Straight (not premultiplied) RGBA, so the fourth byte of each pixel is its alpha whatever the source format.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        throw TargetImageError(unreadableImageText());
    const int width = rgba.width();
    const int height = rgba.height();
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto out = alpha.begin();
    for (int row = 0; row < height; ++row) {
        const uchar *pixels = rgba.constScanLine(row);
        for (int column = 0; column < width; ++column)
            *out++ = pixels[4 * column + 3];
    }
    return TargetAlphaMask(width, height, std::move(alpha));
}

std::optional<QPointF> TargetAlphaMask::imagePoint(QPointF point, QSizeF boxSize) const
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    const double boxWidth = boxSize.width();
    const double boxHeight = boxSize.height();
    if (!(boxWidth > 0) || !(boxHeight > 0))
        return std::nullopt;

    // Contain fit: the whole picture, as large as it goes, centred.
    const double w = m_width;
    const double h = m_height;
    double fittedWidth = boxWidth;
    double fittedHeight = h * boxWidth / w;
    if (boxWidth / boxHeight > w / h) {
        fittedWidth = w * boxHeight / h;
        fittedHeight = boxHeight;
    }
    const double left = (boxWidth - fittedWidth) / 2.0;
    const double top = (boxHeight - fittedHeight) / 2.0;
    const double right = left + fittedWidth;
    const double bottom = top + fittedHeight;

    const double x = point.x() * boxWidth;
    const double y = point.y() * boxHeight;
    if (x < left || x > right || y < top || y > bottom)
        return std::nullopt;
    return QPointF((x - left) / (right - left), (y - top) / (bottom - top));
}

bool TargetAlphaMask::contains(QPointF point, QSizeF boxSize) const
{
    const std::optional<QPointF> image = imagePoint(point, boxSize);
    if (!image)
        return false;
    // u or v of exactly 1 (the fitted picture's right or bottom edge) reads the last column or row.
    const int column = std::clamp(static_cast<int>(std::floor(image->x() * m_width)), 0, m_width - 1);
    const int row = std::clamp(static_cast<int>(std::floor(image->y() * m_height)), 0, m_height - 1);
    return m_alpha[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width)
                   + static_cast<std::size_t>(column)]
        >= opaqueAlpha;
}

TargetAlphaMaskCache &TargetAlphaMask::cache()
{
    static TargetAlphaMaskCache *const instance = new TargetAlphaMaskCache; // never destroyed
    return *instance;
}

QFuture<void> TargetAlphaMask::load(const QString &source)
{
    return cache().load(source);
}

const TargetAlphaMask *TargetAlphaMaskCache::find(const QString &source) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_masks.find(source);
    return found == m_masks.end() ? nullptr : &found->second;
}

qsizetype TargetAlphaMaskCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_masks.size());
}

const TargetAlphaMask &TargetAlphaMaskCache::insert(const QString &source, TargetAlphaMask mask)
{
    const std::lock_guard lock(m_mutex);
    return m_masks.try_emplace(source, std::move(mask)).first->second;
}

namespace {

// Reads and decodes the picture; the decoded frame is released before this returns, whatever happens.
TargetAlphaMask decodeMask(const QString &source)
{
    const QImage image = decodeStagePicture(source, isAssetPath(source));
    return TargetAlphaMask::fromImage(image);
}

} // namespace

QFuture<void> TargetAlphaMaskCache::load(const QString &source)
{
    if (contains(source))
        return QtFuture::makeReadyFuture();
    // A long job: off the pool the frames paint on. The worker stores the mask itself before it settles the
    // future, so that a caller finds it as soon as the load has finished.
    return runOnJobPool([this, source] { insert(source, decodeMask(source)); });
}

} // namespace velkor
