#include "calibration/training_projection_palette_view.h"

#include "calibration/camera_calibration.h"

#include <QGraphicsEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

using Matrix = ColorMatrixFilter::Matrix;

// The red row's own weight falls from 0.2 to 0.04 across the strengths; green and blue take over the picture.
constexpr Matrix anchorAtZero = {
    0.2,  0.18, 0.08, 0, 0, //
    0.38, 0.82, 0.12, 0, 0, //
    0.1,  0.12, 0.82, 0, 0, //
    0,    0,    0,    1, 0, //
};
constexpr Matrix anchorAtHalf = {
    0.08, 0.1,  0.02, 0, 0, //
    0.24, 0.57, 0.14, 0, 0, //
    0.2,  0.32, 0.38, 0, 0, //
    0,    0,    0,    1, 0, //
};
constexpr Matrix anchorAtOne = {
    0.04, 0.06, 0.01, 0, 0, //
    0.16, 0.42, 0.12, 0, 0, //
    0.27, 0.38, 0.3,  0, 0, //
    0,    0,    0,    1, 0, //
};

} // namespace

// Draws the widget it is set on through a colour matrix. The widget is grabbed in device pixels, filtered and
// drawn back where it was, as Qt's own colourize effect does. A kept child (one whose picture changes only when
// the palette is told) is grabbed and filtered once and then drawn from the filtered picture: Qt grabs a widget
// afresh for every paint, and a full-screen background is repainted under every frame of the layers above it.
class ColorMatrixEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    const ColorMatrixFilter &filter() const { return m_filter; }
    void setFilter(const ColorMatrixFilter &filter)
    {
        if (filter == m_filter)
            return;
        m_filter = filter;
        dropKept();
        update();
    }

    void setKeepsSource(bool keeps)
    {
        m_keepsSource = keeps;
        dropKept();
    }
    void dropKept() { m_kept = Kept(); }
    bool holdsKeptPicture() const { return !m_kept.image.isNull(); }

protected:
    void draw(QPainter *painter) override
    {
        if (m_filter.isIdentity()) {
            drawSource(painter);
            return;
        }
        const Kept::Key key{painter->worldTransform(), painter->device()->devicePixelRatio(),
                            QSize(painter->device()->width(), painter->device()->height())};
        if (!m_keepsSource || !(m_kept.key == key) || m_kept.image.isNull()) {
            QPoint offset;
            QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
            if (pixmap.isNull())
                return;
            QImage image = pixmap.toImage();
            pixmap = QPixmap(); // the image is the only owner of its pixels: filtering it copies nothing
            m_filter.applyInPlace(image);
            m_kept = Kept{key, offset, std::move(image)};
        }
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->drawImage(m_kept.offset, m_kept.image);
        painter->restore();
        if (!m_keepsSource)
            m_kept = Kept();
    }

    void sourceChanged(ChangeFlags flags) override
    {
        if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
            dropKept();
    }

private:
    struct Kept {
        struct Key {
            QTransform transform;
            qreal ratio = 0;
            QSize deviceSize;
            bool operator==(const Key &other) const
            {
                return transform == other.transform && ratio == other.ratio && deviceSize == other.deviceSize;
            }
        } key;
        QPoint offset;
        QImage image;
    };

    ColorMatrixFilter m_filter;
    bool m_keepsSource = false;
    Kept m_kept;
};

TrainingProjectionPalette::TrainingProjectionPalette(QWidget *child, QWidget *parent, CameraCalibration *calibration)
    : QWidget(parent), m_child(child), m_calibration(calibration ? calibration : &CameraCalibration::instance())
{
    if (m_child) {
        m_child->setParent(this);
        m_child->setGeometry(rect());
        m_effect = new ColorMatrixEffect(m_child);
        m_child->setGraphicsEffect(m_effect); // the child owns the effect from here on
    }
    connect(&m_calibration->visuals(), &SceneVisualValues::changed, this, &TrainingProjectionPalette::rebuild);
    connect(&m_calibration->visuals(), &SceneVisualValues::paletteEnabledChanged, this, &TrainingProjectionPalette::rebuild);
    rebuild();
}

TrainingProjectionPalette::~TrainingProjectionPalette() = default;

Matrix TrainingProjectionPalette::matrixForStrength(double strength)
{
    // A NaN strength is treated as 0 rather than spreading NaN into every pixel.
    const double s = std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, 1.0);
    const bool upper = s > 0.5;
    const Matrix &from = upper ? anchorAtHalf : anchorAtZero;
    const Matrix &to = upper ? anchorAtOne : anchorAtHalf;
    const double t = upper ? (s - 0.5) * 2.0 : s * 2.0;
    Matrix matrix{};
    // std::lerp lands exactly on the upper anchor at t = 1, so strength 0.5 gives the middle anchor itself.
    for (std::size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = std::lerp(from[i], to[i], t);
    return matrix;
}

QSize TrainingProjectionPalette::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QWidget::sizeHint();
}

bool TrainingProjectionPalette::recolouring() const
{
    return m_effect && m_effect->isEnabled();
}

ColorMatrixFilter TrainingProjectionPalette::filter() const
{
    return recolouring() ? m_effect->filter() : ColorMatrixFilter::identity();
}

void TrainingProjectionPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_effect)
        m_effect->dropKept();
    if (m_child)
        m_child->setGeometry(rect());
}

void TrainingProjectionPalette::setKeepsChild(bool keeps)
{
    if (m_effect)
        m_effect->setKeepsSource(keeps);
}

void TrainingProjectionPalette::childChanged()
{
    if (!m_effect)
        return;
    m_effect->dropKept();
    if (m_child)
        m_child->update();
}

bool TrainingProjectionPalette::holdsKeptPicture() const
{
    return m_effect && m_effect->holdsKeptPicture();
}

void TrainingProjectionPalette::rebuild()
{
    if (!m_effect)
        return;
    const bool on = m_calibration->visuals().paletteEnabled();
    if (on)
        m_effect->setFilter(ColorMatrixFilter(matrixForStrength(m_calibration->visuals().filterStrength())));
    m_effect->setEnabled(on);
}

} // namespace velkor
