/*
 * Drives the rotor page inside a real shell, from decoding the range picture to a running series.
 * Backdrop stands between the page and the bundled picture: it can make the first decodings fail
 * and counts them, and pages built on the same one share its assets. Once the picture is decoded
 * the page has a host, whose state holds the RotorModel and whose view paints it. The tests move
 * time themselves with frame(), then compare the model with painted pixels, paint counters or
 * saved screenshots. Waiting for the host and for settled events has to come before any
 * measurement, or leftover loading work would be measured too.
 */
#include "rotor_challenge/rotor_assets.h"
#include "rotor_challenge/rotor_challenge_screen_view.h"
#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_preview_painter.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "scene_kit/scene_loading_page.h"
#include "scene_kit/scene_preview_card.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QPushButton>

#include <atomic>
#include <memory>
#include <utility>
#include <stdexcept>

using namespace velkor;

namespace {

// The outdoor range picture from the bundle, failing its first `failures` decodings; counts every decoding.
struct Backdrop {
    // Declared before assets because members are initialised in this order and the decoder copies
    // this pointer. The copy shares one counter with the test, and being atomic it counts
    // correctly whichever thread decodes.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    RotorAssets assets;

    explicit Backdrop(int failures)
        : assets([calls = calls, failures] {
              // fetch_add gives the count before the increment: with failures = 1 the first call
              // sees 0 and throws, the second sees 1 and decodes. With failures = 0 no call
              // throws.
              if (calls->fetch_add(1) < failures)
                  throw std::runtime_error("unreadable");
              return RotorAssets::decodeBackdrop();
          })
    {
    }
};

class RotorChallengeScreenTest : public test::ReactiveHostFixture {
protected:
    // Takes a new page to half a second into a live series. The returned host belongs to the page,
    // so the reference must not be used once the page has been popped and closed.
    ReactiveTrainingScreen &openRunning(RotorChallengeScreen *page)
    {
        shell.navigator().push(page);
        // A gtest ASSERT returns without a value and so cannot stand in a function that returns a
        // reference; hence EXPECT here. The host appears first and may still be loading, so both
        // conditions are waited for.
        EXPECT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
        test::settle();
        ReactiveTrainingScreen &host = *page->host();
        frame(host, 0.1);
        startSeries(host);
        frame(host, 0.5);
        return host;
    }

    // Sends the press and release straight to the targets layer, in scene coordinates. toPoint()
    // rounds to whole pixels, so aim well inside a plate rather than at its rim.
    static void tap(ReactiveTrainingScreen &host, QPointF point)
    {
        QTest::mousePress(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        QTest::mouseRelease(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    }
};

} // namespace

// A picture that fails to load leaves the page with its text and PONÓW, which reads the picture again.
TEST_F(RotorChallengeScreenTest, aFailedPictureOffersPonowWhichLoadsItAgain)
{
    // The texts compared below are Polish, so the language is fixed for them and put back before
    // the retry, which no longer depends on it.
    const QLocale previous = AppLanguage::selected().value();
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    Backdrop backdrop(1);
    auto *page = new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets);
    shell.navigator().push(page);
    SceneLoadingPage *loading = page->loadingPage();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->titleText(), QStringLiteral("ROTOR CHALLENGE"));
    // isHidden() reports the button's own state, whereas isVisible() would also depend on its
    // parents being shown.
    ASSERT_TRUE(test::waitFor([loading] { return !loading->retryButton()->isHidden(); }, 10000));
    EXPECT_EQ(loading->errorText(), QStringLiteral("Nie udało się wczytać tła strzelnicy."));
    EXPECT_EQ(loading->retryButton()->text(), QStringLiteral("PONÓW"));
    EXPECT_EQ(page->host(), nullptr);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("rotor_challenge_load_failed"));
    AppLanguage::selected().setValue(previous);

    QTest::mouseClick(loading->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([page] { return page->host() != nullptr; }, 10000));
    EXPECT_EQ(backdrop.calls->load(), 2);
    // The cast to a reference throws std::bad_cast if the host runs another model, which fails the
    // test at this point.
    auto &model = dynamic_cast<RotorModel &>(page->host()->state().model());
    EXPECT_TRUE(model.motion()) << "the scene opens turning";
    EXPECT_EQ(page->host()->state().definition().storageKey, QStringLiteral("rotor_challenge_sessions"));

    // Another page finds the picture decoded and makes its own model.
    auto *again = new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets);
    // No wait is needed: the assets already hold the picture, so the constructor can make the host
    // at once. This page is never pushed to the navigator, so the test deletes it itself.
    ASSERT_NE(again->host(), nullptr);
    EXPECT_NE(&again->host()->state().model(), &model);
    delete again;
    EXPECT_EQ(backdrop.calls->load(), 2);
}

// The backdrop follows the host's own model: turning, its trees and birds move with the clock; static, it stands.
TEST_F(RotorChallengeScreenTest, theBackdropMovesWithTheModelOfTheHost)
{
    Backdrop backdrop(0);
    ReactiveTrainingScreen &host = openRunning(new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets));
    // repaint() paints before it returns, while update() would only queue the work and the picture
    // read next could be the previous one.
    host.view().repaint();
    const QImage first = host.view().environmentPicture();
    frame(host, 0.4);
    host.view().repaint();
    EXPECT_NE(host.view().environmentPicture(), first);

    QTest::mouseClick(host.view().controlsBar()->staticModeButton(), Qt::LeftButton);
    test::settle();
    auto &model = dynamic_cast<RotorModel &>(host.state().model());
    ASSERT_FALSE(model.motion());
    // One frame passes after the switch before the reference picture is taken, so the change to
    // static mode itself is not part of the comparison.
    frame(host, 0.2);
    host.view().repaint();
    const QImage still = host.view().environmentPicture();
    frame(host, 0.7);
    host.view().repaint();
    EXPECT_EQ(host.view().environmentPicture(), still);
}

// Static and awaiting its start the scene stands still: its layers are neither painted nor recoloured on the
// frames that only move the clock. Turning, the trees sway and the birds fly on the clock even at rest.
TEST_F(RotorChallengeScreenTest, aStaticSceneAtRestPaintsNoLayer)
{
    Backdrop backdrop(0);
    auto *page = new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets);
    shell.navigator().push(page);
    ASSERT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
    test::settle();
    ReactiveTrainingScreen &host = *page->host();
    // Returns how many paints three frames add to both layers together. Qt merges queued updates
    // into one paint, so events are settled after each frame and not once at the end.
    const auto paintsOverFrames = [&] {
        const int before = host.view().environmentPaints() + host.view().targetsLayer()->paints();
        for (int i = 0; i < 3; ++i) {
            frame(host, 0.1);
            test::settle();
        }
        return host.view().environmentPaints() + host.view().targetsLayer()->paints() - before;
    };
    // This frame stays outside the count and absorbs repaints left over from opening the page; the
    // one after the mode click does the same.
    frame(host, 0.1);
    test::settle();
    EXPECT_GT(paintsOverFrames(), 0) << "turning: the trees sway";

    QTest::mouseClick(host.view().controlsBar()->staticModeButton(), Qt::LeftButton);
    test::settle();
    ASSERT_FALSE(dynamic_cast<RotorModel &>(host.state().model()).motion());
    frame(host, 0.1);
    test::settle();
    EXPECT_EQ(paintsOverFrames(), 0) << "static, awaiting the start";

    startSeries(host);
    frame(host, 0.5);
    test::settle();
    EXPECT_GT(paintsOverFrames(), 0) << "a live run";
}

// At 1280 × 720 the rotor's lowest plate dips under the status lines as it turns; at 1920 × 1080 the lines stand
// over the rotor's feet and shadows. Either way they hide the scene only right around their glyphs.
TEST_F(RotorChallengeScreenTest, theStatusLinesHideThePlatesOnlyAroundTheirGlyphs)
{
    Backdrop backdrop(0);
    for (const auto &[size, platesReach] : {std::pair{QSize(1280, 720), true}, std::pair{QSize(1920, 1080), false}}) {
        const QString name = QStringLiteral("rotor_challenge_status_lines_%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        shell.resize(size);
        test::settle();
        ReactiveTrainingScreen &host =
            openRunning(new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets));
        ReactiveHostView &view = host.view();
        ASSERT_TRUE(view.statusPanel()->isVisible());
        // QRect::bottom() is top + height - 1, so one is added to get the lower edge. In a view
        // 720 high the panel has to end at 602.
        EXPECT_EQ(view.statusPanel()->geometry().bottom() + 1, view.height() - 118);
        // Frames until a plate's disc dips under the lines, where it does.
        auto &model = dynamic_cast<RotorModel &>(host.state().model());
        const QSizeF scene = host.state().sceneSize();
        // Tests the square around each disc against the whole panel, so it turns true no later
        // than the disc itself gets there.
        const auto underTheLines = [&] {
            const double r = model.radius(scene);
            for (int plate = 0; plate < RotorModel::plateCount; ++plate) {
                const QPointF centre = model.center(plate, scene);
                if (QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)).intersects(view.statusPanel()->geometry()))
                    return true;
            }
            return false;
        };
        // At most 100 frames of 0.05 s, or 5 s. A balanced frame starting at 0.65 rad/s with
        // damping 0.1 turns about 2.5 rad in that time, more than two of the 60° gaps between
        // plates, so a plate passes the lowest point. Where no plate should reach the lines the
        // loop is skipped.
        for (int step = 0; platesReach && step < 100 && !underTheLines(); ++step)
            frame(host, 0.05);
        EXPECT_EQ(underTheLines(), platesReach);
        const StatusLinesMarks marks = statusLinesMarks(host);
        EXPECT_GT(marks.nearGlyphs, 0) << "the lines are drawn";
        EXPECT_EQ(marks.elsewhere, 0);
        test::saveScreenshot(test::renderWidget(shell), name);
        // Closing the page leaves the shell at home for the next size, which opens a page with a
        // fresh model on the picture already decoded.
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

TEST_F(RotorChallengeScreenTest, screenshotsOfAFallingPlateAndOfTheCard)
{
    Backdrop backdrop(0);
    for (QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        shell.resize(size);
        test::settle();
        ReactiveTrainingScreen &host =
            openRunning(new RotorChallengeScreen(true, audio(), std::nullopt, seams(), &backdrop.assets));
        auto &model = dynamic_cast<RotorModel &>(host.state().model());
        const QSizeF scene = host.state().sceneSize();
        frame(host, 1.0);
        // No frame runs between asking for the centre and tapping it, so the turning plate is
        // still there.
        tap(host, model.center(0, scene));
        tap(host, model.hub(scene)); // the hub: a miss
        ASSERT_EQ(model.cleared(), 1);
        ASSERT_EQ(model.shots().size(), 2u);
        // Lets the plate fall for 0.3 s so that the screenshot catches it in the air.
        frame(host, 0.3);
        test::saveScreenshot(test::renderWidget(shell),
                             QStringLiteral("rotor_challenge_%1x%2").arg(size.width()).arg(size.height()));
        shell.navigator().popToHome();
        closeRemovedPages();
    }

    ScenePreviewCard card;
    card.resize(420, 260);
    card.setPicture(backdrop.assets.backdrop());
    card.setPreview(rotorPreview());
    // Two renderings in a row must match to the pixel: the card's preview may not depend on time
    // or on how often it is painted.
    const QImage once = test::renderWidget(card);
    EXPECT_EQ(test::renderWidget(card), once);
    test::saveScreenshot(once, QStringLiteral("rotor_challenge_card"));
}
