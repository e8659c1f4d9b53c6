/*
 * Maps a frame number to its sheet cell: frame 6 is column 2, row 1.
 */
#include "forest_motion/forest_mask.h"

namespace velkor {

QRectF ForestMask::cellRect(int frame) const
{
    const double width = double(m_sheet.width()) / columns;
    const double height = double(m_sheet.height()) / rows;
    return {(frame % columns) * width, (frame / columns) * height, width, height};
}

} // namespace velkor
