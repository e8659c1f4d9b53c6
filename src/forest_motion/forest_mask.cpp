#include "forest_motion/forest_mask.h"


namespace velkor {

ForestMask::ForestMask(QImage sheet)
    : m_image(sheet.format() == QImage::Format_ARGB32_Premultiplied
                  ? std::move(sheet)
                  : std::move(sheet).convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
    if (m_image.isNull())
        return;
    m_bits = m_image.constBits(); // constBits: reading must never detach the shared picture
    m_bytesPerLine = m_image.bytesPerLine();
    m_width = m_image.width();
    m_height = m_image.height();
}

QRectF ForestMask::cellRect(int frame) const
{
    const double width = double(m_width) / columns;
    const double height = double(m_height) / rows;
    return {(frame % columns) * width, (frame / columns) * height, width, height};
}

} // namespace velkor
