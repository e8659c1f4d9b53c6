/*
 * Turns a built-in key into a scene page on the navigator or into a picture for its card. Both
 * functions begin with the same opener lookup and cope with an opener that is absent or lacks the
 * needed function: opening falls back to the unavailable page, while the picture comes back null.
 * Whichever page results is pushed and returned, so the caller need not tell the two cases apart.
 */
#include "training_centre/centre_page_launcher.h"

#include "platform/navigator.h"
#include "targets/displayed_stage_text.h"
#include "training_centre/scene_unavailable_page_view.h"
#include "training_centre/training_centre_entries.h"
#include "training_centre/training_centre_pictures.h"

#include <QPointer>

#include <memory>

namespace velkor {

namespace {

// What a scene's card picture is painted at: the scene's own shapes and lines as the full-size preview draws them,
// scaled down afterwards to the size a card shows.
constexpr QSize scenePaintSize{960, 540};

} // namespace

QWidget *openCentreScene(Navigator &navigator, int key, const CentreSceneArguments &arguments)
{
    QWidget *page = nullptr;
    if (const CentreSceneOpener *opener = centreSceneOpener(key); opener && opener->page)
        page = opener->page(arguments);
    // Reached without an opener, without a page function, or when that function returned null.
    if (!page) {
        const CentreEntry *entry = builtInCentreEntry(key);
        QPointer<Navigator> owner(&navigator);
        // The callback must exist before the page it removes, so both share a holder that is
        // filled right after construction.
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
    const CentreSceneOpener *opener = centreSceneOpener(key);
    if (!opener || !opener->picture)
        return {};
    return keptCentreCardPicture(QStringLiteral("centre card/scene:%1").arg(key),
                                 [opener] { return opener->picture(scenePaintSize); });
}

} // namespace velkor
