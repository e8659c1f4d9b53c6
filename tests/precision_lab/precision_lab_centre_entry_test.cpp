#include "home/training_centre_page_openers.h"
#include "precision_lab/precision_lab_screen_view.h"
#include "precision_lab/precision_model.h"

#include "steel_arena/reactive_host_screen.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

// The card keeps the bundled indoor bay picture; the page runs the precision lab over it.
TEST(PrecisionLabCentreEntry, thePrecisionCardOpensThePrecisionLab)
{
    const CentreSceneOpener *opener = centreSceneOpener(-3);
    ASSERT_NE(opener, nullptr);
    EXPECT_FALSE(opener->picture);
    std::unique_ptr<QWidget> page(opener->page(CentreSceneArguments{}));
    auto *screen = qobject_cast<PrecisionLabScreen *>(page.get());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->host() != nullptr; }, 10000));
    EXPECT_NE(dynamic_cast<PrecisionModel *>(&screen->host()->state().model()), nullptr);
}

} // namespace
} // namespace velkor
