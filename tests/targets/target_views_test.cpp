#include "targets/active_target.h"

#include "target_view_fixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

class TargetViews : public PaletteOff {};

} // namespace

TEST_F(TargetViews, screenshotSheetOfEveryKind)
{
    constexpr int cell = 300;
    constexpr int columns = 5;
    const int rows = (targetKindCount + columns - 1) / columns;
    QImage sheet(columns * cell, rows * (cell + 24), QImage::Format_RGBA8888);
    sheet.fill(QColor(0x22, 0x2e, 0x35));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    int index = 0;
    for (const TargetKind kind : allTargetKinds()) {
        ActiveTarget target(targetTypeOf(kind), gongOf(10), true);
        const QPoint origin((index % columns) * cell, (index / columns) * (cell + 24));
        const QSizeF box = target.box();
        if (!box.isEmpty()) {
            const double scale = std::min((cell - 40) / box.width(), (cell - 90) / box.height());
            target.placeBox(QRectF(20, 10, box.width() * scale, box.height() * scale));
            const QImage image = renderOnTransparent(target);
            painter.drawImage(origin + target.pos(), image);
        }
        painter.drawText(QRect(origin.x(), origin.y() + cell, cell, 24), Qt::AlignCenter,
                         QString::fromLatin1(targetKindName(kind).data()));
        ++index;
    }
    painter.end();
    saveScreenshot(sheet, QStringLiteral("target_kinds_sheet"));
}
