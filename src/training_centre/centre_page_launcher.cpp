#include "training_centre/centre_page_launcher.h"

#include "platform/navigator.h"
#include "targets/displayed_stage_text.h"
#include "training_centre/scene_unavailable_page_view.h"
#include "training_centre/training_centre_entries.h"

#include <QHash>
#include <QPointer>

#include <memory>

namespace velkor {

namespace {

// Large enough to cover the widest card's picture area without blurring.
constexpr QSize scenePictureSize{960, 540};

} // namespace

QWidget *openCentreScene(Navigator &navigator, int key, const CentreSceneArguments &arguments)
{
    QWidget *page = nullptr;
    if (const CentreSceneOpener *opener = centreSceneOpener(key); opener && opener->page)
        page = opener->page(arguments);
    if (!page) {
        const CentreEntry *entry = builtInCentreEntry(key);
        QPointer<Navigator> owner(&navigator);
        auto self = std::make_shared<QPointer<QWidget>>();
        auto *unavailable = new SceneUnavailablePageView(entry ? displayedStageName(entry->stage) : QString(),
                                                         [owner, self] {
                                                             if (owner && *self)
                                                                 owner->remove(*self);
                                                         });
        *self = unavailable;
        page = unavailable;
    }
    navigator.push(page);
    return page;
}

QImage centreScenePicture(int key)
{
    static QHash<int, QImage> pictures;
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;
    QImage picture;
    if (const CentreSceneOpener *opener = centreSceneOpener(key); opener && opener->picture)
        picture = opener->picture(scenePictureSize);
    pictures.insert(key, picture);
    return picture;
}

} // namespace velkor
