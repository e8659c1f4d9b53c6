/*
 * Turns a pose and a scene point into the alpha drawn there. The pose's class and sprite code
 * first choose the picture or sheet, the point is carried back through shear and mirror, and the
 * chosen image is then sampled and scaled by the pose's opacity. Nothing is kept between calls.
 */
#include "forest_patrol/patrol_model_pose.h"

#include <algorithm>

namespace velkor {

PatrolPoseLook patrolPoseLook(const PatrolPose &pose)
{
    PatrolPoseLook look;
    switch (pose.poseClass) {
    case PatrolPoseClass::patrol:
        look.walker = pose.sprite >= 3;
        break;
    case PatrolPoseClass::journeyObstacle:
        look.walker = false;
        break;
    case PatrolPoseClass::journey:
        look.walker = pose.sprite >= 3 && pose.sprite <= 19;
        break;
    }
    if (look.walker) {
        look.index = pose.sprite - 3;
        look.registered = pose.poseClass == PatrolPoseClass::journey;
        return look;
    }
    if (pose.poseClass == PatrolPoseClass::journeyObstacle) {
        look.index = pose.picture;
        return look;
    }
    look.index = pose.poseClass == PatrolPoseClass::journey && pose.sprite >= 20 ? 3 : pose.sprite;
    if (pose.poseClass == PatrolPoseClass::patrol && (pose.sprite == 0 || pose.sprite == 1))
        look.trim = patrolTreeTrim;
    return look;
}

QPointF patrolPoseUv(const PatrolPose &pose, QPointF point)
{
    const QRectF &r = pose.rect;
    // The shear is undone before the mirror because it is measured in scene pixels. With sway 0.1
    // and the bottom at 200, a point at y 100 was drawn 10 pixels to the left, so x 50 is looked
    // up at 60.
    double u = (point.x() - pose.sway * (point.y() - r.bottom()) - r.left()) / r.width();
    if (pose.flip)
        u = 1 - u;
    const double v = (point.y() - r.top()) / r.height();
    return {u, v};
}

double patrolPoseAlpha(const PatrolModelPictures &pictures, const PatrolPose &pose, QPointF point)
{
    const PatrolPoseLook look = patrolPoseLook(pose);
    const QPointF uv = patrolPoseUv(pose, point);
    const double u = uv.x();
    const double v = uv.y();
    double alpha = 0;
    if (look.walker && look.registered) {
        if (look.index < 0 || look.index >= pictures.walkerCount())
            return 0;
        const CityAtlas &atlas = pictures.walkerAtlas(look.index);
        const QRectF &r = pose.rect;
        // registeredAlpha takes a scene point instead of (u, v), so the mirror is repeated here:
        // in a rectangle from 100 to 140, x 110 becomes 130.
        const QPointF p = pose.flip ? QPointF(2 * r.center().x() - point.x(), point.y()) : point;
        // The C++ remainder keeps the sign, so 16 is added before the second one: frame −1 gives
        // 15.
        const int frame = ((pose.frame % 16) + 16) % 16;
        alpha = atlas.registeredAlpha(frame, r, p) * (1 - pose.blend)
            + atlas.registeredAlpha((frame + 1) % 16, r, p) * pose.blend;
    } else if (look.walker) {
        if (look.index < 0 || look.index >= pictures.walkerCount())
            return 0;
        const PedestrianMask &mask = pictures.walkerAtlas(look.index).mask();
        const int frame = ((pose.frame % 16) + 16) % 16;
        const double current = mask.alphaAt(frame, u, v);
        const double next = mask.alphaAt((frame + 1) % 16, u, v);
        alpha = current * (1 - pose.blend) + next * pose.blend;
    } else {
        if (look.index < 0 || look.index >= pictures.coverCount())
            return 0;
        if (look.trimmed()) {
            // Full strength down to v 0.982, half at 0.991 and nothing from 1 on, where trim × v
            // could still land on the cut-off rows.
            const double fade = std::clamp((1 - v) / patrolTreeFadeShare, 0.0, 1.0);
            alpha = fade > 0 ? pictures.coverAlpha(look.index, u, look.trim * v) * fade : 0;
        } else {
            alpha = pictures.coverAlpha(look.index, u, v);
        }
    }
    return alpha * pose.opacity;
}

} // namespace velkor
