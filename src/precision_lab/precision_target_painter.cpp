/*
 * Draws the target on its stand, the bullet holes, the group's centre and the word shown during a
 * break. The costly parts, board and paper, are kept as two pictures that fitPictures() renews
 * when size, radius or pixel ratio changes; paint() lays them down and draws the rest afresh. They
 * are separate so that the paper can fade while the board stays. paintedArea() works out where
 * paint() will leave marks and repeats its conditions, so whatever is added to one must be added
 * to the other.
 */
#include "precision_lab/precision_target_painter.h"

#include "l10n/app_language.h"
#include "platform/app_palette.h"
#include "precision_lab/precision_model.h"
#include "scene_kit/covering_rect.h"
#include "targets/paper_target_painter.h"
#include "targets/target_materials.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velkor {

namespace {

const QColor boardColour = QColor::fromRgb(0x26313B);
const QColor paperColour = QColor::fromRgb(0xF1EEE4);
const QColor holeColour = QColor::fromRgb(0x15181B);
const QColor greyBlue = QColor::fromRgb(0x9AAABD);

constexpr double boardSide = 2.3; // target radii
constexpr double standGround = 0.86; // of the scene height
constexpr double boardElevation = 16;

// The board reaches 1.15 radii from the centre: with a radius of 100 it is 230 wide and leaves 15
// beyond the ring face on each side.
QRectF boardRect(QPointF centre, double r)
{
    const double half = boardSide * r / 2;
    return QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
}

QPainterPath roundedPath(const QRectF &rect, double corner)
{
    QPainterPath path;
    path.addRoundedRect(rect, corner, corner);
    return path;
}

// A picture of `area` (scene pixels) at the device pixel ratio, transparent, with a painter in scene pixels.
QImage pictureOf(const QRectF &area, double ratio, const std::function<void(QPainter &)> &draw)
{
    // Rounding up keeps the last partial pixel: 101 by 50 at ratio 1.5 becomes 152 by 75.
    QImage picture(QSize(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that the painter counts in scene pixels and the device
    // ratio is applied for it.
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    draw(painter);
    return picture;
}

QFont holeNumberFont(QFont font)
{
    font.setPointSizeF(10);
    font.setBold(true);
    return font;
}

QFont breakFont(QFont font)
{
    font.setPointSizeF(14);
    // paint() passes in the painter's current font, which paintHoles() may just have made bold, so
    // the weight is set back here.
    font.setBold(false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

QRectF breakBox(QPointF centre)
{
    return {centre.x() - 200, centre.y() - 20, 400, 40};
}

// The group's centre: the mean of the shots with a position, when there are two or more.
std::optional<QPointF> groupCentre(const std::vector<ArenaShot> &shots, QPointF centre, double r)
{
    double sumX = 0;
    double sumY = 0;
    int positioned = 0;
    for (const ArenaShot &shot : shots) {
        if (!shot.x || !shot.y)
            continue;
        sumX += *shot.x;
        sumY += *shot.y;
        ++positioned;
    }
    if (positioned < 2)
        return std::nullopt;
    // The mean is in target radii and is scaled only here. Offsets (0.1, 0) and (0.3, 0.2) average
    // to (0.2, 0.1), which with radius 100 and centre (500, 400) gives (520, 410).
    return QPointF(centre.x() + sumX / positioned * r, centre.y() + sumY / positioned * r);
}

// Changes the font, pen and brush without putting them back, and relies on the save and restore in
// paint(). Stored offsets are scaled by the current radius, so holes stay in place on the paper
// when the window is resized.
void paintHoles(QPainter &painter, const std::vector<ArenaShot> &shots, QPointF centre, double r)
{
    painter.setFont(holeNumberFont(painter.font()));
    for (const ArenaShot &shot : shots) {
        // A shot without a position is skipped but keeps its number, so the numbers on the paper
        // can have gaps.
        if (!shot.x || !shot.y)
            continue;
        const QPointF hole(centre.x() + *shot.x * r, centre.y() + *shot.y * r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(holeColour);
        painter.drawEllipse(hole, 5, 5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppPalette::sceneAmber, 1.5));
        painter.drawEllipse(hole, 6, 6);
        painter.setPen(holeColour);
        painter.drawText(hole + QPointF(8, -12), QString::number(shot.number));
    }
    const std::optional<QPointF> group = groupCentre(shots, centre, r);
    if (!group)
        return;
    QPen cross(AppPalette::sceneTeal, 2);
    // Flat caps end the arms exactly 11 pixels from the centre, inside the 12 that paintedArea()
    // allows.
    cross.setCapStyle(Qt::FlatCap);
    painter.setPen(cross);
    painter.drawLine(*group - QPointF(11, 0), *group + QPointF(11, 0));
    painter.drawLine(*group - QPointF(0, 11), *group + QPointF(0, 11));
}

} // namespace

// The model is held by reference, so it must outlive this painter.
PrecisionTargetPainter::PrecisionTargetPainter(const PrecisionModel &model)
    : m_model(model), m_english(AppLanguage::selected().isEnglish())
{
}

std::optional<QRegion> PrecisionTargetPainter::paintedArea(QSizeF size) const
{
    const double r = m_model.radius(size);
    // Written as a negated comparison so that an undefined radius is caught along with zero and
    // negative ones; paint() uses the same test.
    if (size.isEmpty() || !(r > 0))
        return QRegion();
    const QPointF centre = m_model.center(0, size);
    // The board with its paper and clips, and its blurred shadow: 8 down, three sigmas of 8 all round. Below it
    // the stand's posts, within the board's width, with their feet and shadows down to the ground.
    const QRectF board = boardRect(centre, r);
    // Three sigmas make 24 all round, and the shift of 8 turns that into 16 above and 32 below;
    // each margin adds 2 to spare.
    QRegion area = covering(board.adjusted(-26, -18, 26, 34));
    const double groundY = standGround * size.height();
    const QPointF standTop(board.left() - 14, board.top() + 0.18 * board.height());
    area |= covering(QRectF(standTop, QPointF(board.right() + 14, groundY + 0.03 * board.width() + 16)));
    const double visibility = m_model.visibility();
    // The same condition as holesShown in paint(). If they drift apart, holes could be drawn
    // outside the reported area.
    if (!m_model.motion() || visibility >= 0.999 || m_model.completedAt().has_value()) {
        const QFontMetricsF numbers(holeNumberFont(QFont()));
        for (const ArenaShot &shot : m_model.shots()) {
            if (!shot.x || !shot.y)
                continue;
            const QPointF hole(centre.x() + *shot.x * r, centre.y() + *shot.y * r);
            // The amber ring has radius 6 and a pen of 1.5, so it reaches 6.75 from the centre and
            // fits in this box of 14.
            area |= covering(QRectF(hole - QPointF(7, 7), QSizeF(14, 14)));
            // The number is drawn in the painter's font at 10 points: twice the room of the default font's
            // leaves space for a larger family.
            const QString number = QString::number(shot.number);
            const QPointF baseline = hole + QPointF(8, -12);
            // Joins the digits' own bounds with the full line box, so neither overhanging ink nor
            // the line height is left out. Doubling all four values then enlarges the result about
            // the baseline's starting point.
            const QRectF glyphs = numbers.boundingRect(number).united(
                QRectF(0, -numbers.ascent(), numbers.horizontalAdvance(number), numbers.height()));
            area |= covering(QRectF(baseline.x() + 2 * glyphs.left(), baseline.y() + 2 * glyphs.top(),
                                    2 * glyphs.width(), 2 * glyphs.height()));
        }
        if (const std::optional<QPointF> group = groupCentre(m_model.shots(), centre, r))
            area |= covering(QRectF(*group - QPointF(12, 12), QSizeF(24, 24)));
    }
    if (m_model.motion() && !m_model.exposed())
        area |= covering(breakBox(centre));
    return area;
}

void PrecisionTargetPainter::fitPictures(QSizeF size, double ratio)
{
    const double r = m_model.radius(size);
    // The radius is compared as well as the size because the model's target scale can change it
    // while the size stays the same.
    if (size == m_size && r == m_radius && ratio == m_ratio)
        return;
    m_size = size;
    m_radius = r;
    m_ratio = ratio;
    const QPointF centre = m_model.center(0, size);
    const QRectF board = boardRect(centre, r);
    const double groundY = standGround * size.height();

    // The stand's feet and the blurred shadow reach past the board: the picture leaves room for both.
    const double pad = std::max(boardElevation * 2, 0.3 * board.width());
    // Aligned to whole pixels, so the picture's origin is an integer point. The height runs to the
    // ground or the board's lower edge, whichever is further down, plus the padding.
    const QRectF boardArea = QRectF(board.left() - pad, board.top() - pad, board.width() + 2 * pad,
                                    std::max(board.bottom(), groundY) - board.top() + 2 * pad)
                                 .toAlignedRect();
    m_boardAt = boardArea.topLeft();
    m_board = pictureOf(boardArea, ratio, [&](QPainter &p) {
        // Painted from back to front: stand, shadow, then the board over both.
        drawTargetStand(p, board, groundY);
        const QPainterPath path = roundedPath(board, 8);
        drawElevationShadow(p, path, boardElevation);
        p.fillPath(path, boardColour);
    });

    const QRectF paper = board.adjusted(4, 4, -4, -4);
    // One extra pixel on each side keeps the paper's smoothed edge from being cut off.
    const QRectF paperArea = paper.adjusted(-1, -1, 1, 1).toAlignedRect();
    m_paperAt = paperArea.topLeft();
    m_paper = pictureOf(paperArea, ratio, [&](QPainter &p) {
        const QPainterPath path = roundedPath(paper, 5);
        p.fillPath(path, paperColour);
        drawPaperGrain(p, QPainterPath(path));
        // The rings use the same centre and radius as the hit test, so the printed face matches
        // the area that scores. Being part of the picture, they fade with the paper.
        PaperTargetPainter::drawRings(p, centre, r);
    });
}

bool PrecisionTargetPainter::followsRunTimeOnly() const
{
    // A changed exposure alters the cycle without any run time passing, so the answer is false
    // until paint() has recorded the new value.
    return m_model.exposure() == m_paintedExposure;
}

void PrecisionTargetPainter::paint(QPainter &painter, QSizeF size)
{
    m_paintedExposure = m_model.exposure();
    const double r = m_model.radius(size);
    if (!(r > 0))
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    fitPictures(size, ratio);
    const QPointF centre = m_model.center(0, size);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(m_boardAt, m_board);
    const double visibility = m_model.visibility();
    if (visibility >= 1) {
        painter.drawImage(m_paperAt, m_paper);
    } else if (visibility > 0) {
        // Only the paper fades. Opacity goes back to 1 afterwards so that the clips, holes and
        // text are drawn at full strength.
        painter.setOpacity(visibility);
        painter.drawImage(m_paperAt, m_paper);
        painter.setOpacity(1);
    }
    drawPaperClips(painter, boardRect(centre, r));

    // During a running series the holes vanish with the paper, in the fades as well as the break.
    // Once the series is complete they stay, so the group can be read even while the paper is
    // hidden.
    const bool holesShown = !m_model.motion() || visibility >= 0.999 || m_model.completedAt().has_value();
    if (holesShown)
        paintHoles(painter, m_model.shots(), centre, r);

    // exposed() is also false during the fades, so the word already shows over a paper that is
    // partly visible.
    if (m_model.motion() && !m_model.exposed()) {
        painter.setFont(breakFont(painter.font()));
        painter.setPen(greyBlue);
        painter.drawText(breakBox(centre), Qt::AlignCenter, m_english ? QStringLiteral("BREAK") : QStringLiteral("PRZERWA"));
    }
    painter.restore();
}

} // namespace velkor
