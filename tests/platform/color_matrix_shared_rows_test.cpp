// The colour matrix filter shares the rows of a large picture, or of all its parts as one job, between the pool's
// threads: filtered many times so, the picture keeps the bytes of one thread's filtering.

#include "platform/color_matrix_filter.h"

#include "support/pool_shared_rows.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <array>

namespace velkor {
namespace {

// Every pixel its own, some see-through: a row filtered twice or from another row shows.
QImage speckled(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, QColor((x * 7 + y) % 256, (y * 13 + x * 3) % 256, (x ^ y) % 256,
                                               (x + 3 * y) % 5 == 0 ? 120 : 255));
    return picture;
}

TEST(SharedRows, aFilteredPictureIsThePictureOneThreadFilters)
{
    VELKOR_SKIP_WITHOUT_SHARED_ROWS();
    const ColorMatrixFilter filter(ColorMatrixFilter::Matrix{0.2, 0.18, 0.08, 0, 4, 0.38, 0.82, 0.12, 0, -3,
                                                             0.1, 0.12, 0.82, 0, 0, 0, 0, 0, 0.9, 0});
    const QImage source = speckled(QSize(1280, 720));
    {
        SCOPED_TRACE("the whole picture");
        test::expectSharedRowsArePlain([&] { return filter.apply(source); });
    }
    {
        SCOPED_TRACE("parts of it as one job");
        const std::array parts{QRect(0, 0, 1280, 200), QRect(40, 230, 600, 450), QRect(700, 230, 580, 490)};
        test::expectSharedRowsArePlain([&] {
            QImage target(source.size(), source.format());
            target.fill(0);
            filter.applyIntoParts(source, target, parts);
            return target;
        });
    }
}

} // namespace
} // namespace velkor
