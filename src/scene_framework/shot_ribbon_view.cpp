/*
 * Draws the run's shots as a row of cards into a cached picture, which a repaint merely copies to
 * the widget. New shots, a resize and a language change drop the picture, and the next paint event
 * rebuilds it, as it does when the pixel ratio differs. Drawing and hit testing both take a card's
 * place from cardRect(), so a press meets the card where it is shown.
 */
#include "scene_framework/shot_ribbon_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "scene_framework/reactive_host_texts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace velkor {

namespace {
const QColor cardFill(255, 255, 255, 18);
const QColor cardEdge(255, 255, 255, 40);
const QColor dim = AppPalette::withAlpha(AppPalette::text, 150);
} // namespace

ShotRibbonView::ShotRibbonView(std::function<void()> onCard, QWidget *parent)
    : QWidget(parent), m_onCard(std::move(onCard))
{
    setObjectName(QStringLiteral("shotRibbon"));
    setFixedHeight(ribbonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The hint and card texts are baked into the picture, so a repaint alone would still show the
    // old language.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        m_picture = QImage();
        update();
    });
}

void ShotRibbonView::setShots(const std::vector<ArenaShot> &shots)
{
    // An unchanged list keeps the picture, so repeated calls with the same shots cost only the
    // comparison.
    if (shots == m_shots)
        return;
    m_shots = shots;
    m_picture = QImage();
    setCursor(m_shots.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

QString ShotRibbonView::emptyText()
{
    return localizedLiteral(QStringLiteral("STRZAŁY  •  po pierwszym strzale pojawią się czasy i splity"));
}

QRect ShotRibbonView::cardRect(int index) const
{
    // The newest shot (the last one) sits at the right-hand end.
    const int fromRight = int(m_shots.size()) - 1 - index;
    // In a view 400 wide with three shots, card 2 starts at 220, card 1 at 33 and card 0 at -154,
    // so only the last 26 pixels of card 0 show.
    const int right = width() - fromRight * (cardWidth + cardGap);
    return QRect(right - cardWidth, 0, cardWidth, ribbonHeight);
}

QSize ShotRibbonView::sizeHint() const
{
    return QSize(cardWidth * 2, ribbonHeight);
}

void ShotRibbonView::resizeEvent(QResizeEvent *)
{
    m_picture = QImage();
}

void ShotRibbonView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The ratio is checked here because it can change without a resize, as when the window moves
    // to another screen.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio) {
        // Allocated in device pixels; setting the ratio lets drawCards() work in the widget's own
        // coordinates.
        m_picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        drawCards(picture);
    }
    QPainter(this).drawImage(QPointF(0, 0), m_picture);
}

void ShotRibbonView::drawCards(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QString::fromLatin1(appFontFamily()));
    if (m_shots.empty()) {
        font.setPixelSize(12);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        painter.setFont(font);
        painter.setPen(dim);
        painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, emptyText());
        return;
    }
    QFont bold = font;
    bold.setPixelSize(13);
    bold.setBold(true);
    QFont small = font;
    small.setPixelSize(12);
    const QFontMetrics smallMetrics(small);
    // Newest first, so that the loop can stop at the first card wholly left of the view and a long
    // run costs no more than the visible cards.
    for (int i = int(m_shots.size()) - 1; i >= 0; --i) {
        const QRect card = cardRect(i);
        if (card.right() < 0)
            break; // older cards lie further left still
        const ShotCardTexts texts = shotCardTexts(m_shots[std::size_t(i)]);
        painter.setPen(cardEdge);
        painter.setBrush(cardFill);
        // The half-pixel inset centres the one-pixel edge on whole pixels and keeps it within the
        // card.
        painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRect inner = card.adjusted(10, 6, -10, -6);
        const QRect top(inner.left(), inner.top(), inner.width(), inner.height() / 2);
        // Takes what the halving leaves, so an odd height loses no row; here 42 splits into 21 and
        // 21.
        const QRect bottom(inner.left(), top.bottom() + 1, inner.width(), inner.height() - top.height());
        painter.setFont(bold);
        painter.setPen(AppPalette::text);
        painter.drawText(top, Qt::AlignVCenter | Qt::AlignLeft, texts.number);
        painter.setPen(texts.amber ? AppPalette::accent : AppPalette::teal);
        painter.drawText(top, Qt::AlignVCenter | Qt::AlignRight, texts.tag);
        painter.setFont(small);
        painter.setPen(dim);
        painter.drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft,
                         smallMetrics.elidedText(texts.timing, Qt::ElideRight, bottom.width()));
    }
}

void ShotRibbonView::mousePressEvent(QMouseEvent *event)
{
    // Accepted even between cards or for other buttons, so the press does not pass on to the
    // parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton || !m_onCard)
        return;
    for (int i = 0; i < int(m_shots.size()); ++i) {
        if (cardRect(i).contains(event->position().toPoint())) {
            // The callback is not told which card was pressed; every card leads to the same
            // action.
            m_onCard();
            return;
        }
    }
}

} // namespace velkor
