/*
 * Draws a city scene's walking figures with their ground shadows, then the text plates, progress
 * bar and closing veil above them. Painting and the reported painted area both start from one list
 * of visible figures and from the same text and plate helpers, so a change to what is drawn needs
 * the matching change in the area. Large shadows are scaled from pictures kept by proportion,
 * while small ones are blurred directly each time. The model is read afresh on each call and must
 * outlive the painter; the texts last drawn are kept as a list, emptied when the next paint
 * starts.
 */
#include "city_walk/city_actors_painter.h"

#include "city_walk/city_model.h"
#include "l10n/app_language.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/pedestrian_mask.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/text_plate_painter.h"
#include "targets/target_materials.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Below this box height the blur's one-pixel floor takes over from the box's own scale: such small shadows are
// drawn directly, which is cheap at their size.
constexpr double shadowScaleFloor = 1.0 / 0.012;
// Box height in pixels at which a kept shadow is blurred: the sigma there is 0.012 * 400 = 4.8,
// well above the one-pixel floor, so the picture scales in proportion to the box.
constexpr double shadowReference = 400;

// Blends each channel, alpha included, linearly and rounds it. t has to stay within 0 to 1, or a
// channel may leave 0 to 255 and make the colour invalid. Halfway from 0xFFDEC895 to 0xFFFF785F,
// red is 222 + 33 * 0.5 = 238.5, rounded to 239.
QColor mix(QColor from, QColor to, double t)
{
    const auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

// The ground shadow of a box of height `height` and width `width`, centred on the origin.
QPainterPath shadowOval(double width, double height)
{
    QPainterPath oval;
    // addEllipse takes radii, hence the halves: a 200 by 400 box gets an oval 90 wide and 11.2
    // high.
    oval.addEllipse(QPointF(), 0.45 * width / 2, 0.028 * height / 2);
    return oval;
}

// Grows with the box but never drops below one pixel; the floor applies up to a height of about
// 83.
double shadowSigma(double height)
{
    return std::max(0.012 * height, 1.0);
}

// Lifted from the box's bottom edge by 3.5% of its height, 14 pixels for a box 400 high.
QPointF shadowCentre(const QRectF &box)
{
    return QPointF(box.center().x(), box.bottom() - 0.035 * box.height());
}

// Where the shadow of `box` may draw: the oval and three blurs all round, with the blurred picture's one-pixel
// border at its reference size and its whole-pixel rounding, scaled with the box.
QRectF shadowReach(const QRectF &box)
{
    const double h = box.height();
    // For a box 400 high this is 3 * 4.8 + 2 + 3 = 19.4 pixels on each side. Too small a pad would
    // leave shadow edges outside the area that paintedArea() reports.
    const double pad = 3 * shadowSigma(h) + 2 + 3 * h / shadowReference;
    return shadowOval(box.width(), h).boundingRect().translated(shadowCentre(box)).adjusted(-pad, -pad, pad, pad);
}

// Proportions of the whole sheet, not of one frame; an image without height gives 0.5 instead of a
// division by zero.
double sheetAspect(const QImage &sheet)
{
    return sheet.height() > 0 ? double(sheet.width()) / sheet.height() : 0.5;
}

} // namespace

CityActorsPainter::CityActorsPainter(const CityModel &model, bool english) : m_model(&model), m_english(english)
{
}

// The language is read once here, so a later change of language doesn't reach an existing painter.
CityActorsPainter::CityActorsPainter(const CityModel &model)
    : CityActorsPainter(model, AppLanguage::selected().isEnglish())
{
}

// Small boxes are blurred from their own width, larger ones use the kept picture for `aspect`. The
// box's width over height should therefore agree with `aspect`, or the shadow changes its width
// when the box grows past the limit.
void CityActorsPainter::paintShadow(QPainter &painter, const QRectF &box, double aspect)
{
    const QPointF centre = shadowCentre(box);
    const QColor colour = QColor::fromRgba(0x44000000);
    if (box.height() < shadowScaleFloor) {
        drawBlurredShape(painter, shadowOval(box.width(), box.height()).translated(centre), {}, shadowSigma(box.height()),
                         colour);
        return;
    }
    // Proportions are keyed in thousandths, so 0.5 becomes 500 and sheets that round to the same
    // key share one picture.
    const int key = static_cast<int>(std::lround(aspect * 1000));
    auto found = m_shadows.find(key);
    if (found == m_shadows.end()) {
        // One blurred oval for a reference box of these proportions; larger boxes scale it, as the oval and the
        // blur both grow with the box.
        const double height = shadowReference;
        const double width = height * aspect;
        const double sigma = shadowSigma(height);
        const QPainterPath oval = shadowOval(width, height);
        const QRectF bounds = oval.boundingRect().adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
        Shadow shadow;
        shadow.image = QImage(bounds.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        shadow.image.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is moved into the hash.
            QPainter onto(&shadow.image);
            onto.setRenderHint(QPainter::Antialiasing);
            drawBlurredShape(onto, oval.translated(-bounds.topLeft() + QPointF(1, 1)), {}, sigma, colour);
        }
        // Steps back over the one-pixel border added above, then stores the picture's place
        // relative to the shadow's centre in units of box height. For proportions 0.5 the picture
        // is 121 by 42 pixels with its corner at (-60.4, -21), so a box 200 high draws it 60.5 by
        // 21.
        const QPointF corner = bounds.topLeft() - QPointF(1, 1);
        shadow.inBox = QRectF(corner / height, QSizeF(shadow.image.size()) / height);
        found = m_shadows.insert(key, std::move(shadow));
    }
    const QRectF &unit = found->inBox;
    const double h = box.height();
    const QRectF target(centre + unit.topLeft() * h, unit.size() * h);
    // A near walker's shadow reaches over a hundred rows: in bands it stays on the painting thread.
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target, found->image); });
}

// Keeps the order of the model's poses. Each figure holds a plain pointer to its atlas's image, so
// the list is meant for immediate use, while the model's assets stay in place.
std::vector<CityActorsPainter::Figure> CityActorsPainter::figures(QSizeF size) const
{
    std::vector<Figure> shown;
    const CityModel &model = *m_model;
    const QRectF scene(QPointF(), size);
    for (const CityPose &pose : model.poses(size)) {
        const CityAtlas &atlas = model.assets().atlases[static_cast<std::size_t>(pose.sprite)];
        // The walk cycle has 16 frames and closes on itself: frame 15 blends into frame 0.
        const int next = (pose.frame + 1) % 16;
        Figure figure;
        figure.sheet = &atlas.image();
        figure.box = pose.rect;
        figure.frames.frame = pose.frame;
        figure.frames.blend = pose.blend;
        figure.frames.current = atlas.frameRect(pose.rect, pose.frame);
        figure.frames.next = atlas.frameRect(pose.rect, next);
        figure.frames.currentFigure = atlas.figureBounds(pose.frame);
        figure.frames.nextFigure = atlas.figureBounds(next);
        figure.frames.currentRuns = atlas.figureRuns(pose.frame);
        figure.frames.nextRuns = atlas.figureRuns(next);
        // Figures wholly outside the scene (walkers turning away at the camera) cost nothing.
        if (figure.frames.current.united(figure.frames.next).intersected(scene).isEmpty())
            continue;
        shown.push_back(figure);
    }
    return shown;
}

void CityActorsPainter::paint(QPainter &painter, QSizeF size)
{
    // Cleared before the early return, so an empty scene leaves no labels from the previous paint.
    m_labels.clear();
    if (!m_model || size.isEmpty())
        return;
    const QRectF scene(QPointF(), size);

    painter.save();
    painter.setClipRect(scene);
    // Also serves paintShadow(), which stretches its kept picture inside this save and restore.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::vector<Figure> shown = figures(size);
    m_crowd.clear();
    for (const Figure &figure : shown)
        m_crowd.push_back({figure.sheet, figure.frames});
    // The callback's index is used on `shown`, so m_crowd must have the same figures in the same
    // order.
    m_walker.paintCrowd(painter, m_crowd, [&](std::size_t i) {
        paintShadow(painter, shown[i].box, sheetAspect(*shown[i].sheet));
    });
    painter.restore();
    paintLabels(painter, size);
}

std::optional<QRegion> CityActorsPainter::paintedArea(QSizeF size) const
{
    if (!m_model || size.isEmpty())
        return QRegion();
    const CityModel &model = *m_model;
    // Once there is an outcome, paintLabels() veils the whole scene, so no smaller region is worth
    // working out.
    if (model.outcome())
        return std::nullopt;
    const QRect scene = QRectF(QPointF(), size).toAlignedRect();
    QRegion area;
    for (const Figure &figure : figures(size)) {
        // Only round the figures: the rest of their cells is transparent. A figure drawn larger than its cell is
        // scaled up from a cell-sized layer, whose whole pixels and filtering reach up to two cell pixels further.
        const WalkerFrames &frames = figure.frames;
        const QSizeF sheetSize(figure.sheet->size());
        const double cellHeight = sheetSize.height() / PedestrianMask::rows;
        // A cell 200 pixels high drawn 500 high spills 2 * 2.5 = 5 pixels; a figure drawn smaller
        // than its cell still gets 2.
        const double spill = cellHeight > 0 ? 2 * std::max(1.0, frames.current.height() / cellHeight) : 1.0;
        const QRectF drawn =
            WalkerFramePainter::reach(frames.current, WalkerFramePainter::cellOf(sheetSize, frames.frame),
                                      frames.currentFigure)
                .united(WalkerFramePainter::reach(frames.next, WalkerFramePainter::cellOf(sheetSize, frames.frame + 1),
                                                  frames.nextFigure))
                .adjusted(-spill, -spill, spill, spill);
        area |= covering(drawn.united(shadowReach(figure.box))) & scene;
    }
    const double middle = size.width() / 2;
    const std::vector<int> walking = model.activeEnemies();
    if (!walking.empty()) {
        const QPointF centre(middle, 0.29 * size.height());
        area |= covering(labelPlate(warningText(model.enemyProgress(), walking.size()), centre)) & scene;
        // The same bar as in paintLabels(), whose top is 25 - 2 = 23 pixels below the label's
        // centre.
        area |= covering(QRectF(middle - 90, centre.y() + 23, 180, 4)) & scene;
    }
    if (!model.shots().empty() && model.shots().back().noShoot)
        area |= covering(labelPlate(noShootText(), QPointF(middle, 0.36 * size.height()))) & scene;
    return area;
}

// The count belongs to the second text only. At exactly 0.75 with three walking, the English
// result is still "OPPONENTS IN CROWD: 3"; above that the number disappears.
QString CityActorsPainter::warningText(double progress, std::size_t walking) const
{
    return progress > 0.75
        ? (m_english ? QStringLiteral("OPPONENT NEARBY") : QStringLiteral("PRZECIWNIK BLISKO"))
        : (m_english ? QStringLiteral("OPPONENTS IN CROWD") : QStringLiteral("PRZECIWNICY W TŁUMIE"))
            + QStringLiteral(": ") + QString::number(walking);
}

QString CityActorsPainter::noShootText() const
{
    return m_english ? QStringLiteral("BYSTANDER • NO-SHOOT −10") : QStringLiteral("PRZECHODZIEŃ • NO-SHOOT −10");
}

void CityActorsPainter::paintLabels(QPainter &painter, QSizeF size)
{
    const CityModel &model = *m_model;
    const double width = size.width();
    const double height = size.height();
    const double middle = width / 2;

    const std::vector<int> walking = model.activeEnemies();
    if (!walking.empty()) {
        const double progress = model.enemyProgress();
        const QColor colour = mix(QColor::fromRgba(0xFFDEC895), QColor::fromRgba(0xFFFF785F), progress);
        const QString text = warningText(progress, walking.size());
        drawLabel(painter, text, QPointF(middle, 0.29 * height), colour);
        m_labels << text;

        const QRectF bar(middle - 90, 0.29 * height + 25 - 2, 180, 4);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0x99101B22));
        painter.drawRoundedRect(bar, 2, 2);
        painter.setBrush(colour);
        // The filled part is progress times 180 pixels, 90 at one half. Progress above 1 would run
        // past the track and out of the area given by paintedArea().
        painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(progress * bar.width(), bar.height())), 2, 2);
        painter.restore();
    }

    const std::optional<QString> &outcome = model.outcome();
    // Only the latest shot counts, so the next shot that isn't a no-shoot removes the label. An
    // outcome suppresses it because its own label takes the same place, at 0.36 of the height.
    if (!outcome && !model.shots().empty() && model.shots().back().noShoot) {
        const QString text = noShootText();
        drawLabel(painter, text, QPointF(middle, 0.36 * height), QColor::fromRgba(0xFFFFBC76));
        m_labels << text;
    }

    if (outcome) {
        // Any outcome other than this one is shown as a completed session.
        const bool defeat = *outcome == QLatin1String("reached_player");
        QColor veil = QColor::fromRgba(defeat ? 0xFF731D18 : 0xFF0B6951);
        veil.setAlphaF(0.22);
        const QRectF area(QPointF(), size);
        // Laid after the warning and its bar, which it tints too, and before the outcome's label,
        // which keeps its full white.
        paintInRowBands(painter, area, [&](QPainter &p) { p.fillRect(area, veil); });
        const QString text = defeat
            ? (m_english ? QStringLiteral("DEFEAT — OPPONENT REACHED YOU") : QStringLiteral("PRZEGRANA — DOTARŁ DO CIEBIE"))
            : (m_english ? QStringLiteral("SESSION COMPLETE") : QStringLiteral("SESJA UKOŃCZONA"));
        drawLabel(painter, text, QPointF(middle, 0.36 * height), Qt::white, 18);
        m_labels << text;
    }
}

namespace {

QFont labelFont(int fontSize)
{
    QFont font(QStringLiteral("Arial"));
    // Sized in pixels, so the plate doesn't change with the screen's dots per inch.
    font.setPixelSize(fontSize);
    font.setWeight(QFont::ExtraBold);
    return font;
}

// The inset is half the padding in both directions, 12 of 24 and 8 of 16; change them together to
// keep the text in the middle of its plate.
TextPlateStyle labelStyle(int fontSize)
{
    return TextPlateStyle{.font = labelFont(fontSize),
                          .padding = QSizeF(24, 16),
                          .textInset = QPointF(12, 8),
                          .radius = 7,
                          .fill = QColor::fromRgba(0xDB0D1B23),
                          // The rounded edges lay a few spans on each row: low bands keep the plate on the painting
                          // thread.
                          .rowBand = 16};
}

} // namespace

// Measures with the style drawLabel() paints with, so the reported plate and the drawn one agree
// for equal text, centre and font size.
QRectF CityActorsPainter::labelPlate(const QString &text, QPointF centre, int fontSize)
{
    return textPlateRect(labelStyle(fontSize), text, centre);
}

void CityActorsPainter::drawLabel(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize)
{
    paintTextPlate(painter, labelStyle(fontSize), text, centre, colour);
}

} // namespace velkor
