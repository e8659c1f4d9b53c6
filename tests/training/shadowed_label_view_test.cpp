#include "training/shadowed_label_view.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A centred label laid as a fresh one with the same text and font: the picture it paints, transparent around the
// lines, and where their ink lies.
struct Painted {
    QImage picture;
    std::vector<QRect> ink;
};

Painted paint(ShadowedLabel &label)
{
    QImage picture(label.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return {picture, label.inkRects()};
}

void setUp(ShadowedLabel &label, const QString &text, int pixelSize)
{
    QFont font = label.font();
    font.setPixelSize(pixelSize);
    label.setFont(font);
    label.setText(text);
}

// The lines' places follow a new text, a new font and a new number of lines at once: a label painted on every frame
// keeps what it measured only while its text and font stay.
TEST(ShadowedLabel, placesItsLinesAfterEachChangeOfTextAndFontAsANewLabelDoes)
{
    struct Step {
        const char *change;
        QString text;
        int pixelSize;
    };
    const Step steps[] = {
        {"first", QStringLiteral("TOWN AFTER DARK • 3 m"), 18},
        {"same again", QStringLiteral("TOWN AFTER DARK • 3 m"), 18},
        {"wider text", QStringLiteral("TOWN AFTER DARK • 12 m"), 18},
        {"larger font", QStringLiteral("TOWN AFTER DARK • 12 m"), 24},
        {"two lines", QStringLiteral("Quiet stretch\ncafé on the left"), 24},
        {"one line again", QStringLiteral("Fork"), 24},
    };
    ShadowedLabel reused(TextShadows::soft);
    reused.setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    reused.resize(420, 90);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        setUp(reused, step.text, step.pixelSize);
        ShadowedLabel fresh(TextShadows::soft);
        fresh.setAlignment(reused.alignment());
        fresh.resize(reused.size());
        setUp(fresh, step.text, step.pixelSize);
        const Painted before = paint(reused);
        const Painted expected = paint(fresh);
        ASSERT_FALSE(expected.ink.empty());
        EXPECT_EQ(before.ink, expected.ink);
        EXPECT_EQ(before.picture, expected.picture);
    }
}

} // namespace
} // namespace velkor
