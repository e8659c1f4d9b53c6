#pragma once

// Helpers of the target view tests: target types by kind, a gong, renders on a plain backdrop, and the program's
// palette switched off so that pixels keep the painters' own colours.

#include "calibration/camera_calibration.h"
#include "targets/gong_definition.h"
#include "targets/target_type_definition.h"
#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace velkor::test {

inline TargetTypeDefinition targetTypeOf(TargetKind kind, std::optional<QString> image = std::nullopt)
{
    TargetTypeDefinition type;
    type.name = QString::fromLatin1(targetKindName(kind).data(), qsizetype(targetKindName(kind).size()));
    type.kind = kind;
    type.imageSource = std::move(image);
    return type;
}

inline GongDefinition gongOf(double inches)
{
    return GongDefinition{QStringLiteral("Gong"), inches, inches * 2.54, QStringLiteral("metaliczny ping")};
}

// `widget` at its current size (a host's placement is kept) onto transparent pixels, without a window background.
inline QImage renderOnTransparent(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The program's palette recolours every target view; switched off for the duration of a test.
class PaletteOff : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_was = CameraCalibration::instance().visuals().paletteEnabled();
        CameraCalibration::instance().visuals().setPaletteEnabled(false);
    }
    void TearDown() override { CameraCalibration::instance().visuals().setPaletteEnabled(m_was); }

private:
    bool m_was = true;
};

} // namespace velkor::test
