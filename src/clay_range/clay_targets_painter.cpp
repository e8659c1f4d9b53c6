/*
 * Draws one frame of the clay scene from the model: the launcher first, then flying or broken
 * clays, then the grass over them. paintedArea works out the region that paint can touch without
 * drawing, repeating the same times, sizes and conditions, so a change to a shape or a motion in
 * one needs its match in the other. Broken clays share breakPoint and fragmentAt between the two.
 * disc, machine and grass need no model and take all they draw from their arguments.
 */
#include "clay_range/clay_targets_painter.h"

#include "clay_range/clay_assets.h"
#include "clay_range/clay_model.h"
#include "platform/image_blur.h"
#include "scene_kit/covering_rect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace velkor {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double recoilTime = 0.32;
constexpr int fragmentCount = 11;
constexpr int bladeCount = 65;
// The columns a blade's pixels can take: its curve sways from 2 pixels left of its root to 7 right of it, and
// the antialiased edges add one either side.
constexpr int bladeColumns = 12;
constexpr double shadowSigma = 5;

const QColor darkBrown(0x5a, 0x26, 0x10);
const QColor clayOrange(0xff, 0x80, 0x2c);

// The launcher's ground shadow, blurred once per size: the source picture is kept so the blur's cache finds it.
QImage blurredShadow(QSize ellipse)
{
    // One source picture is held at a time, and a new ellipse size replaces it. While the size
    // stays the same the very same image goes to the blur, which is what lets its cache recognise
    // it.
    static ImageBlur blur(4 * 1024 * 1024);
    static QImage source;
    static QSize sourceEllipse;
    if (sourceEllipse != ellipse || source.isNull()) {
        // Three sigmas, 15 px, of clear space on each side let the blur fade out inside the
        // picture instead of being cut at its edge: a 100 by 10 ellipse gets a 130 by 40 source.
        const int margin = static_cast<int>(std::ceil(3 * shadowSigma));
        source = QImage(ellipse + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::transparent);
        QPainter p(&source);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 10, 8, 128));
        p.drawEllipse(QRectF(margin, margin, ellipse.width(), ellipse.height()));
        p.end();
        sourceEllipse = ellipse;
    }
    return blur.gaussian(source, shadowSigma);
}

// Where fragment `j` of a clay broken at `centre` flies `since` seconds after the hit.
QPointF fragmentAt(const FlyingClay &clay, int j, QPointF centre, double since)
{
    // Each fragment heads 2.399 radians, about 137.5 degrees, further round than the one before,
    // which spreads the eleven in all directions. The clay's index turns the whole pattern, so
    // neighbouring clays break differently.
    const double a = 2.399 * j + clay.index();
    // Speeds are in pixels per second, whatever the scene's size. y grows downwards, so -40 lifts
    // the burst at first and the squared term pulls it down: with sin(a) = 0, a fragment is 110.4
    // px below the centre after 1.2 s (-48 + 158.4).
    return centre + QPointF(std::cos(a) * (7 * j + 30) * since, (60 * std::sin(a) - 40) * since + 110 * since * since);
}

// The clay's centre and radius at the moment it broke.
std::pair<QPointF, double> breakPoint(const FlyingClay &clay, QSizeF size, double scale)
{
    // The clay must have been hit, since hitAt is read unchecked; callers test it first. Using the
    // hit time rather than the present one keeps the burst anchored where the clay broke.
    const double hitAt = *clay.hitAt();
    const QPointF at = clay.position(size, hitAt);
    return {QPointF(at.x() * size.width(), at.y() * size.height()), clay.radius(size, hitAt, scale)};
}

void drawFragments(QPainter &painter, const FlyingClay &clay, QSizeF size, double since, double scale)
{
    const auto [centre, r] = breakPoint(clay, size, scale);
    const double opacity = std::clamp(1 - since / ClayTargetsPainter::fragmentLifetime, 0.0, 1.0);
    // The shard's corners are shares of the clay's radius, so a clay broken far along its flight
    // leaves smaller pieces. No corner is further than 0.2 * r from the origin, which paintedArea
    // relies on.
    QPainterPath shard;
    shard.moveTo(-0.16 * r, -0.11 * r);
    shard.lineTo(0.18 * r, 0);
    shard.lineTo(0, 0.13 * r);
    shard.closeSubpath();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setOpacity(opacity);
    for (int j = 0; j < fragmentCount; ++j) {
        const double a = 2.399 * j + clay.index();
        painter.save();
        painter.translate(fragmentAt(clay, j, centre, since));
        // The spin is j - 5 radians per second: fragments 0 to 4 turn one way, 6 to 10 the other,
        // and fragment 5 keeps its angle. QPainter wants degrees.
        painter.rotate((a + (j - 5) * since) * 180 / pi);
        painter.setBrush(j % 2 == 1 ? darkBrown : clayOrange);
        painter.drawPath(shard);
        painter.restore();
    }
    painter.restore();
}

} // namespace

// The model and any given assets are kept by address, so they must outlive the painter.
ClayTargetsPainter::ClayTargetsPainter(const ClayModel &model, bool showMachine, const ClayAssets *assets)
    : m_model(model), m_showMachine(showMachine), m_assets(assets != nullptr ? assets : &ClayAssets::shared())
{
}

void ClayTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    const auto &clays = m_model.clays();
    const double t = m_model.elapsed();
    const double scale = m_model.clayScale();
    painter.setRenderHint(QPainter::Antialiasing);

    if (m_showMachine) {
        // With no clays, 10.0 stands for a launch long past the recoil time, so the launcher
        // rests. Otherwise the last clay in the list sets the recoil.
        const double sinceLaunch = clays.empty() ? 10.0 : t - clays.back()->launch();
        // Half a sine wave: 0 at launch, 1 after 0.16 s and 0 again at 0.32 s. A launch still
        // ahead gives a negative time and no recoil.
        const double recoil = sinceLaunch >= 0 && sinceLaunch < recoilTime ? std::sin(pi * sinceLaunch / recoilTime) : 0;
        machine(painter, size, recoil, m_assets->launcher());
    }

    // Flying clays follow elapsed(), but fragments are timed by the scene clock less the run's
    // start and lead-in. A clay that is neither active nor hit, such as one that escaped, is not
    // drawn.
    const double runTime = m_model.clock() - m_model.runStart() - m_model.leadIn();
    for (const auto &clay : clays) {
        if (clay->active(t)) {
            const QPointF at = clay->position(size, t);
            disc(painter, QPointF(at.x() * size.width(), at.y() * size.height()), clay->radius(size, t, scale),
                 clay->tilt(t), clay->aspectRatio());
        } else if (clay->hitAt()) {
            const double since = runTime - *clay->hitAt();
            if (since >= 0 && since <= fragmentLifetime)
                drawFragments(painter, *clay, size, since, scale);
        }
    }

    grass(painter, size, m_model.clock());
}

std::optional<QRegion> ClayTargetsPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    const double t = m_model.elapsed();
    const double scale = m_model.clayScale();
    QRegion area;
    // The same null test as in machine(), which draws neither picture nor shadow without a
    // launcher.
    if (m_showMachine && !m_assets->launcher().isNull()) {
        // The picture, pushed down by its recoil, and the blurred shadow oval at its foot.
        const QRectF rect = clayLauncherRect(size);
        area |= covering(rect.adjusted(0, 0, 0, 2));
        // The blur's margin from blurredShadow plus a pixel for rounding. The figures below are
        // the shadow's size halved around its centre, 4 px above the launcher's foot.
        const double margin = std::ceil(3 * shadowSigma) + 1;
        area |= covering(QRectF(rect.center().x() - 0.425 * rect.width() - margin,
                                rect.bottom() - 4 - 0.065 * rect.height() - margin,
                                0.85 * rect.width() + 2 * margin, 0.13 * rect.height() + 2 * margin));
    }
    const double runTime = m_model.clock() - m_model.runStart() - m_model.leadIn();
    for (const auto &clay : m_model.clays()) {
        if (clay->active(t)) {
            const QPointF at = clay->position(size, t);
            // The longer half axis covers the ellipse at any tilt, and the extra pixel covers its
            // soft edge: a radius of 20 at ratio 0.42 gives 21.
            const double reach = clay->radius(size, t, scale) * std::max(1.0, clay->aspectRatio()) + 1;
            area |= covering(QRectF(at.x() * size.width() - reach, at.y() * size.height() - reach, 2 * reach,
                                    2 * reach));
        } else if (clay->hitAt()) {
            const double since = runTime - *clay->hitAt();
            if (!(since >= 0 && since <= fragmentLifetime))
                continue;
            const auto [centre, r] = breakPoint(*clay, size, scale);
            for (int j = 0; j < fragmentCount; ++j) {
                const QPointF at = fragmentAt(*clay, j, centre, since);
                // The square reaches 0.2 * r each way, and the shard's furthest corner lies about
                // 0.194 * r out, so it fits at any rotation.
                area |= covering(QRectF(at - QPointF(0.2 * r, 0.2 * r), QSizeF(0.4 * r, 0.4 * r)));
            }
        }
    }
    // The blades: rooted from 0.965 to 0.993 of the height, up to 23 px tall, swaying up to 7 px to the right.
    area |= covering(QRectF(-1, 0.965 * size.height() - 24, size.width() + 9, 0.028 * size.height() + 25));
    return area;
}

void ClayTargetsPainter::disc(QPainter &painter, QPointF centre, double r, double tilt, double aspectRatio)
{
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(r > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.rotate(tilt * 180 / pi);
    // The body below is drawn at ratio 0.42, and this stretches it to the one asked for: 0.42
    // leaves it alone, while 1 scales by about 2.38 into a full circle. Coming after rotate, the
    // stretch works along the clay's own short axis.
    painter.scale(1, aspectRatio / defaultAspectRatio);

    const QRectF body(-r, -0.42 * r, 2 * r, 0.84 * r);
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, QColor(0xFFFFC56D));
    fill.setColorAt(0.5, QColor(0xFFFF802C));
    fill.setColorAt(1, QColor(0xFFBE431B));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(body);

    // The clip keeps the rings inside the clay. The outer ring would otherwise spill over the top:
    // 0.395 * r of half height, 0.015 * r of shift and half the pen's width make about 0.432 * r
    // against the body's 0.42 * r.
    QPainterPath clip;
    clip.addEllipse(body);
    painter.setClipPath(clip);
    painter.setBrush(Qt::NoBrush);
    // Below a radius of about 13 px the proportional width would fall under 0.6 px, so the floor
    // keeps the rings of distant clays visible.
    const double ringWidth = std::max(0.045 * r, 0.6);
    for (const double k : {0.45, 0.73, 0.94}) {
        const QColor colour = k < 0.9 ? QColor(0xD0, 0x4A, 0x12, 0xD9) : darkBrown;
        painter.setPen(QPen(colour, ringWidth));
        painter.drawEllipse(QPointF(0, -0.015 * r), k * r, k * 0.42 * r);
    }
    painter.setClipping(false);

    // The highlight sits inside the rim and sweeps 144 degrees, 0.8 of the upper half, from 180
    // degrees clockwise to 36.
    const QRectF highlight = body.adjusted(0.13 * r, 0.13 * r, -0.13 * r, -0.13 * r);
    painter.setPen(QPen(QColor(0xFF, 0xF1, 0xB8, 0xE6), 0.05 * r, Qt::SolidLine, Qt::RoundCap));
    // From the left end over the top: Qt's angles run counter-clockwise in sixteenths of a degree.
    painter.drawArc(highlight, 180 * 16, -static_cast<int>(0.8 * 180 * 16));
    painter.restore();
}

void ClayTargetsPainter::machine(QPainter &painter, QSizeF size, double recoil)
{
    machine(painter, size, recoil, ClayAssets::shared().launcher());
}

void ClayTargetsPainter::machine(QPainter &painter, QSizeF size, double recoil, const QImage &launcher)
{
    if (launcher.isNull())
        return;
    const QRectF rect = clayLauncherRect(size);
    // Whole pixels, at least 1 each way, so that a tiny scene still gives a valid picture and
    // small size changes keep the blurred one.
    const QSize ellipse(std::max(1, qRound(0.85 * rect.width())), std::max(1, qRound(0.13 * rect.height())));
    const QImage shadow = blurredShadow(ellipse);
    // Drawn before the launcher so it lies beneath, and placed without the recoil so it stays put
    // while the launcher jolts.
    painter.drawImage(QPointF(rect.center().x() - shadow.width() / 2.0, rect.bottom() - 4 - shadow.height() / 2.0),
                      shadow);

    // The picture keeps its own proportions and is centred in the rectangle, so other proportions
    // than 1.4 to 1 leave a gap instead of distorting it.
    const QSizeF fitted = QSizeF(launcher.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF(rect.center().x() - fitted.width() / 2,
                                rect.center().y() - fitted.height() / 2 + 1.4 * recoil),
                        fitted);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, launcher);
    painter.restore();
}

void ClayTargetsPainter::grass(QPainter &painter, QSizeF size, double clock)
{
    const double w = size.width();
    const double h = size.height();
    const QPen pens[2] = {QPen(QColor(58, 112, 38, 128), 1), QPen(QColor(104, 150, 56, 128), 1)};
    const auto blade = [w, h, clock](QPainterPath &path, int j) {
        // 67 is prime, so the 65 blades get different roots, and neighbours in j stand apart:
        // blades 0, 1 and 2 root at 0, 6 and 12 sixty-sevenths of the width.
        const double x = static_cast<double>((73 * j) % 67) / 67 * w;
        const double y = (0.965 + 0.007 * (j % 5)) * h;
        // j shifts the phase, so the blades do not sway in unison; each swing takes about 4.8 s.
        const double sway = std::sin(1.3 * clock + j);
        path.moveTo(x, y);
        path.quadTo(QPointF(x + 2 + 4 * sway, y - 9), QPointF(x + 3 + 4 * sway, y - 18 - (j % 6)));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Neighbouring roots stand a 67th of the width apart: on a scene wider than 67 blades' columns no two blades
    // share a pixel, so the blades of each colour are stroked as one path, the same pixels as stroking them one by
    // one, the colours taking turns, in a fraction of the calls.
    if (w > 67 * bladeColumns) {
        for (int colour = 0; colour < 2; ++colour) {
            QPainterPath blades;
            for (int j = colour; j < bladeCount; j += 2)
                blade(blades, j);
            painter.setPen(pens[colour]);
            painter.drawPath(blades);
        }
    } else {
        // At 804 px or less blades may overlap. The pens are half transparent, and a single path
        // would blend a shared pixel once instead of once per blade, so each blade is stroked
        // alone, in order.
        for (int j = 0; j < bladeCount; ++j) {
            QPainterPath path;
            blade(path, j);
            painter.setPen(pens[j % 2]);
            painter.drawPath(path);
        }
    }
    painter.restore();
}

} // namespace velkor
