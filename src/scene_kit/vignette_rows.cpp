#include "scene_kit/vignette_rows.h"

#include "platform/cpu_features.h"
#include "platform/laid_rows.h"
#include "scene_kit/scene_gradients.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>

// The run of one colour over a row is built for AVX2 whatever the build targets, and used only where the processor
// has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VELKOR_VIGNETTE_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

#if defined(VELKOR_VIGNETTE_AVX2)

// colourLaidOver over each of a run of pixels, eight at a time; returns how many it took.
__attribute__((target("avx2"))) int layColourRunAvx2(QRgb *pixels, int count, QRgb colour)
{
    const __m256i laid = _mm256_set1_epi32(int(colour));
    const __m256i left = _mm256_set1_epi16(short(255 - qAlpha(colour)));
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi16(0x80);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        auto *at = reinterpret_cast<__m256i *>(pixels + x);
        const __m256i under = _mm256_loadu_si256(at);
        // Blue and red, green and alpha, each in a 16-bit lane, times what the colour leaves, rounded as above.
        __m256i even = _mm256_mullo_epi16(_mm256_and_si256(under, evenBytes), left);
        __m256i odd = _mm256_mullo_epi16(_mm256_srli_epi16(under, 8), left);
        even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(even, _mm256_srli_epi16(even, 8)), half), 8);
        odd = _mm256_andnot_si256(evenBytes,
                                  _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8)), half));
        _mm256_storeu_si256(at, _mm256_add_epi8(_mm256_or_si256(even, odd), laid));
    }
    return x;
}

#endif

// colourLaidOver for one colour over each of a run of pixels, eight at a time where the processor has AVX2.
void layColourRun(QRgb *pixels, int count, QRgb colour)
{
    int x = 0;
#if defined(VELKOR_VIGNETTE_AVX2)
    if (cpuRuns(CpuPath::avx2))
        x = layColourRunAvx2(pixels, count, colour);
#endif
    for (; x < count; ++x)
        pixels[x] = pixelLaidOver(colour, pixels[x]);
}

// The scene's device pixels where the painter shifts it by whole pixels alone and it fills them whole.
std::optional<QRect> wholePixelScene(const QTransform &toDevice, QSizeF size)
{
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::round(toDevice.dx())
        || toDevice.dy() != std::round(toDevice.dy()))
        return std::nullopt;
    const QRectF device = toDevice.mapRect(QRectF(QPointF(0, 0), size));
    if (device != QRectF(device.toAlignedRect()))
        return std::nullopt;
    return device.toAlignedRect();
}

} // namespace

std::optional<QRect> wholePixelClip(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    const auto *image = static_cast<const QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    if (image->format() != QImage::Format_ARGB32_Premultiplied || toDevice.type() > QTransform::TxTranslate
        || toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))
        return std::nullopt;
    if (!painter.hasClipping())
        return image->rect();
    // A clip of one rectangle gives a region of that rectangle; a path or several rectangles give another.
    const QRegion region = painter.clipRegion();
    if (region.rectCount() > 1)
        return std::nullopt;
    const QRectF bounds = painter.clipBoundingRect();
    if (region.rectCount() == 1 && QRectF(region.boundingRect()) != bounds)
        return std::nullopt;
    return toDevice.mapRect(region.boundingRect()) & image->rect();
}

VignetteRows::VignetteRows(QRgb top, QRgb bottom)
    : m_top(top)
    , m_bottom(bottom)
{
}

bool VignetteRows::keptFor(const QRect &device, bool antialiased) const
{
    return m_area == device && m_antialiased == antialiased;
}

void VignetteRows::prepare(QPainter &painter, QSizeF size)
{
    const QTransform toDevice = painter.deviceTransform();
    const std::optional<QRect> device = wholePixelScene(toDevice, size);
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (!device || keptFor(*device, antialiased))
        return;
    // Filled over a clear column under the painter's own shift down (which decides how the raster engine rounds
    // each row's place in the gradient), the gradient leaves each row's colour in the column's row.
    const int height = std::max(0, device->bottom() + 1);
    m_rows.assign(std::size_t(height), 0);
    if (height > 0) {
        QImage column(1, height, QImage::Format_ARGB32_Premultiplied);
        column.fill(Qt::transparent);
        {
            QPainter fill(&column);
            fill.setRenderHint(QPainter::Antialiasing, antialiased);
            fill.setWorldTransform(QTransform::fromTranslate(0, toDevice.dy()));
            fillVignette(fill, QRectF(QPointF(0, 0), size), m_top, m_bottom);
        }
        for (int y = 0; y < height; ++y)
            m_rows[std::size_t(y)] = reinterpret_cast<const QRgb *>(column.constScanLine(y))[0];
    }
    m_area = *device;
    m_antialiased = antialiased;
}

void VignetteRows::paint(QPainter &painter, QSizeF size) const
{
    const std::optional<QRect> clip = wholePixelClip(painter);
    const std::optional<QRect> device =
        clip ? wholePixelScene(painter.deviceTransform(), size) : std::optional<QRect>();
    if (!device || !keptFor(*device, painter.testRenderHint(QPainter::Antialiasing))) {
        fillVignette(painter, QRectF(QPointF(0, 0), size), m_top, m_bottom);
        return;
    }
    const QRect shown = *device & *clip;
    if (shown.isEmpty())
        return;
    auto *scene = static_cast<QImage *>(painter.device());
    // The painter writes these very pixels: an image being painted on is never shared, so its bits are its own.
    uchar *const bits = const_cast<uchar *>(scene->constBits());
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const QRgb colour = m_rows[std::size_t(y)];
        if (colour != 0)
            layColourRun(reinterpret_cast<QRgb *>(bits + qsizetype(y) * scene->bytesPerLine()) + shown.left(),
                         shown.width(), colour);
    }
}

} // namespace velkor

// The files batched after this one into the same unit start without it.
#undef VELKOR_VIGNETTE_AVX2
