#include "home/parking_page_launcher.h"

#include "home/scene_unavailable_page_view.h"
#include "platform/navigator.h"
#include "targets/displayed_stage_text.h"

#include <QPointer>

#include <memory>

namespace velkor {

QWidget *openParkingScene(Navigator &navigator, const TrainerHomeState::ParkingSceneRequest &request,
                          const CentreSceneArguments &)
{
    QPointer<Navigator> owner(&navigator);
    auto self = std::make_shared<QPointer<QWidget>>();
    auto *page = new SceneUnavailablePageView(displayedStageName(request.stage), [owner, self] {
        if (owner && *self)
            owner->remove(*self);
    });
    page->setObjectName(QStringLiteral("parkingScenePage"));
    *self = page;
    navigator.push(page);
    return page;
}

} // namespace velkor
