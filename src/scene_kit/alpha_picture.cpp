/*
 * Sets up the raw pixel pointer, stride and size that alpha() reads.
 */
#include "scene_kit/alpha_picture.h"

namespace velkor {

AlphaPicture::AlphaPicture(QImage picture)
    : m_image(picture.format() == QImage::Format_ARGB32_Premultiplied
                  ? std::move(picture)
                  : std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
    // A null picture keeps the null pointer and zero size, which isNull() reports.
    if (m_image.isNull())
        return;
    m_bits = m_image.constBits(); // constBits: reading must never detach the shared picture
    m_bytesPerLine = m_image.bytesPerLine();
    m_width = m_image.width();
    m_height = m_image.height();
}

} // namespace velkor
