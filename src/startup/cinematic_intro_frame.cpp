/*
 * Draws one frame of the start-up film as a function of time and size. paint turns the time into a
 * drawing time and lays the layers over each other: the two plates, the shading, the atmosphere,
 * the black bars, the tagline and the title card. The eased `reveal` value links them, dimming the
 * plates while the title card comes in. Between frames only the decoded plates and the shading
 * picture are kept, so frames can be drawn in any order.
 */
#include "startup/cinematic_intro_frame.h"

#include "l10n/translated_literals.h"
#include "platform/asset_paths.h"
#include "startup/intro_atmosphere_painter.h"
#include "startup/intro_shot_effects.h"
#include "startup/intro_timing.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QColor background = QColor::fromRgba(0xFF03080A);
const QColor missingPlate = QColor::fromRgba(0xFF071114);
const QColor captionGold = QColor::fromRgba(0xFFE4B867);

// Qt accepts only pixel sizes above zero, so the rounded size is held at 1 or more.
QFont introFont(double pixelSize, QFont::Weight weight, double letterSpacing)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

// Recoil of the plate: a fast, quickly damped shake after each shot.
double shake(bool steel, double x)
{
    double sum = 0;
    for (const IntroShotEffects::Shot &shot : IntroShotEffects::shots(steel)) {
        const double d = x - shot.time;
        // By 0.3 s the damping has brought the swing below 0.1 pixel (9 * e^-4.8 is about 0.07),
        // so cutting it off does not show. The first swing is the largest, about 7 pixels some
        // 0.015 s after the shot. Shots closer together than 0.3 s add up.
        if (d >= 0 && d < 0.3) {
            sum += std::sin(90 * d) * std::exp(-16 * d) * 9;
        }
    }
    return sum;
}

// One plate in canvas pixels: slowly pushed in about its own point, shaken by the shots, with their effects on it.
void paintPlate(QPainter &painter, const QImage &picture, bool steel, double x)
{
    const QSizeF canvas = CinematicIntroFrame::canvasSize;
    // Both scales start above 1, so the plate overhangs the canvas on every side and a small shake
    // still finds picture at the edges.
    const double scale = steel ? 1.025 + 0.06 * introRamp(x, 2.65, 5) : 1.035 + 0.045 * introRamp(x, 0, 2.9);
    // The fixed point, from -1..1 across the canvas.
    const QPointF alignment = steel ? QPointF(0.2, -0.1) : QPointF(-0.13, -0.22);
    // For the steel plate, 0.2 and -0.1 become 60% of the width and 45% of the height.
    const QPointF pivot((alignment.x() + 1) / 2 * canvas.width(), (alignment.y() + 1) / 2 * canvas.height());
    const double s = shake(steel, x);

    painter.save();
    // The painter applies the last transform first: the plate is scaled about the pivot and then
    // shifted, so the shake is not enlarged by the scale.
    painter.translate(s, -0.45 * s);
    painter.translate(pivot);
    painter.scale(scale, scale);
    painter.translate(-pivot);
    const QRectF box(QPointF(0, 0), canvas);
    if (picture.isNull()) {
        painter.fillRect(box, missingPlate);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, picture);
    }
    // Painted under the plate's own transform, so the effects move with the push-in and the shake.
    IntroShotEffects{.time = x, .steelPlate = steel}.paint(painter, canvas);
    painter.restore();
}

// The plates, cropped to cover the frame. Both plates are opaque and only cross-fade while the layer is fully
// shown (2.65–2.92 s), so drawing each at the layer's opacity gives what one faded layer would.
void paintPicture(QPainter &painter, const CinematicIntroFrame &frame, QSizeF size, double x, double opacity)
{
    if (opacity <= 0) {
        return;
    }
    const double steel = introEase(x, 2.65, 2.92);
    const QSizeF canvas = CinematicIntroFrame::canvasSize;
    // The larger ratio fills the frame and lets the other side overhang. For a frame 2 times the
    // canvas width and 1.5 times its height, the scale is 2 and a quarter of the canvas height is
    // cut off at top and bottom.
    const double cover = std::max(size.width() / canvas.width(), size.height() / canvas.height());

    painter.save();
    // Set before the scaling, in frame units; the overhang would otherwise be painted outside the
    // frame.
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.translate((size.width() - canvas.width() * cover) / 2, (size.height() - canvas.height() * cover) / 2);
    painter.scale(cover, cover);
    // Once the steel plate is fully in, it hides the shooter plate, which is then no longer drawn.
    if (steel < 1) {
        painter.setOpacity(opacity);
        paintPlate(painter, frame.shooterPlate, false, x);
    }
    if (steel > 0) {
        painter.setOpacity(opacity * steel);
        paintPlate(painter, frame.steelPlate, true, x);
    }
    painter.restore();
}

// The shading and the vignette depend only on the frame's size: both are drawn once into one transparent picture
// (laying one over the other first gives the same pixels as laying them over the frame in turn) and that picture
// is laid over every frame of that size. The radial gradient is the costly part of a frame otherwise.
const QImage &shadeImage(QSize size)
{
    struct Cached {
        QSize size;
        QImage image;
    };
    // Holds one size for each thread. The returned reference stays good until the same thread asks
    // for another size, so it is for immediate drawing.
    thread_local Cached cached;
    if (cached.size != size || cached.image.isNull()) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRectF box(QPointF(0, 0), QSizeF(size));
        QLinearGradient shading(box.topLeft(), box.bottomLeft());
        shading.setColorAt(0, QColor::fromRgba(0x5002080A));
        shading.setColorAt(0.5, QColor::fromRgba(0x0002080A));
        shading.setColorAt(1, QColor::fromRgba(0xE602080A));
        painter.fillRect(box, shading);

        // The radius follows the shorter side: in a 1600 by 900 frame it is 810 pixels, and the
        // corners, about 918 from the centre, get the full 62% black.
        QRadialGradient vignette(box.center(), 0.9 * std::min(box.width(), box.height()));
        vignette.setColorAt(0, QColor(0, 0, 0, 0));
        vignette.setColorAt(1, QColor(0, 0, 0, int(std::lround(0.62 * 255))));
        painter.fillRect(box, vignette);
        // Ended before the image goes into the cache, as copying a QImage that is still being
        // painted on copies all its pixels.
        painter.end();
        cached = Cached{size, image};
    }
    return cached.image;
}

void paintShadingAndVignette(QPainter &painter, QSizeF size)
{
    // Rounded up, so a fractional size leaves no unshaded strip at the right or bottom edge.
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    if (pixels.isEmpty()) {
        return;
    }
    painter.drawImage(QPointF(0, 0), shadeImage(pixels));
}

void paintTagline(QPainter &painter, QSizeF size, double x, double opacity)
{
    if (opacity <= 0) {
        return;
    }
    const bool compact = CinematicIntroFrame::isCompact(size.width());
    const QFont headline = introFont(compact ? 32 : 54, QFont::Black, 3);
    const QFont caption = introFont(11, QFont::DemiBold, 2.2);
    // The word changes during the cross-fade of the plates, which runs from 2.65 to 2.92 s.
    const QString first = localizedLiteral(x < 2.75 ? QStringLiteral("SKUPIENIE.") : QStringLiteral("PRECYZJA."));
    const QString second = localizedLiteral(QStringLiteral("KAŻDY STRZAŁ MA ZNACZENIE"));
    const QFontMetricsF headlineMetrics(headline);
    const QFontMetricsF captionMetrics(caption);

    const double left = compact ? 24 : 0.065 * size.width();
    // The two lines are laid out from the bottom up: in a frame 1000 high the caption ends at 870,
    // and the headline ends 10 pixels above the caption's top.
    const double bottom = size.height() - 0.13 * size.height();
    const double captionTop = bottom - captionMetrics.height();
    const double headlineTop = captionTop - 10 - headlineMetrics.height();

    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setFont(headline);
    painter.setPen(Qt::white);
    // drawText with a point takes the baseline, so the ascent is added to the line's top.
    painter.drawText(QPointF(left, headlineTop + headlineMetrics.ascent()), first);
    painter.setFont(caption);
    painter.setPen(captionGold);
    painter.drawText(QPointF(left, captionTop + captionMetrics.ascent()), second);
    painter.restore();
}

void paintTitleCard(QPainter &painter, const CinematicIntroFrame &frame, QSizeF size, double reveal)
{
    if (reveal <= 0) {
        return;
    }
    const double w = size.width();
    // Leaves 24 pixels at each side; a frame narrower than 48 gives 0 rather than a negative
    // width.
    const double available = std::max(0.0, w - 2 * 24);
    const double typeSize = CinematicIntroFrame::titleSize(w);
    const QFont titleFont = introFont(typeSize, QFont::Black, -1.8);
    const QFont sloganFont = introFont(12, QFont::Medium, 2.4);
    const QString title = localizedLiteral(QStringLiteral("Velkor"));
    const QString slogan = localizedLiteral(QStringLiteral("TWÓJ TRENING. TWÓJ PROGRES."));
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF sloganMetrics(sloganFont);

    // The title shrinks as a whole when the frame is too narrow for it.
    const double titleWidth = titleMetrics.horizontalAdvance(title);
    // A title 400 wide with 300 available is drawn at 0.75. The second test keeps an empty title
    // from dividing by zero.
    const double shrink = titleWidth > available && titleWidth > 0 ? available / titleWidth : 1.0;
    const double titleHeight = 1.1 * typeSize * shrink;
    const double sloganHeight = sloganMetrics.height();
    // The sum of every step that `top` takes below, plus the 1 pixel line; a changed gap or height
    // must be changed in both places, or the column is no longer centred.
    const double columnHeight = 82 + 25 + titleHeight + 17 + sloganHeight + 28 + 1;
    // The card starts 18 pixels low and rises into place as `reveal` goes to 1.
    double top = (size.height() - columnHeight) / 2 + (1 - reveal) * 18;
    const double cx = w / 2;

    painter.save();
    painter.setOpacity(painter.opacity() * reveal);

    if (frame.logo) {
        // The logo settles from 1.18 to its true size, passing 1.09 at half reveal. The shift by
        // 41, half its side, on either side of the scaling keeps its centre still.
        const double logoScale = 1.18 - 0.18 * reveal;
        painter.save();
        painter.translate(cx, top + 41);
        painter.scale(logoScale, logoScale);
        painter.translate(-41, -41);
        frame.logo(painter, QSizeF(82, 82));
        painter.restore();
    }
    top += 82 + 25;

    {
        painter.save();
        painter.translate(cx, top + titleHeight / 2);
        painter.scale(shrink, shrink);
        // Measured in unshrunk units about the origin, since the painter's scale already does the
        // shrinking; using `titleHeight` here would shrink the title twice.
        const QRectF box(-titleWidth / 2, -1.1 * typeSize / 2, titleWidth, 1.1 * typeSize);
        QLinearGradient shine(box.topLeft(), box.bottomRight());
        shine.setColorAt(0, Qt::white);
        shine.setColorAt(0.5, QColor::fromRgba(0xFFE9E4D8));
        shine.setColorAt(1, captionGold);
        painter.setFont(titleFont);
        painter.setPen(QPen(QBrush(shine), 0));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
        painter.restore();
    }
    top += titleHeight + 17;

    painter.setFont(sloganFont);
    painter.setPen(QColor::fromRgba(0xFFB7C7CA));
    painter.drawText(QRectF(24, top, available, sloganHeight), Qt::AlignCenter | Qt::TextSingleLine, slogan);
    top += sloganHeight + 28;

    // The line grows outwards from the centre along with the reveal, and the gradient is tied to
    // its current ends.
    const double lineWidth = 140 * reveal;
    QLinearGradient hairline(QPointF(cx - lineWidth / 2, 0), QPointF(cx + lineWidth / 2, 0));
    QColor clear = captionGold;
    clear.setAlpha(0);
    hairline.setColorAt(0, clear);
    hairline.setColorAt(0.5, captionGold);
    hairline.setColorAt(1, clear);
    painter.fillRect(QRectF(cx - lineWidth / 2, top, lineWidth, 1), hairline);
    painter.restore();
}

} // namespace

double CinematicIntroFrame::titleSize(double width)
{
    // 800 wide gives 52; widths below about 431 stay at 28 and those above about 1261 at 82.
    return std::clamp(0.065 * width, 28.0, 82.0);
}

const char *CinematicIntroFrame::plateAsset(bool steel)
{
    return steel ? "assets/images/startup-steel-v1.png" : "assets/images/startup-shooter-v1.png";
}

QImage CinematicIntroFrame::bundledPlate(bool steel)
{
    // Opaque pictures in the raster engine's own format, so each frame scales them without converting.
    static const auto load = [](bool which) {
        QImageReader reader(assetResourcePath(QString::fromLatin1(plateAsset(which))));
        const QImage image = reader.read();
        return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
    };
    // The first call decodes both pictures, whichever is asked for, and later calls share them. A
    // picture that failed to load stays null for the rest of the run.
    static const QImage shooter = load(false);
    static const QImage steelPicture = load(true);
    return steel ? steelPicture : shooter;
}

void CinematicIntroFrame::paint(QPainter &painter, QSizeF size) const
{
    // Everything below takes its timing from `x`, so the reduced-motion choice reaches all layers
    // alike.
    const double x = drawingTime(time, reducedMotion);
    const double reveal = introEase(x, 4.85, 5.65);
    const double open = introEase(x, 0, 0.75);
    const QRectF box(QPointF(0, 0), size);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(box, background);
    // With the title card fully in, the plates remain at 0.12 of their opacity behind it.
    paintPicture(painter, *this, size, x, open * (1 - 0.88 * reveal));
    paintShadingAndVignette(painter, size);
    IntroAtmospherePainter{.time = x, .logoReveal = reveal, .reducedMotion = reducedMotion}.paint(painter, size);

    // Each bar takes 5.5% of the height, 55 pixels of 1000, and draws back between 6.9 and 8.2 s.
    const double bar = 0.055 * size.height() * (1 - introEase(x, 6.9, 8.2));
    if (bar > 0) {
        painter.fillRect(QRectF(0, 0, size.width(), bar), Qt::black);
        painter.fillRect(QRectF(0, size.height() - bar, size.width(), bar), Qt::black);
    }
    if (reveal < 1) {
        // The tagline has faded out by 4.8 s, just before the title card starts to appear at 4.85
        // s, so the two do not overlap.
        paintTagline(painter, size, x, introEase(x, 0.65, 1.2) * (1 - introEase(x, 4.35, 4.8)));
    }
    paintTitleCard(painter, *this, size, reveal);
    painter.restore();
}

} // namespace velkor
