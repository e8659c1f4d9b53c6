#include "platform/laid_out_text.h"

#include "platform/app_theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace velkor {
namespace {


// A half-covered backdrop, as under a display's translucent panel, painted on with `draw` in `textFont`.
QImage drawn(double ratio, const QFont &textFont, const std::function<void(QPainter &)> &draw)
{
    QImage image(QSize(320, 90) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 50, 70, 180));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont);
    painter.setPen(QColor(255, 190, 90, 150));
    draw(painter);
    return image;
}

// The glyphs land on exactly the pixels drawText gives them, drawn as a line or glyph by glyph: at fractional starts
// (which drawText takes in 1/64 pixel steps), on a doubled device pixel ratio, with letters outside Latin-1 and
// leading spaces.
TEST(LaidOutText, drawsThePixelsOfDrawText)
{
    const QString texts[] = {QStringLiteral("WYNIK"), QStringLiteral("12.34"), QStringLiteral(" s"),
                             QStringLiteral("Pierwszy strzał"), QStringLiteral("Celność 100 %"),
                             QStringLiteral("3 / 10 — 7")};
    const QPointF baselines[] = {QPointF(14, 20), QPointF(14.5, 23.37), QPointF(195.95, 31.8), QPointF(2.01, 60.4)};
    int compared = 0;
    for (const double ratio : {1.0, 2.0}) {
        for (const int pixelSize : {10, 12, 17, 38}) {
            for (const bool bold : {false, true}) {
                for (const QString &text : texts) {
                    for (const QPointF baseline : baselines) {
                        const QFont textFont = appFont(pixelSize, bold);
                        LaidOutText laidOut;
                        const QImage expected =
                            drawn(ratio, textFont, [&](QPainter &p) { p.drawText(baseline, text); });
                        const QImage actual = drawn(ratio, textFont, [&](QPainter &p) {
                            laidOut.draw(p, baseline, text);
                            laidOut.draw(p, baseline + QPointF(1, 1), text); // drawn again from the kept glyphs
                            p.drawText(baseline + QPointF(1, 1), text);
                        });
                        const QImage twice = drawn(ratio, textFont, [&](QPainter &p) {
                            p.drawText(baseline, text);
                            p.drawText(baseline + QPointF(1, 1), text);
                            p.drawText(baseline + QPointF(1, 1), text);
                        });
                        EXPECT_EQ(drawn(ratio, textFont, [&](QPainter &p) { LaidOutText().draw(p, baseline, text); }),
                                  expected)
                            << text.toStdString() << " " << pixelSize << (bold ? " bold" : "") << " at ("
                            << baseline.x() << ", " << baseline.y() << ") ratio " << ratio;
                        EXPECT_EQ(actual, twice) << text.toStdString() << " drawn again";
                        EXPECT_EQ(drawn(ratio, textFont,
                                        [&](QPainter &p) { LaidOutText().drawGlyphByGlyph(p, baseline, text); }),
                                  expected)
                            << text.toStdString() << " glyph by glyph";
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * 4 * 2 * 6 * 4);
}

// A new text, a new font or a new size is shaped again: one object drawing changing figures never shows the
// glyphs of the text before.
TEST(LaidOutText, shapesAgainWhenTheTextOrTheFontChanges)
{
    LaidOutText laidOut;
    const QPointF baseline(10, 50);
    const auto kept = [&](const QFont &textFont, const QString &text) {
        return drawn(1, textFont, [&](QPainter &p) { laidOut.draw(p, baseline, text); });
    };
    const auto plain = [&](const QFont &textFont, const QString &text) {
        return drawn(1, textFont, [&](QPainter &p) { p.drawText(baseline, text); });
    };
    const struct {
        QFont font;
        QString text;
    } steps[] = {
        {appFont(30, true), QStringLiteral("1.23")},  {appFont(30, true), QStringLiteral("1.24")},
        {appFont(30, false), QStringLiteral("1.24")}, {appFont(14, false), QStringLiteral("1.24")},
        {appFont(14, false), QString()},              {appFont(14, false), QStringLiteral("1.24")},
    };
    for (const auto &step : steps)
        EXPECT_EQ(kept(step.font, step.text), plain(step.font, step.text))
            << step.text.toStdString() << " at " << step.font.pixelSize() << (step.font.bold() ? " bold" : "");
}

} // namespace
} // namespace velkor
