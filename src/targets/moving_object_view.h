#pragma once

// The object that crosses a stage, with the bullet holes of the shots that hit it. The holes ride with the object
// and may hang over its edges, so the view reaches half a marker past its box on every side.

#include "targets/moving_object_definition.h"
#include "targets/shot_row.h"
#include "targets/target_box_view.h"

#include <QList>

namespace velkor {

class CameraCalibration;
class HitMarker;
class TrainingProjectionPalette;

class MovingObject : public TargetBoxView {
    Q_OBJECT

public:
    // `calibration` drives the projection palette; the program's controller when none is given.
    MovingObject(MovingObjectDefinition definition, double hitMarkerDiameter, QList<ShotRow> shots,
                 QWidget *parent = nullptr, CameraCalibration *calibration = nullptr);

    const MovingObjectDefinition &definition() const { return m_definition; }
    double hitMarkerDiameter() const { return m_hitMarkerDiameter; }
    const QList<ShotRow> &shots() const { return m_shots; }

    // The marker of `shot` in the object's box, in layout units: centred on the shot's local point.
    static QRectF markerRect(const ShotRow &shot, QSizeF box, double diameter);

    TrainingProjectionPalette *palette() const { return m_palette; }
    const QList<HitMarker *> &markers() const { return m_markers; }

protected:
    void paintBox(QPainter &, QSizeF) override {}
    void layoutContent() override;

private:
    MovingObjectDefinition m_definition;
    double m_hitMarkerDiameter;
    QList<ShotRow> m_shots;
    TrainingProjectionPalette *m_palette;
    QList<HitMarker *> m_markers;
};

} // namespace velkor
