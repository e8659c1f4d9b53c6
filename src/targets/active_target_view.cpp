#include "targets/active_target_view.h"

#include "calibration/training_projection_palette_view.h"
#include "targets/boar_walk_sprite_target_view.h"
#include "targets/mounted_target_painter.h"
#include "targets/painted_target_views.h"
#include "targets/picture_target_views.h"

#include <QPainter>

#include <algorithm>

namespace velkor {

namespace {

// Below the ground line the stand's feet and their blurred shadows reach a little further: the foot is 0.035 of
// the box width high, the shadow 0.055 wide about a centre 2 units lower, softened by a blur of sigma 3.
QMarginsF standOverhang(QSizeF box)
{
    const double below = (MountedTargetPainter::groundLine - 1) * box.height() + 2 + 0.0275 * box.width() + 10;
    return QMarginsF(0, 0, 0, below);
}

QMarginsF unite(QMarginsF a, QMarginsF b)
{
    return QMarginsF(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                     std::max(a.bottom(), b.bottom()));
}

// The layer inside the palette: the stand behind the kind's view.
class StandLayer : public TargetBoxView {
public:
    StandLayer(QSizeF box, QMarginsF overhang, bool stand, TargetBoxView *content)
        : TargetBoxView(box, nullptr, overhang), m_stand(stand), m_content(content)
    {
        if (m_content)
            m_content->setParent(this);
    }

protected:
    void paintBox(QPainter &painter, QSizeF box) override
    {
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
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/no-shoot-civilian.png"), 188, 376, parent);
    case TargetKind::silhouette:
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/human-threat.png"), 188, 346, parent);
    case TargetKind::humanKnifeKneeling:
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/human-knife-kneeling.png"), 330, 264,
                                      parent);
    case TargetKind::noShootSenior:
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/no-shoot-senior.png"), 188, 346, parent);
    case TargetKind::obstacle:
        return new ObstacleTarget(parent);
    case TargetKind::photoZone:
        return nullptr;
    case TargetKind::boarCutout:
        return new BoarTarget(QStringLiteral("assets/images/animals/boar-cutout.png"), parent);
    case TargetKind::boarPseudo3d:
        return new BoarTarget(QStringLiteral("assets/images/animals/boar-pseudo3d.png"), parent);
    case TargetKind::vehicleSide:
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/car-side.png"), 520, 285, parent);
    case TargetKind::vehicleFront:
        return new VehicleImageTarget(QStringLiteral("assets/images/targets/car-front.png"), 340, 260, parent);
    case TargetKind::boarWalkSprite:
        return new BoarWalkSpriteTarget(parent);
    case TargetKind::customImage:
        return new CustomImageTarget(targetType.imageSource, parent);
    }
    return nullptr;
}

bool ActiveTarget::isMountedKind(TargetKind kind)
{
    switch (kind) {
    case TargetKind::ipsc:
    case TargetKind::idpa:
    case TargetKind::precisionRings:
    case TargetKind::ts2:
    case TargetKind::ts9Francuz:
        return true;
    default:
        return false;
    }
}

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
        resize(0, 0);
        return; // a photo zone draws nothing
    }
    const QSizeF box = m_content->box();
    QMarginsF overhang = m_content->overhang();
    if (m_drawsStand)
        overhang = unite(overhang, standOverhang(box));
    m_layer = new StandLayer(box, overhang, m_drawsStand, m_content);
    m_palette = new TrainingProjectionPalette(m_layer, this, calibration);
    setBoxAndOverhang(box, overhang);
    resize(sizeHint());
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
