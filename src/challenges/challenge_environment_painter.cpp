/*
 * Paints a challenge's background from a picture composed once per scene size. paint() asks
 * compose() for a new picture only when the size in pixels changes, then copies from it. For the
 * field course the composed picture is wider than the scene, and the model's camera station picks
 * the window to copy; the other kinds copy it whole.
 */
#include "challenges/challenge_environment_painter.h"

#include "scene_kit/covered_backdrop.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const std::vector<ShadeStop> shade{{0, QColor::fromRgba(0x50020A0D)},
                                   {0.5, QColor::fromRgba(0x00020A0D)},
                                   {1, QColor::fromRgba(0x38050B0B)}};

} // namespace

// Only a reference to the model is kept, so the model must outlive the painter.
ChallengeEnvironmentPainter::ChallengeEnvironmentPainter(QImage picture, const ChallengeModel &model)
    : m_picture(std::move(picture)), m_model(model)
{
}

QRectF ChallengeEnvironmentPainter::fieldCrop(QSizeF picture, QSizeF size, double cameraStation)
{
    const double wp = picture.width();
    const double hp = picture.height();
    // For a 4000 x 1000 picture and a 1600 x 900 scene, the width is min(2400, 1600) = 1600 and
    // the height 900. The top would be 650 - 450 = 200 but is clamped to 100, so the crop ends at
    // the picture's bottom edge. At station 1 the left edge is 1200.
    const double cw = std::min(0.6 * wp, 0.9 * hp * size.width() / size.height());
    const double ch = cw * size.height() / size.width();
    const double top = std::clamp(0.65 * hp - ch / 2, 0.0, std::max(0.0, hp - ch));
    const double left = (wp - cw) * cameraStation / 2;
    return {left, top, cw, ch};
}

bool ChallengeEnvironmentPainter::followsModel() const
{
    // An empty m_paintedStation differs from every number, so the field also asks for its first
    // paint.
    return m_model.kind() == ChallengeKind::field && !m_picture.isNull()
        && m_paintedStation != m_model.cameraStation();
}

void ChallengeEnvironmentPainter::compose(QSize pixels)
{
    const QSizeF size(pixels);
    m_composedSize = pixels;
    if (m_model.kind() != ChallengeKind::field || m_picture.isNull()) {
        m_composed = composeCoveredBackdrop(size, m_picture, shade);
        return;
    }
    // Every crop has the same rows of the picture and the same scale: the band of those rows, scaled to the
    // scene's height and shaded once, holds every frame of the pan.
    const QRectF crop = fieldCrop(QSizeF(m_picture.size()), size, 0);
    m_bandScale = size.width() / crop.width();
    const QSize band(static_cast<int>(std::ceil(m_picture.width() * m_bandScale)), pixels.height());
    m_composed = QImage(band, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the width rounded up can leave the last column only
    // partly covered by the picture.
    m_composed.fill(Qt::black);
    QPainter composer(&m_composed);
    composer.setRenderHint(QPainter::SmoothPixmapTransform);
    composer.drawImage(QRectF(0, 0, m_picture.width() * m_bandScale, size.height()), m_picture,
                       QRectF(0, crop.top(), m_picture.width(), crop.height()));
    fillShade(composer, QRectF(0, 0, band.width(), band.height()), shade);
}

void ChallengeEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    const QSize pixels(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
    if (pixels.isEmpty())
        return;
    if (m_composedSize != pixels)
        compose(pixels);
    if (m_model.kind() != ChallengeKind::field || m_picture.isNull()) {
        painter.drawImage(QPointF(0, 0), m_composed);
        return;
    }
    // Whole band pixels: a copy, never a resampling, and a pan of a few thousand pixels shows no step.
    m_paintedStation = m_model.cameraStation();
    const QRectF crop = fieldCrop(QSizeF(m_picture.size()), size, *m_paintedStation);
    // The clamp keeps the window inside the band when rounding would push it past the right edge.
    const int left = std::clamp(static_cast<int>(std::lround(crop.left() * m_bandScale)), 0,
                                std::max(0, m_composed.width() - pixels.width()));
    painter.drawImage(QPoint(0, 0), m_composed, QRect(left, 0, pixels.width(), pixels.height()));
}

} // namespace velkor
