#include "platform/laid_veil.h"

#include "platform/device_row_bands.h"
#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"
#include "platform/pool_jobs.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace velkor {

quint32 LaidVeil::enginePixel(const QColor &colour, double opacity)
{
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    {
        QPainter fill(&one);
        fill.setOpacity(opacity);
        fill.fillRect(QRect(0, 0, 1, 1), colour);
    }
    return *reinterpret_cast<const quint32 *>(one.constScanLine(0));
}

void LaidVeil::lay(QPainter &painter, const QRect &rect, const QColor &colour, double opacity)
{
    const std::optional<PainterPixels> pixels = painterPixels(painter);
    if (!pixels || !pixels->premultipliedRows()) {
        // The painter's own fill, in bands it keeps on this thread.
        painter.save();
        // Left as it is at full opacity: a painter may carry one from a widget around it.
        if (opacity != 1.0)
            painter.setOpacity(opacity);
        m_bandsFilled = paintInDeviceRows(painter, rect, [&](QPainter &p) { p.fillRect(rect, colour); });
        painter.restore();
        return;
    }
    m_bandsFilled = 0;
    if (colour != m_colour || opacity != m_opacity || m_row.empty()) {
        m_colour = colour;
        m_opacity = opacity;
        m_pixel = enginePixel(colour, opacity);
        m_row.assign(m_row.size(), m_pixel);
    }
    const QRegion area = pixels->writable & rect.translated(pixels->origin);
    const std::vector<QRect> rects(area.begin(), area.end());
    qsizetype count = 0;
    int widest = 0;
    for (const QRect &part : rects) {
        count += qsizetype(part.width()) * part.height();
        widest = std::max(widest, part.width());
    }
    if (m_row.size() < std::size_t(widest))
        m_row.resize(std::size_t(widest), m_pixel);
    // The window thread takes its part of the rows, as the pool's threads take theirs.
    runRowJobs(rects, poolThreadsFor(count), [&](int part, int top, int end) {
        const QRect &laid = rects[std::size_t(part)];
        for (int y = top; y < end; ++y)
            layRowOver(m_row.data(), pixels->row(y) + laid.x(), laid.width());
    });
}

} // namespace velkor
