/*
 * Shows a Polish literal in the chosen language and paints it itself when eliding or a line limit
 * is set. The literal is the source and the label's text is derived from it, so a language change
 * or a new literal goes through refresh(). The size hints are capped by the same line limit that
 * the painting uses, which keeps the layout's height and the drawn lines in step. Without either
 * setting, QLabel does the painting.
 */
#include "l10n/tr_text_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace velkor {

TrText::TrText(const QString &literal, QWidget *parent) : QLabel(parent), m_literal(literal)
{
    // QLabel would otherwise guess rich text from the content, while the painting below handles
    // plain characters.
    setTextFormat(Qt::PlainText);
    refresh();
    // The label is the receiver, so Qt drops the connection when the label is destroyed.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &TrText::refresh);
}

void TrText::setLiteral(const QString &literal)
{
    if (literal == m_literal)
        return;
    m_literal = literal;
    refresh();
}

void TrText::setOverflow(TextOverflow overflow)
{
    if (overflow == m_overflow)
        return;
    m_overflow = overflow;
    // The limit and the overflow mode change the size hints, so the layout has to ask again; a
    // repaint alone would keep the old geometry.
    updateGeometry();
    update();
}

void TrText::setMaxLines(int lines)
{
    // Negative limits become 0, which means no limit.
    lines = std::max(0, lines);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateGeometry();
    update();
}

void TrText::refresh()
{
    setText(localizedLiteral(m_literal));
}

// Caps a height at the line limit plus margins: 2 lines at a spacing of 16 with contents margins
// of 4 above and below and margin() 0 give 40, so 70 becomes 40 while 30 stays 30.
int TrText::limitHeight(int height) const
{
    if (m_maxLines <= 0)
        return height;
    const QMargins margins = contentsMargins();
    const int limit = m_maxLines * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
    return std::min(height, limit);
}

QSize TrText::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {hint.width(), limitHeight(hint.height())};
}

QSize TrText::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    // An eliding label may become as narrow as its layout wants.
    if (m_overflow == TextOverflow::ellipsis && !wordWrap())
        hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2));
    return {hint.width(), limitHeight(hint.height())};
}

int TrText::heightForWidth(int width) const
{
    const int height = QLabel::heightForWidth(width);
    // A negative height is QLabel's sign that height does not depend on width, and must pass
    // through uncapped.
    return height < 0 ? height : limitHeight(height);
}

void TrText::paintEvent(QPaintEvent *event)
{
    if (!paintsItself()) {
        QLabel::paintEvent(event);
        return;
    }

    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (area.width() <= 0 || area.height() <= 0)
        return;

    const QFontMetrics metrics = fontMetrics();
    QString shown = text();
    // QTextLayout breaks lines at the line separator, not at a line feed. One character replaces
    // one, so positions in the layout stay valid in the string.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);

    // Lines that fit: up to the limit and, when eliding, up to the available height.
    const int byHeight = std::max(1, area.height() / std::max(1, metrics.lineSpacing()));
    // An area 50 high with a spacing of 16 has room for 3 lines, so an eliding label with a limit
    // of 5 shows 3. In clip mode the height is not considered and surplus lines are cut by the
    // clip rectangle.
    int allowed = m_maxLines > 0 ? m_maxLines : std::numeric_limits<int>::max();
    if (m_overflow == TextOverflow::ellipsis)
        allowed = std::min(allowed, byHeight);

    struct Line {
        int start;
        int length;
        qreal width;
    };
    QList<Line> lines;
    bool truncated = false;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        // One line beyond the limit is created just to learn that text remains; it is not stored.
        if (lines.size() == allowed) {
            truncated = true;
            break;
        }
        lines.append({line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    layout.endLayout();

    QStringList texts;
    for (int i = 0; i < lines.size(); ++i) {
        QString lineText = shown.mid(lines[i].start, lines[i].length);
        const bool last = i == lines.size() - 1;
        if (last && m_overflow == TextOverflow::ellipsis) {
            // Without word wrap a single line can be wider than the area even though nothing was
            // dropped.
            const bool tooWide = lines[i].width > area.width();
            if (truncated || tooWide) {
                QString rest = shown.mid(lines[i].start);
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                // The dropped lines join the last one, which then ends in "…" where it no longer fits.
                lineText = metrics.elidedText(rest, Qt::ElideRight, area.width());
            }
        }
        // A line's length includes the separator that ended it, which must not be drawn.
        while (lineText.endsWith(QChar::LineSeparator))
            lineText.chop(1);
        texts.append(lineText);
    }

    const int blockHeight = static_cast<int>(texts.size()) * metrics.lineSpacing();
    int y = area.top();
    // QRect::bottom() is one less than top plus height, hence the 1. A centred block taller than
    // the area starts above it and is cut evenly at both ends.
    if (alignment() & Qt::AlignBottom)
        y = area.bottom() + 1 - blockHeight;
    else if (alignment() & Qt::AlignVCenter)
        y = area.top() + (area.height() - blockHeight) / 2;

    painter.setClipRect(area);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    // Mirrors left and right for right-to-left layouts, as the painter does not do it for these
    // flags.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask);
    for (const QString &lineText : texts) {
        const QRect lineRect(area.left(), y, area.width(), metrics.lineSpacing());
        painter.drawText(lineRect, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), lineText);
        y += metrics.lineSpacing();
    }
}

} // namespace velkor
