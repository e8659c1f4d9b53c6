#pragma once

// Recolours projected training content (stage backgrounds, targets, moving objects, animated scenes) so that a
// red laser spot stands out from the picture: the higher the calibration's filter strength, the weaker the red of
// the projection. The view follows the calibration controller: it recolours only while the palette switch is on,
// and picks up a new strength or switch at once.

#include "platform/color_matrix_filter.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

namespace velkor {

class CameraCalibration;
class ColorMatrixEffect;

class TrainingProjectionPalette : public QWidget {
    Q_OBJECT

public:
    // Shows `child` filling this view. Follows `calibration`, the program's controller when none is given.
    explicit TrainingProjectionPalette(QWidget *child, QWidget *parent = nullptr,
                                       CameraCalibration *calibration = nullptr);
    ~TrainingProjectionPalette() override;

    // The colour matrix for a filter strength (clamped to 0..1), interpolated between the anchors at 0, 0.5
    // and 1.
    static ColorMatrixFilter::Matrix matrixForStrength(double strength);

    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    // Whether the child is drawn through the palette's filter now.
    bool recolouring() const;
    // The filter the child is drawn through; the identity while the palette is off.
    ColorMatrixFilter filter() const;

    // A kept child changes its picture only on a resize or when childChanged() says so; the palette then filters
    // it once and draws the filtered picture on every repaint in between.
    void setKeepsChild(bool keeps);
    void childChanged();
    // Only `area` of a kept child (in its own pixels) changed: the palette grabs and filters only there again.
    void childPartChanged(const QRect &area);
    // Whether a filtered picture of a kept child is held now.
    bool holdsKeptPicture() const;
    // How often the child was grabbed and filtered whole for the screen: a kept child once per change, any other
    // child whenever its area is unknown or half of it or more. A drawing at another scale (the light guard's
    // capture) is filtered on its own and leaves what is kept for the screen as it was.
    int wholeFilters() const;

    // A child that draws only a small part of itself each time (a few targets on a full-screen layer) says where,
    // in its own pixels (nothing: anywhere). While recolouring, the palette then clears, draws, filters and
    // draws back only that part, in a picture it keeps from one repaint to the next; a part of half the child or
    // more is grabbed whole instead, as it costs less.
    using ChildArea = std::function<std::optional<QRegion>()>;
    void setChildArea(ChildArea area);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QPointer<QWidget> m_child;
    CameraCalibration *m_calibration;
    QPointer<ColorMatrixEffect> m_effect; // owned by the child
};

} // namespace velkor
