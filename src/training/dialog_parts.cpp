/*
 * Makes the styled labels and buttons of the dialogs, plus a scroll area that reports its
 * content's full height as its preferred size. The factory functions return new widgets owned by
 * the given parent, and the buttons come without text for the caller to fill in. FittingScrollArea
 * works with the surrounding layout: a layout request from the content makes it announce a changed
 * size hint, and the layout then asks sizeHint() again.
 */
#include "training/dialog_parts.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/number_format.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

namespace velkor::dialog_parts {

void styleCard(QFrame &card)
{
    // The style sheet is built from the object name as it is now, so the name has to be set before
    // this call and kept afterwards.
    card.setAutoFillBackground(true);
    card.setStyleSheet(AppStyle::cardFrame(card.objectName()));
}

TrText *title(const QString &literal, QWidget *parent)
{
    auto *label = new TrText(literal, parent);
    QFont font = label->font();
    font.setBold(true);
    // Scales the label's inherited point size, so the title follows the application font: 10
    // points become 13. Qt reports -1 for a font sized in pixels, so the inherited font must be
    // sized in points.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

TrText *sectionTitle(const QString &literal, QWidget *parent)
{
    auto *label = new TrText(literal, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    label->setFont(font);
    label->setStyleSheet(AppStyle::textColour(AppPalette::accent));
    return label;
}

TrText *note(const QString &literal, QWidget *parent, bool small)
{
    auto *label = new TrText(literal, parent);
    label->setWordWrap(true);
    label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    if (small) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

TrText *errorLine(QWidget *parent)
{
    auto *label = new TrText(QString(), parent);
    label->setWordWrap(true);
    label->setStyleSheet(AppStyle::textColour(AppPalette::error));
    // An explicit hide() holds when the parent is shown, so the caller has to make the line
    // visible itself once it has a text.
    label->hide();
    return label;
}

QPushButton *primaryButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(AppStyle::mainActionButton());
    return button;
}

QPushButton *textButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(AppStyle::textButton());
    return button;
}

QString percentText(double fraction)
{
    return QString::number(percentFromFraction(fraction)) + u'%';
}

FittingScrollArea::FittingScrollArea(QWidget *content, int contentWidth, QWidget *parent)
    : QScrollArea(parent), m_contentWidth(contentWidth)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget takes ownership of the content and installs this object as its event filter, which
    // is how eventFilter() below gets the content's events.
    setWidget(content);
    setStyleSheet(AppStyle::sheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        u"QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        u"QScrollBar::handle:vertical { background: @controlLine; border-radius: 4px; min-height: 28px; }"
        u"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        u"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

// Wrapped text gets taller as it gets narrower, so the height is asked for at the fixed content
// width; content without such a dependency gives its plain size hint. Without a content widget the
// base class answers.
QSize FittingScrollArea::sizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(m_contentWidth)
                                                    : content->sizeHint().height();
    return {m_contentWidth, height};
}

QSize FittingScrollArea::minimumSizeHint() const
{
    // The low minimum lets a layout squeeze the area below its content's height, and the vertical
    // scroll bar then takes over.
    return {m_contentWidth, 80};
}

bool FittingScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry(); // the content grew or shrank: let the dialog take its new height
    // The base class must still see the event, since it resizes the content on a layout request.
    return QScrollArea::eventFilter(watched, event);
}

} // namespace velkor::dialog_parts
