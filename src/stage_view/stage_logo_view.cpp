/*
 * Composes the brand header: a tile with the sight emblem on the left and the name above a
 * subtitle on the right. The tile paints itself and has a fixed size, while the two text lines
 * take whatever width remains and end in an ellipsis when it is too small.
 */
#include "stage_view/stage_logo_view.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "stage_view/sight_logo_painter.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace velkor {

namespace {

constexpr int tileSide = 42;
constexpr int logoSide = 24;

// The rounded tile with the logo in its middle.
class LogoTileView : public QWidget {
public:
    explicit LogoTileView(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(tileSide, tileSide);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that the 1 px outline falls on whole pixels and stays inside
        // the widget.
        const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(tile.topLeft(), tile.bottomRight());
        fill.setColorAt(0, AppPalette::withAlpha(AppPalette::accent, 0x38));
        fill.setColorAt(1, AppPalette::withAlpha(AppPalette::sceneTeal, 0x22));
        painter.setBrush(fill);
        painter.setPen(QPen(AppPalette::withAlpha(AppPalette::accent, 0x8C), 1));
        painter.drawRoundedRect(tile, 8, 8);

        // SightLogoPainter draws from the origin, so the origin moves by (42 - 24) / 2 = 9 px each
        // way to centre the logo.
        const double offset = (tileSide - logoSide) / 2.0;
        painter.translate(offset, offset);
        SightLogoPainter::paint(painter, QSizeF(logoSide, logoSide));
    }
};

TrText *oneLine(const QString &literal, int pixelSize, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *text = new TrText(literal, parent);
    text->setOverflow(TextOverflow::ellipsis);
    text->setMaxLines(1);
    QFont font = text->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    text->setFont(font);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colour);
    text->setPalette(palette);
    // With the horizontal hint ignored, the text never demands its full width from the header,
    // which is what gives the ellipsis a chance to appear.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

} // namespace

StageLogoView::StageLogoView(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new LogoTileView(this), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = oneLine(QStringLiteral("Velkor"), 17, QFont::Black, Qt::white, this);
    m_subtitle = oneLine(QStringLiteral("symulator treningu strzeleckiego"), 11, QFont::Normal,
                         QColor::fromRgb(0x9AA5AA), this);
    // The equal stretches above and below keep the two lines together, centred in height beside
    // the tile.
    column->addStretch();
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addStretch();
    row->addLayout(column, 1);
}

} // namespace velkor
