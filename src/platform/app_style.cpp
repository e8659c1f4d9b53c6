#include "platform/app_style.h"

#include "platform/app_palette.h"

#include <optional>

namespace velkor {

namespace {

qsizetype endOfWord(QStringView text, qsizetype from)
{
    while (from < text.size() && text[from].isLetterOrNumber())
        ++from;
    return from;
}

qsizetype endOfDigits(QStringView text, qsizetype from)
{
    while (from < text.size() && text[from].isDigit())
        ++from;
    return from;
}

} // namespace

QString AppStyle::sheet(QStringView pattern)
{
    QString filled;
    filled.reserve(pattern.size() + 64);
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype mark = pattern.indexOf(u'@', at);
        if (mark < 0) {
            filled += pattern.sliced(at);
            break;
        }
        filled += pattern.sliced(at, mark - at);
        qsizetype end = endOfWord(pattern, mark + 1);
        const QStringView name = pattern.sliced(mark + 1, end - mark - 1);
        int alpha = 255;
        if (end + 1 < pattern.size() && pattern[end] == u'/' && pattern[end + 1].isDigit()) {
            const qsizetype digits = endOfDigits(pattern, end + 1);
            alpha = pattern.sliced(end + 1, digits - end - 1).toInt();
            end = digits;
        }
        const std::optional<QColor> colour = AppPalette::role(name);
        Q_ASSERT_X(colour, "AppStyle::sheet", "a style sheet names a colour that is no role of the palette");
        filled += colour ? AppPalette::css(*colour, alpha) : pattern.sliced(mark, end - mark).toString();
        at = end;
    }
    return filled;
}

QString AppStyle::textColour(const QColor &colour)
{
    return QStringLiteral("color: %1;").arg(AppPalette::css(colour));
}

QString AppStyle::cardFrame(QStringView objectName, int radius)
{
    return sheet(u"#%1 { background: @panel; border: 1px solid @line; border-radius: %2px; }")
        .arg(objectName)
        .arg(radius);
}

} // namespace velkor
