#include "scene_framework/scene_veil_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRgba64>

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
    m_laidVeil.lay(painter, event->rect(), colour);
}

} // namespace velkor
