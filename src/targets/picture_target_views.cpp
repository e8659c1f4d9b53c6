/*
 * Makes three sorts of picture view and paints them through one shared helper. A constructor
 * settles the target's type definition and asks the view's own picture cache for the picture, so
 * whether it can be read is known before the first paint. Painting then passes the same cache on
 * with the definition, and the painter finds the picture there.
 */
#include "targets/picture_target_views.h"

#include "targets/target_kind_painting.h"
#include "targets/target_picture.h"

#include <QPainter>

namespace velkor {

namespace {

void paintKind(QPainter &painter, QSizeF box, const TargetTypeDefinition &type, TargetPictureCache &pictures)
{
    TargetKindPaintOptions options;
    options.pictures = &pictures;
    paintTargetKind(painter, QRectF(QPointF(0, 0), box), type, GongDefinition(), options);
}

} // namespace

VehicleImageTarget::VehicleImageTarget(TargetKind kind, QWidget *parent)
    : TargetBoxView(targetKindBox(targetTypeOfKind(kind)), parent), m_type(targetTypeOfKind(kind))
{
    // asset() reads m_type, so this has to run after the initialiser list has filled it.
    m_hasPicture = !m_pictures.picture(asset()).isNull();
}

QString VehicleImageTarget::asset() const
{
    return targetKindAsset(m_type.kind);
}

void VehicleImageTarget::paintBox(QPainter &painter, QSizeF box)
{
    paintKind(painter, box, m_type, m_pictures);
}

BoarTarget::BoarTarget(TargetKind kind, QWidget *parent) : VehicleImageTarget(kind, parent) {}

CustomImageTarget::CustomImageTarget(std::optional<QString> path, QWidget *parent)
    : TargetBoxView(QSizeF(220, 220), parent), m_path(path ? path->trimmed() : QString()),
      m_type(targetTypeOfKind(TargetKind::customImage))
{
    // The box and the painting both work from m_type, so the path must be in it before
    // targetKindBox is called below.
    m_type.imageSource = m_path;
    if (!m_path.isEmpty()) {
        m_hasPicture = !m_pictures.picture(m_path).isNull();
        // A given path takes the kind's own box even when its picture cannot be read; only an
        // empty path keeps the 220 × 220 from the initialiser list.
        setBoxAndOverhang(targetKindBox(m_type), {});
        resize(sizeHint());
    }
}

void CustomImageTarget::paintBox(QPainter &painter, QSizeF box)
{
    paintKind(painter, box, m_type, m_pictures);
}

Ts9FrancuzTarget::Ts9FrancuzTarget(QWidget *parent, const QString &asset)
    : TargetBoxView(targetKindBox(targetTypeOfKind(TargetKind::ts9Francuz)), parent,
                    targetKindOverhang(targetTypeOfKind(TargetKind::ts9Francuz), false))
{
    const QString sheet = QString::fromLatin1(pictureAsset);
    // The replacement is stored under the sheet's own key, because painting passes only the kind
    // and knows nothing of `asset`.
    if (asset != sheet)
        m_pictures.put(sheet, readTargetPicture(asset));
    m_usesFallback = m_pictures.picture(sheet).isNull();
}

void Ts9FrancuzTarget::paintBox(QPainter &painter, QSizeF box)
{
    paintKind(painter, box, targetTypeOfKind(TargetKind::ts9Francuz), m_pictures);
}

} // namespace velkor
