/*
 * Paints a scenario card with QPainter and lays two real buttons over the painting. The
 * constructor and setContents() fill m_contents, which paintEvent() reads on each repaint. The
 * reviewed state also lives in the toggle's text, tooltip and style, so showReviewed() has to
 * follow a change of it. resizeEvent() places the buttons by the same 14-pixel margin the painting
 * keeps. A click only runs the given callback: the card looks different only once setContents()
 * brings new contents.
 */
#include "training_centre/training_scenario_card.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/app_theme.h"
#include "targets/target_picture.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace velkor {

namespace {


// Sizes are in pixels, not points, so the text keeps its proportion to the fixed pixel boxes it is
// painted in, such as the 28-pixel badge and chips.
QFont cardFont(int pixels, QFont::Weight weight)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

TrainingScenarioCard::TrainingScenarioCard(Contents contents, std::function<void()> onToggleReview,
                                           std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent),
      m_contents(std::move(contents)),
      m_toggle(new QToolButton(this)),
      m_open(new QPushButton(localizedLiteral(QStringLiteral("OTWÓRZ SCENĘ")), this))
{
    m_toggle->setFixedSize(32, 32);
    m_toggle->setCursor(Qt::PointingHandCursor);
    // setContents() restyles the toggle only on a change, so its first look has to be set here,
    // after m_contents and m_toggle exist.
    showReviewed();
    // Calling an empty std::function throws, hence the test. With `this` as context, Qt drops the
    // connection when the card is destroyed.
    connect(m_toggle, &QToolButton::clicked, this, [onToggleReview] {
        if (onToggleReview)
            onToggleReview();
    });
    m_open->setCursor(Qt::PointingHandCursor);
    // resizeEvent() reads this height back. In the 100-pixel lower part the chips take 12 to 40
    // from its top and the button starts at about 52, so a taller button runs into the chips.
    m_open->setFixedHeight(34);
    m_open->setStyleSheet(AppStyle::sheet(u"QPushButton{background:@accent;color:@onAccentDeep;border-radius:6px;"
                                          "font-weight:900;font-size:13px;border:none}"));
    connect(m_open, &QPushButton::clicked, this, [onOpen] {
        if (onOpen)
            onOpen();
    });
}

void TrainingScenarioCard::setContents(Contents contents)
{
    // Compared before the move below overwrites the old contents.
    const bool reviewedChanged = contents.reviewed != m_contents.reviewed;
    m_contents = std::move(contents);
    if (reviewedChanged)
        showReviewed();
    // The star, texts and outline are painted, not widgets, so they change only with a repaint.
    update();
}

void TrainingScenarioCard::showReviewed()
{
    // An unreviewed card keeps an empty, outlined box that can still be clicked.
    m_toggle->setText(m_contents.reviewed ? QStringLiteral("✓") : QString());
    m_toggle->setToolTip(localizedLiteral(m_contents.reviewed ? QStringLiteral("Sprawdzone — kliknij, aby odznaczyć")
                                                              : QStringLiteral("Oznacz scenę jako sprawdzoną")));
    m_toggle->setStyleSheet(m_contents.reviewed
                                ? AppStyle::sheet(u"QToolButton{background:@success;color:@page;border-radius:6px;"
                                                  "font-weight:900;font-size:18px;border:none}")
                                : AppStyle::sheet(u"QToolButton{background:@hudBackdrop/200;border-radius:6px;"
                                                  "border:1px solid rgba(255,255,255,150)}"));
}

void TrainingScenarioCard::resizeEvent(QResizeEvent *)
{
    // On a card 300 wide the toggle stands at x = 300 - 14 - 32 = 254, and the open button is 272
    // wide.
    m_toggle->move(width() - 14 - m_toggle->width(), 14);
    m_open->setGeometry(14, height() - 14 - m_open->height(), width() - 28, m_open->height());
}

void TrainingScenarioCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the widest outline, 1.4, so the stroke centred on this path stays inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    QPainterPath shape;
    shape.addRoundedRect(card, 8, 8);
    painter.fillPath(shape, AppPalette::withAlpha(AppPalette::shade, 235));

    // The clip set here must end before the outline is drawn, or the outer half of the stroke
    // would be cut off.
    painter.save();
    painter.setClipPath(shape);
    const QRectF pictureArea(card.left(), card.top(), card.width(), card.height() - lowerPartHeight);
    if (!m_contents.picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.save();
        // Intersecting keeps the rounded corners; the default operation would replace the card's
        // clip with a plain rectangle. A covering picture can overhang the area, so it is cut at
        // the lower part.
        painter.setClipRect(pictureArea, Qt::IntersectClip);
        painter.drawImage(fittedPictureRect(m_contents.picture.size(), pictureArea, PictureFit::cover),
                          m_contents.picture);
        painter.restore();
    }
    // Darkens towards the bottom, where the light name and description lie over the picture.
    QLinearGradient shade(pictureArea.topLeft(), pictureArea.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 30));
    shade.setColorAt(1, AppPalette::withAlpha(AppPalette::themePage, 235));
    painter.fillRect(pictureArea, shade);

    // Category badge.
    const QString category = localizedLiteral(m_contents.category.toUpper());
    const QFont badgeFont = cardFont(11, QFont::Black);
    // Leaves 10 pixels on each side of the text: a category 60 wide gets a badge of 80.
    const int badgeWidth = QFontMetrics(badgeFont, this).horizontalAdvance(category) + 20;
    const QRectF badge(pictureArea.left() + 14, pictureArea.top() + 14, badgeWidth, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::accent);
    painter.drawRoundedRect(badge, 6, 6);
    painter.setFont(badgeFont);
    painter.setPen(AppPalette::onAccentDeep);
    painter.drawText(badge, Qt::AlignCenter, category);

    if (m_contents.reviewed) {
        painter.setFont(cardFont(22, QFont::Black));
        painter.setPen(AppPalette::accent);
        // The 54 is the toggle's 14 margin and 32 width plus a gap of 8. On a card 300 wide the
        // star's box ends at 245.3 and the toggle starts at 254.
        painter.drawText(QRectF(card.right() - 54 - 22, pictureArea.top() + 14, 22, 22), Qt::AlignCenter,
                         QStringLiteral("★"));
    }

    // Name and description along the picture's bottom.
    const qreal textWidth = pictureArea.width() - 28;
    const QFont descriptionFont = cardFont(13, QFont::Normal);
    const QFontMetrics descriptionMetrics(descriptionFont, this);
    const QFont nameFont = cardFont(20, QFont::Black);
    const QFontMetrics nameMetrics(nameFont, this);
    // The texts are stacked from the bottom up: two description lines end 10 above the picture's
    // edge, and the name ends 7 above them. With a line spacing of 16 the description starts 42
    // above the edge.
    const qreal descriptionHeight = descriptionMetrics.lineSpacing() * 2;
    const QRectF descriptionBox(pictureArea.left() + 14, pictureArea.bottom() - 10 - descriptionHeight, textWidth,
                                descriptionHeight);
    const QRectF nameBox(descriptionBox.left(), descriptionBox.top() - 7 - nameMetrics.height(), textWidth,
                         nameMetrics.height());
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_contents.name, Qt::ElideRight, int(textWidth)));
    painter.setFont(descriptionFont);
    painter.setPen(AppPalette::lightText);
    // elidedText() measures one long line, so the budget is two line widths less 20 for the gaps
    // that word wrap leaves: for a text width of 270.6 that is 521.
    painter.drawText(descriptionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     descriptionMetrics.elidedText(m_contents.description, Qt::ElideRight, int(textWidth * 2 - 20)));

    // Figure chips.
    const QStringList chips = {m_contents.figures.targets, m_contents.figures.parTime, m_contents.figures.shots,
                               m_contents.figures.targetType};
    painter.setFont(cardFont(12, QFont::Medium));
    const QFontMetrics chipMetrics = painter.fontMetrics();
    qreal x = card.left() + 14;
    const qreal chipTop = pictureArea.bottom() + 12;
    for (const QString &text : chips) {
        // Earlier chips take precedence. On a card 300 wide, three chips of 80 move x from 14.7 to
        // 278.7, which leaves 6.6, so the fourth is dropped.
        const qreal room = card.right() - 14 - x;
        if (room < 40)
            break;
        const qreal wanted = chipMetrics.horizontalAdvance(text) + 18;
        // The last chip that fits may shrink to the room left; its text is then elided to the
        // width inside the 8-pixel insets.
        const qreal chipWidth = std::min<qreal>(wanted, room);
        const QRectF chip(x, chipTop, chipWidth, 28);
        painter.setPen(QColor(255, 255, 255, 40));
        painter.setBrush(AppPalette::withAlpha(AppPalette::themePage, 220));
        painter.drawRoundedRect(chip, 6, 6);
        painter.setPen(AppPalette::text);
        painter.drawText(chip.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         wanted <= room ? text : chipMetrics.elidedText(text, Qt::ElideRight, int(chipWidth - 16)));
        x += chipWidth + 8;
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(m_contents.selected ? QPen(AppPalette::accent, 1.4) : QPen(QColor(255, 255, 255, 50), 1.0));
    painter.drawPath(shape);
}

} // namespace velkor
