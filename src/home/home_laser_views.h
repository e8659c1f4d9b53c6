#pragma once

// What the home stage's laser shots (home_stage_laser_shots.h) need of the home view, which the state itself does not
// know: the stage and its start/stop area as shown, and whether the home page is the page on top. The view hands
// these in as functions, so the state reaches no widget.

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velkor {

class LaserControlGate;
class ViewKeyRegistry;

struct HomeLaserViews {
    // Offers a point normalised to the stage to `gate` with the stage and its start/stop control as shown: true
    // when the hit belongs to the control and is no shot. The gate runs `action` when it presses the control.
    std::function<bool(LaserControlGate &gate, const std::function<void()> &action, bool enabled, QPointF point)>
        pressControl;
    // The stage view's logical size; none while it is not shown with a size.
    std::function<std::optional<QSizeF>()> stageSize;
    // The home page is the navigator's current page and no in-window dialog lies over it.
    std::function<bool()> pageOnTop;
};

// The stage and control registered in `keys` under `stageKey` and `controlKey`, looked up at every hit.
HomeLaserViews homeLaserViews(const ViewKeyRegistry &keys, QString stageKey, QString controlKey,
                              std::function<bool()> pageOnTop);

// The page-on-top test of a page shown in an application shell.
bool homePageOnTop(const QWidget *page);

} // namespace velkor
