/*
 * Builds a target as nested views: ActiveTarget holds the projection palette, the palette holds a
 * layer that paints the stand, and the layer holds the view made for the target's kind. Layout
 * runs from the outside in, each level placing the box of the next. This works because the layer
 * and ActiveTarget are given the same box and overhang.
 */
#include "targets/active_target_view.h"

#include "calibration/training_projection_palette_view.h"
#include "targets/boar_walk_sprite_target_view.h"
#include "targets/mounted_target_painter.h"
#include "targets/painted_target_views.h"
#include "targets/picture_target_views.h"
#include "targets/target_kind_painting.h"

#include <QPainter>

namespace velkor {

namespace {

// The layer inside the palette: the stand behind the kind's view.
class StandLayer : public TargetBoxView {
public:
    StandLayer(QSizeF box, QMarginsF overhang, bool stand, TargetBoxView *content)
        : TargetBoxView(box, nullptr, overhang), m_stand(stand), m_content(content)
    {
        // Reparenting makes the layer the Qt owner of the content, which is created without a
        // parent.
        if (m_content)
            m_content->setParent(this);
    }

protected:
    void paintBox(QPainter &painter, QSizeF box) override
    {
        // Qt paints a parent before its children, so the stand ends up behind the content.
        if (m_stand)
            MountedTargetPainter().paint(painter, box);
    }
    void layoutContent() override
    {
        if (m_content)
            m_content->placeBox(boxRect());
    }

private:
    bool m_stand;
    TargetBoxView *m_content;
};

} // namespace

// With no parent given, the caller owns the result. The gong matters only to the steel kind and
// the image source only to customImage; the kinds that share a view pass their kind on to it.
TargetBoxView *createTargetKindView(const TargetTypeDefinition &targetType, const GongDefinition &gong, QWidget *parent)
{
    switch (targetType.kind) {
    case TargetKind::ipsc:
        return new IpscTarget(parent);
    case TargetKind::idpa:
        return new IdpaTarget(parent);
    case TargetKind::precisionRings:
        return new PrecisionRingTarget(parent);
    case TargetKind::ts2:
        return new Ts2Target(parent);
    case TargetKind::ts9Francuz:
        return new Ts9FrancuzTarget(parent);
    case TargetKind::steel:
        return new SteelPlate(gong, parent);
    case TargetKind::steelPlate:
        return new SteelPlateTarget(parent);
    case TargetKind::noShoot:
    case TargetKind::silhouette:
    case TargetKind::humanKnifeKneeling:
    case TargetKind::noShootSenior:
    case TargetKind::vehicleSide:
    case TargetKind::vehicleFront:
        return new VehicleImageTarget(targetType.kind, parent);
    case TargetKind::obstacle:
        return new ObstacleTarget(parent);
    // Callers must be ready for null here.
    case TargetKind::photoZone:
        return nullptr;
    case TargetKind::boarCutout:
    case TargetKind::boarPseudo3d:
        return new BoarTarget(targetType.kind, parent);
    case TargetKind::boarWalkSprite:
        return new BoarWalkSpriteTarget(parent);
    case TargetKind::customImage:
        return new CustomImageTarget(targetType.imageSource, parent);
    }
    return nullptr;
}

bool ActiveTarget::isMountedKind(TargetKind kind)
{
    return isMountedTargetKind(kind);
}

// The stand flag reads the member m_targetType, not the parameter, which has already been moved
// from. The member must therefore stay declared before m_drawsStand.
ActiveTarget::ActiveTarget(TargetTypeDefinition targetType, GongDefinition gong, bool showStand, QWidget *parent,
                           CameraCalibration *calibration)
    : TargetBoxView(QSizeF(0, 0), parent),
      m_targetType(std::move(targetType)),
      m_gong(std::move(gong)),
      m_showStand(showStand),
      m_drawsStand(showStand && isMountedKind(m_targetType.kind))
{
    m_content = createTargetKindView(m_targetType, m_gong);
    if (!m_content) {
        // Layer and palette stay null from here on, which layoutContent() checks for.
        resize(0, 0);
        return; // a photo zone draws nothing
    }
    const QSizeF box = m_content->box();
    // Uses m_drawsStand rather than the caller's wish, so a stand asked for on an unmounted kind
    // does not count.
    const QMarginsF overhang = targetKindOverhang(m_targetType, m_drawsStand);
    m_layer = new StandLayer(box, overhang, m_drawsStand, m_content);
    m_palette = new TrainingProjectionPalette(m_layer, this, calibration);
    setBoxAndOverhang(box, overhang);
    resize(sizeHint());
    // Qt holds back the resize event of a widget not yet shown, so the children are placed here
    // directly.
    layoutContent();
}

void ActiveTarget::layoutContent()
{
    if (!m_palette)
        return;
    m_palette->setGeometry(rect());
    // The layer has the same box and overhang as this view, so filling it puts its box where ours is.
    m_layer->placeBox(boxRect());
}

} // namespace velkor
