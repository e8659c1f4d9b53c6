#pragma once

// The view of one target type, chosen by its kind: painted paper and steel targets, pictures, the barricade, the
// walking boar. Mounted paper targets may stand on a wooden stand whose legs reach below the box. The whole is
// drawn through the projection palette.

#include "targets/gong_definition.h"
#include "targets/target_box_view.h"
#include "targets/target_type_definition.h"

namespace velkor {

class CameraCalibration;
class TrainingProjectionPalette;

class ActiveTarget : public TargetBoxView {
    Q_OBJECT

public:
    // `calibration` drives the projection palette; the program's controller when none is given.
    ActiveTarget(TargetTypeDefinition targetType, GongDefinition gong, bool showStand, QWidget *parent = nullptr,
                 CameraCalibration *calibration = nullptr);

    const TargetTypeDefinition &targetType() const { return m_targetType; }
    const GongDefinition &gong() const { return m_gong; }
    bool showStand() const { return m_showStand; }
    // Whether a stand is drawn: asked for, and the kind is a mounted paper target.
    bool drawsStand() const { return m_drawsStand; }
    static bool isMountedKind(TargetKind kind);

    // The kind's own view inside the palette; none for a photo zone, which is invisible.
    TargetBoxView *content() const { return m_content; }
    TrainingProjectionPalette *palette() const { return m_palette; }

protected:
    void paintBox(QPainter &, QSizeF) override {}
    void layoutContent() override;

private:
    TargetTypeDefinition m_targetType;
    GongDefinition m_gong;
    bool m_showStand;
    bool m_drawsStand;
    TargetBoxView *m_layer = nullptr;
    TargetBoxView *m_content = nullptr;
    TrainingProjectionPalette *m_palette = nullptr;
};

// The view of a kind without stand or palette, at its own box (the photo zone has none).
TargetBoxView *createTargetKindView(const TargetTypeDefinition &targetType, const GongDefinition &gong,
                                    QWidget *parent = nullptr);

} // namespace velkor
