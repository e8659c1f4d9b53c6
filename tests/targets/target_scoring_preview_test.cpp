/*
 * Opens the scoring dialog for several kinds of target, clicks it through its window and reads
 * back the stored tap point and the status line. The fixture's show() builds the dialog, ready()
 * waits until loading has ended, and tap() turns a fraction of the target box into a window click.
 * Paper targets can be clicked straight away, while picture targets need ready() first, because
 * clicks made during loading are dropped. The last test opens the dialog through the overlay host
 * of a shell and closes it again.
 */
#include "targets/target_scoring_preview_panel.h"

#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "support/task_result.h"
#include "support/test_environment.h"
#include "target_view_fixtures.h"
#include "targets/active_target_view.h"
#include "targets/target_alpha_mask.h"
#include "targets/target_scoring_engine.h"
#include "support/wait_limits.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velkor;
using namespace velkor::test;

namespace {

class ScoringPreview : public PaletteOff {
protected:
    // The dialog on its own window, laid out as it is in the program.
    std::unique_ptr<TargetScoringPreview> show(TargetKind kind, std::optional<QString> image = std::nullopt)
    {
        auto preview = std::make_unique<TargetScoringPreview>(targetTypeOf(kind, std::move(image)), gongOf(10));
        preview->setFixedHeight(700);
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        return preview;
    }
    static bool ready(TargetScoringPreview &preview)
    {
        // Loading also ends when the picture can't be read, so a true result doesn't mean the
        // target can be scored; error() tells the two apart.
        return test::waitFor([&] { return !preview.loading(); }, 20000);
    }
    // Clicks the target-local `point` through the window, so the target view itself is hit-tested too.
    static void tap(TargetScoringPreview &preview, QPointF point)
    {
        // The box is in target-area coordinates, and fractions run from 0 to 1 over it. The click
        // lands on a whole pixel, which is why tests compare the stored tap point with a small
        // tolerance.
        const QRectF box = preview.targetBox();
        clickThroughWindow(*preview.targetArea(),
                           (box.topLeft() + QPointF(point.x() * box.width(), point.y() * box.height())).toPoint());
    }
    static std::string status(const TargetScoringPreview &preview)
    {
        return preview.statusLabel()->text().toStdString();
    }
    // A point of the kind's picture that is (or is not) on its body, searched on a grid.
    static std::optional<QPointF> maskPoint(TargetKind kind, bool body)
    {
        // The lookup doesn't load anything here, so call this after ready() has succeeded for the
        // same kind. The kind must also have a picture source, since the optional is dereferenced
        // unchecked.
        const TargetAlphaMask *mask = TargetAlphaMask::cache().find(*TargetScoringEngine::imageSource(kind, {}));
        if (!mask)
            return std::nullopt;
        // Scans row by row from the top left in steps of 0.05 and keeps the first match, starting
        // 0.05 inside the edges.
        for (double y = 0.05; y < 1; y += 0.05) {
            for (double x = 0.05; x < 1; x += 0.05) {
                if (mask->contains({x, y}, TargetScoringEngine::naturalSize(kind)) == body)
                    return QPointF(x, y);
            }
        }
        return std::nullopt;
    }
};

} // namespace

TEST_F(ScoringPreview, paperTargetTakesClicksAtOnce)
{
    auto preview = show(TargetKind::ipsc);
    EXPECT_FALSE(preview->loading());
    EXPECT_EQ(status(*preview), "Wybierz miejsce trafienia");
    // The box keeps the target's natural aspect inside the area.
    const QRectF box = preview->targetBox();
    // 450 / 570 is about 0.789, so a box 570 pixels high would be 450 wide.
    EXPECT_NEAR(box.width() / box.height(), 450.0 / 570.0, 0.01);

    tap(*preview, {0.5, 0.5});
    ASSERT_TRUE(preview->tapPoint().has_value());
    EXPECT_NEAR(preview->tapPoint()->x(), 0.5, 0.01);
    EXPECT_EQ(status(*preview), "A  •  5 pkt");

    // The cardboard margin outside the scoring outline.
    tap(*preview, {0.5, 2.0 / 570});
    EXPECT_EQ(status(*preview), "MISS  •  0 pkt");

    // Beside the box nothing changes.
    const QPointF before = *preview->tapPoint();
    // The last stored tap is the MISS above. Two pixels from the area's left edge lies outside the
    // box, so that tap must survive, whereas a miss inside the box replaces the point.
    clickThroughWindow(*preview->targetArea(), QPoint(2, int(box.center().y())));
    EXPECT_EQ(*preview->tapPoint(), before);
}

TEST_F(ScoringPreview, clickedPointIsMarkedWithADot)
{
    auto preview = show(TargetKind::precisionRings);
    tap(*preview, {0.3, 0.7});
    EXPECT_EQ(status(*preview), "5  •  5 pkt"); // relative radius 0.59
    const QRectF box = preview->targetBox();
    // The picture below is rendered from the whole dialog, so the point has to be moved from the
    // target area's coordinates to the dialog's.
    const QPoint dot = preview->targetArea()->mapTo(
        preview.get(), (box.topLeft() + QPointF(0.3 * box.width(), 0.7 * box.height())).toPoint());
    const QImage image = renderWidget(*preview);
    EXPECT_TRUE(colorNear(image.pixelColor(dot), QColor::fromRgba(0xFFEF6B4E), 12))
        << image.pixelColor(dot).name().toStdString();
    saveScreenshot(image, QStringLiteral("targets_scoring_preview_rings"));
}

TEST_F(ScoringPreview, pictureTargetsWaitForTheirMaskThenScoreByIt)
{
    auto silhouette = show(TargetKind::silhouette);
    // The mask may already be there when the dialog opens, so the loading state is checked only if
    // it is still seen.
    if (silhouette->loading()) {
        EXPECT_EQ(status(*silhouette), "Wczytywanie…");
        tap(*silhouette, {0.5, 0.5});
        EXPECT_FALSE(silhouette->tapPoint().has_value());
    }
    ASSERT_TRUE(ready(*silhouette));
    tap(*silhouette, {0.5, 0.5});
    EXPECT_EQ(status(*silhouette), "CENTRUM  •  5 pkt");

    auto noShoot = show(TargetKind::noShoot);
    ASSERT_TRUE(ready(*noShoot));
    EXPECT_FALSE(noShoot->error().has_value());
    // Searched after ready(), when the mask can be found in the cache. Taking the points from the
    // mask itself keeps the test independent of the figure's exact outline.
    const std::optional<QPointF> body = maskPoint(TargetKind::noShoot, true);
    const std::optional<QPointF> clear = maskPoint(TargetKind::noShoot, false);
    ASSERT_TRUE(body && clear);
    tap(*noShoot, *body);
    EXPECT_EQ(status(*noShoot), "NO-SHOOT  •  -10 pkt");
    tap(*noShoot, *clear);
    EXPECT_EQ(status(*noShoot), "MISS  •  0 pkt");
    saveScreenshot(renderWidget(*noShoot), QStringLiteral("targets_scoring_preview_no_shoot"));
}

TEST_F(ScoringPreview, unreadablePictureRefusesClicks)
{
    auto preview = show(TargetKind::customImage, testHome() + QStringLiteral("/no-such-picture.png"));
    // ready() succeeds here because a failed read ends the loading too. The error text then holds
    // the status line, and a click changes neither it nor the tap point.
    ASSERT_TRUE(ready(*preview));
    EXPECT_EQ(preview->error(), QStringLiteral("Nie można odczytać grafiki"));
    EXPECT_EQ(status(*preview), "Nie można odczytać grafiki");
    tap(*preview, {0.5, 0.5});
    EXPECT_FALSE(preview->tapPoint().has_value());
    EXPECT_EQ(status(*preview), "Nie można odczytać grafiki");
}

TEST_F(ScoringPreview, opensAsAnInWindowModalAndClosesByItsButton)
{
    AppShell shell;
    shell.resize(1000, 800);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    test::TaskResult<void> closed =
        TargetScoringPreview::open(shell.overlays(), targetTypeOf(TargetKind::steel), gongOf(12));
    ASSERT_EQ(shell.overlays().count(), 1);
    // The cast gives null if the top overlay holds another type, so it is asserted before use.
    auto *preview = qobject_cast<TargetScoringPreview *>(shell.overlays().topContent());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(720, 704));
    EXPECT_EQ(preview->gong().diameterInches, 12);

    // The 12-inch gong is 177 units across: a point 80 units left of its centre still scores.
    tap(*preview, {(105 - 80) / 210.0, 145 / 290.0});
    // Steel's natural box is 210 by 290, centred on (105, 145). A diameter of 177 gives a radius
    // of 88.5, so 80 units off centre is inside by 8.5. The hit is worth 0 points, so the word HIT
    // is what tells it from a miss.
    EXPECT_EQ(status(*preview), "HIT  •  0 pkt");
    saveScreenshot(renderWidget(shell), QStringLiteral("targets_scoring_preview_modal"));

    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // The task returned by open() finishes through the event loop after the click, so the overlay
    // count is read after the wait.
    EXPECT_TRUE(test::waitFor([&] { return closed.isFinished(); }, 5000));
    EXPECT_EQ(shell.overlays().count(), 0);
}
