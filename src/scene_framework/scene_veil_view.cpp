#include "scene_framework/scene_veil_view.h"

#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"
#include "platform/pool_jobs.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QRgba64>

#include <algorithm>

namespace velkor {

SceneVeilView::SceneVeilView(Colour colour, Recolour recolour, QWidget *parent)
    : QWidget(parent), m_colour(std::move(colour)), m_recolour(std::move(recolour))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setVisible(false);
}

void SceneVeilView::refresh()
{
    const std::optional<QColor> now = m_colour ? m_colour() : std::nullopt;
    if (now == m_shown)
        return;
    m_shown = now;
    setVisible(now.has_value());
    update();
}

QRgb SceneVeilView::laidColour() const
{
    if (!m_shown)
        return 0;
    // Premultiplied as the raster engine premultiplies a solid fill's colour.
    const QRgb premultiplied = m_shown->rgba64().premultiplied().toArgb32();
    return m_recolour ? m_recolour(premultiplied) : premultiplied;
}

void SceneVeilView::paintEvent(QPaintEvent *event)
{
    if (!m_shown)
        return;
    const QRgb laid = laidColour();
    // The palette changed since the veil was last laid: what lies outside this repaint still shows the old colour.
    if (m_laid && *m_laid != laid)
        update();
    m_laid = laid;
    const QColor colour = QColor::fromRgba64(QRgba64::fromArgb32(laid).unpremultiplied());
    QPainter painter(this);
    if (!layOnPixels(painter, event->rect(), colour))
        painter.fillRect(event->rect(), colour);
}

bool SceneVeilView::layOnPixels(QPainter &painter, const QRect &rect, const QColor &colour)
{
    const std::optional<PainterPixels> pixels = painterPixels(painter);
    if (!pixels)
        return false;
    if (colour != m_rowColour || m_row.empty()) {
        // The pixel the raster engine's fill of this colour leaves on a clear one is what it lays over every other.
        QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
        one.fill(Qt::transparent);
        {
            QPainter fill(&one);
            fill.fillRect(QRect(0, 0, 1, 1), colour);
        }
        m_rowColour = colour;
        m_rowPixel = *reinterpret_cast<const quint32 *>(one.constScanLine(0));
        m_row.assign(m_row.size(), m_rowPixel);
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
        m_row.resize(std::size_t(widest), m_rowPixel);
    // Over most of a scene the engine would cut the fill into parts for its threads, waking each and waiting for
    // them all: the rows are shared out here instead, the window thread taking its part.
    runRowJobs(rects, poolThreadsFor(count), [&](int part, int top, int end) {
        const QRect &laid = rects[std::size_t(part)];
        for (int y = top; y < end; ++y)
            layRowOver(m_row.data(), pixels->row(y) + laid.x(), laid.width());
    });
    return true;
}

} // namespace velkor
