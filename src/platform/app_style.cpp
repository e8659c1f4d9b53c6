/*
 * Expands sheet patterns into finished style sheets and builds the recurring pieces from them. The
 * pieces pass a fixed pattern through sheet, which fills in the colours and leaves %1 and %2
 * alone, and then insert the caller's values with arg. Text given by a caller is therefore not
 * searched for "@role": a colour in `more` must already be written out, for example with
 * AppPalette::css.
 */
#include "platform/app_style.h"

#include "platform/app_palette.h"

#include <optional>

namespace velkor {

namespace {

// Stops at the first character that is neither letter nor digit, or at the end of the text; a role
// name with a hyphen or underscore would be cut there.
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
        // A slash counts as an alpha only when a digit follows; otherwise it stays in the sheet as
        // plain text. For "@accentLight/24;" the name ends at the slash, alpha becomes 24 and
        // `end` moves to the semicolon.
        if (end + 1 < pattern.size() && pattern[end] == u'/' && pattern[end + 1].isDigit()) {
            const qsizetype digits = endOfDigits(pattern, end + 1);
            alpha = pattern.sliced(end + 1, digits - end - 1).toInt();
            end = digits;
        }
        const std::optional<QColor> colour = AppPalette::role(name);
        Q_ASSERT_X(colour, "AppStyle::sheet", "a style sheet names a colour that is no role of the palette");
        // `end` already lies behind a given alpha, so an unknown name is copied back whole, with
        // its "@" and its "/alpha".
        filled += colour ? AppPalette::css(*colour, alpha) : pattern.sliced(mark, end - mark).toString();
        at = end;
    }
    return filled;
}

QString AppStyle::textColour(const QColor &colour)
{
    return QStringLiteral("color: %1;").arg(AppPalette::css(colour));
}

// The id selector keeps the frame's border off the widgets inside it. For "card" and 12 the result
// is "#card { background: #1b2129; border: 1px solid #38414d; border-radius: 12px; }".
QString AppStyle::cardFrame(QStringView objectName, int radius)
{
    return sheet(u"#%1 { background: @panel; border: 1px solid @line; border-radius: %2px; }")
        .arg(objectName)
        .arg(radius);
}

QString AppStyle::mainActionButton(int radius, QStringView padding)
{
    // With no padding the whole declaration is left out, so no rule here overrides the padding the
    // button has from elsewhere.
    const QString paddingDeclaration = padding.isEmpty() ? QString() : QStringLiteral(" padding: %1;").arg(padding);
    return sheet(u"QPushButton { color: @onAccent; background: @accent; border: none; border-radius: %1px;%2"
                 " font-weight: bold; } QPushButton:hover { background: @accentHover; }"
                 " QPushButton:disabled { color: @disabledText; background: @gridLine; }")
        .arg(radius)
        .arg(paddingDeclaration);
}

// `more` comes last in the base rule, so a declaration in it overrides the one before it, such as
// the colour.
QString AppStyle::textButton(QStringView more)
{
    return sheet(u"QPushButton { background: transparent; border: none; color: @accentLight; %1 }"
                 " QPushButton:hover { background: @accentLight/24; }"
                 " QPushButton:disabled { color: @disabledText; }")
        .arg(more);
}

// Unlike in mainActionButton, the padding declaration is always written, so `padding` needs a
// value.
QString AppStyle::outlinedButton(int radius, QStringView padding)
{
    return sheet(u"QPushButton { background: transparent; color: @accentLight; border: 1px solid @controlLine;"
                 " border-radius: %1px; padding: %2; font-weight: bold; }"
                 " QPushButton:hover { background: @accentLight/24; }"
                 " QPushButton:disabled { color: @disabledText; border-color: @line; }")
        .arg(radius)
        .arg(padding);
}

// `more` applies to the box and its caption, not to the indicator. A disabled box that is checked
// keeps its gold fill, since the last rule changes only the border.
QString AppStyle::checkBox(QStringView more)
{
    return sheet(u"QCheckBox { %1 }"
                 " QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid @mutedText; border-radius: 3px; }"
                 " QCheckBox::indicator:checked { background: @accentLight; border-color: @accentLight; }"
                 " QCheckBox::indicator:disabled { border-color: @line; }")
        .arg(more);
}

QString AppStyle::hudButton(QStringView selector, QStringView more)
{
    return sheet(u"%1 { background: @page/200; border: 1px solid rgba(255, 255, 255, 60); border-radius: 6px;%2 }")
        .arg(selector)
        .arg(more.isEmpty() ? QString() : QStringLiteral(" %1").arg(more));
}

} // namespace velkor
