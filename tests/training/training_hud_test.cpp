#include "training/indoor_range.h"
#include "training/indoor_range_painter.h"
#include "training/scene_briefing_panel.h"
#include "training/training_hud_view.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "scoped_app_theme.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace velkor {
namespace {

using Row = TrainingHud::Row;

// Shots 1 … count, newest first, every third a miss, 0.5 s apart.
std::vector<TrainingHudShot> shots(int count)
{
    std::vector<TrainingHudShot> list;
    for (int number = count; number >= 1; --number) {
        list.push_back({.hit = number % 3 != 0,
                        .number = number,
                        .split = number == 1 ? std::nullopt : std::optional<double>(0.5),
                        .time = 1.2 + 0.5 * (number - 1)});
    }
    return list;
}

TrainingHudValues running(int shotCount)
{
    return {.elapsed = 12.345,
            .firstShot = shotCount > 0 ? std::optional<double>(1.2) : std::nullopt,
            .lastSplit = shotCount > 1 ? std::optional<double>(0.5) : std::nullopt,
            .shotCount = shotCount,
            .result = QStringLiteral("4/6"),
            .resultLabel = QStringLiteral("Strzały / cele"),
            .accuracy = 66.6,
            .shots = shots(shotCount)};
}

class TrainingHudTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    // A full-screen window of the given size holding the display in its top right corner, as scenes place it.
    QWidget &screenOf(QSize size, TrainingHud &hud)
    {
        m_screen.resize(size);
        hud.setParent(&m_screen);
        hud.move(size.width() - 30 - hud.width(), 86);
        m_screen.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_screen));
        return m_screen;
    }

    QWidget m_screen;
};

TEST(TrainingHudTexts, resultRowAndListBoxFollowTheirRules)
{
    struct ResultCase {
        const char *name;
        QString result;
        bool english;
        QString shown;
    };
    const ResultCase results[] = {
        {"points stay Polish in Polish", QStringLiteral("12 pkt"), false, QStringLiteral("5 / 12 pkt")},
        {"points read pts in English", QStringLiteral("12 pkt"), true, QStringLiteral("5 / 12 pts")},
        {"only a trailing pkt changes", QStringLiteral("12 pkt / 30"), true, QStringLiteral("5 / 12 pkt / 30")},
        {"pkt without its space stays", QStringLiteral("12pkt"), true, QStringLiteral("5 / 12pkt")},
        {"plates stay as they are", QStringLiteral("4/6"), true, QStringLiteral("5 / 4/6")},
    };
    for (const ResultCase &row : results)
        EXPECT_EQ(trainingHudResultText(5, row.result, row.english), row.shown) << row.name;

    struct HeightCase {
        const char *name;
        int entries;
        double budget;
        int height;
    };
    const HeightCase heights[] = {
        {"100 shots on a 1080 high screen", 100, 1080 - 240, 665},
        {"few shots take only their rows", 3, 840, 69},
        {"a tiny budget still shows two rows", 10, 100, 46},
        {"a huge budget stops at 1500", 100, 5000, 1500},
        {"no shots, no box", 0, 840, 0},
    };
    for (const HeightCase &row : heights)
        EXPECT_EQ(trainingHudListHeight(row.entries, row.budget), row.height) << row.name;
    EXPECT_EQ(trainingHudHeightBudget(std::nullopt, 1080), 840);
    EXPECT_EQ(trainingHudHeightBudget(400.0, 1080), 400);
}

TEST_F(TrainingHudTest, withoutShotsShowsDashesAndNoList)
{
    TrainingHud hud(running(0));
    EXPECT_EQ(hud.rowValue(Row::firstShot), QStringLiteral("—"));
    EXPECT_EQ(hud.rowValue(Row::lastSplit), QStringLiteral("—"));
    EXPECT_EQ(hud.rowValue(Row::accuracy), QStringLiteral("—"));
    EXPECT_EQ(hud.rowValue(Row::result), QStringLiteral("0 / 4/6"));
    EXPECT_EQ(hud.rowLabel(Row::result), QStringLiteral("Strzały / cele"));
    EXPECT_EQ(hud.modeText(), QStringLiteral("TRENING"));
    EXPECT_EQ(hud.elapsedText(), QStringLiteral("12.35"));
    EXPECT_TRUE(hud.shotList()->isHidden());

    hud.setValues(running(7));
    EXPECT_EQ(hud.rowValue(Row::firstShot), QStringLiteral("1.20 s"));
    EXPECT_EQ(hud.rowValue(Row::lastSplit), QStringLiteral("0.50 s"));
    EXPECT_EQ(hud.rowValue(Row::accuracy), QStringLiteral("67%"));
    EXPECT_FALSE(hud.shotList()->isHidden());
    const int listed = hud.height();

    // Back to an empty run: the list goes and the panel shrinks to the figures.
    hud.setValues(running(0));
    EXPECT_TRUE(hud.shotList()->isHidden());
    EXPECT_LT(hud.height(), listed);
}

TEST_F(TrainingHudTest, theListNeverGrowsPastItsBudgetAndScrolls)
{
    auto *hud = new TrainingHud(running(100));
    screenOf(QSize(1920, 1080), *hud);
    EXPECT_EQ(hud->shotList()->height(), 665);
    EXPECT_EQ(hud->shotList()->verticalScrollBar()->maximum(), 100 * 23 - 665);
    EXPECT_EQ(hud->shotList()->objectName(), QStringLiteral("training-all-shots"));

    // The budget follows the window when the caller gives none …
    m_screen.resize(800, 600);
    EXPECT_EQ(hud->shotList()->height(), 600 - 240 - 175);

    // … and is the caller's when it gives one.
    TrainingHudValues values = running(100);
    values.availableHeight = 400;
    hud->setValues(values);
    EXPECT_EQ(hud->shotList()->height(), 400 - 175);
}

TEST_F(TrainingHudTest, pointsReadPtsOnlyWhileEnglishIsChosen)
{
    TrainingHudValues values = running(5);
    values.result = QStringLiteral("42 pkt");
    values.resultLabel = QStringLiteral("Strzały / punkty");
    values.demonstration = true;
    TrainingHud hud(values);
    EXPECT_EQ(hud.rowValue(Row::result), QStringLiteral("5 / 42 pkt"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(hud.rowValue(Row::result), QStringLiteral("5 / 42 pts"));
    EXPECT_EQ(hud.rowLabel(Row::result), QStringLiteral("Shots / points"));
    EXPECT_EQ(hud.rowLabel(Row::firstShot), QStringLiteral("First shot"));
    EXPECT_EQ(hud.modeText(), QStringLiteral("DEMO"));
}

TEST_F(TrainingHudTest, listRowsShowNumberTimeAndSplitInTheShotsColour)
{
    const std::vector<TrainingHudShot> list = {
        {.hit = false, .number = 2, .split = 0.557, .time = 1.756},
        {.hit = true, .number = 1, .split = std::nullopt, .time = 1.2},
    };
    const TrainingHudShotTexts newest = trainingHudShotTexts(list[0]);
    EXPECT_EQ(newest.number, QStringLiteral("#02"));
    EXPECT_EQ(newest.time, QStringLiteral("1.76 s"));
    EXPECT_EQ(newest.split, QStringLiteral("+0.56"));
    EXPECT_EQ(trainingHudShotTexts(list[1]).split, QStringLiteral("START"));
    EXPECT_EQ(trainingHudShotTexts({.number = 123}).number, QStringLiteral("#123"));

    TrainingHudValues values = running(2);
    values.shots = list;
    auto *hud = new TrainingHud(values);
    screenOf(QSize(1920, 1080), *hud);
    m_screen.setStyleSheet(QStringLiteral("background: black;"));
    const QImage picture = test::renderWidget(*hud->shotList());
    // The split column at the right: amber in the miss's row, teal in the first shot's "START".
    const auto hasColour = [&picture](int top, const QColor &colour) {
        for (int y = top; y < top + 23; ++y) {
            for (int x = picture.width() / 2; x < picture.width(); ++x) {
                if (test::colorNear(test::pixelAt(picture, QPoint(x, y)), colour, 40))
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasColour(0, QColor(0xD4, 0xA2, 0x3E)));
    EXPECT_FALSE(hasColour(0, QColor(0x73, 0xC9, 0xC3)));
    EXPECT_TRUE(hasColour(23, QColor(0x73, 0xC9, 0xC3)));
    EXPECT_FALSE(hasColour(23, QColor(0xD4, 0xA2, 0x3E)));
}

TEST_F(TrainingHudTest, newValuesEveryFrameMakeNoWidgets)
{
    auto *hud = new TrainingHud(running(30));
    screenOf(QSize(1920, 1080), *hud);
    const auto before = m_screen.findChildren<QObject *>().size();
    for (int frame = 0; frame < 600; ++frame) {
        TrainingHudValues values = running(30 + frame / 100);
        values.elapsed = frame / 60.0;
        hud->setValues(values);
        hud->repaint();
    }
    EXPECT_EQ(m_screen.findChildren<QObject *>().size(), before);
}

// A display shown frame after frame keeps what it measured (widths, cut labels) only while the texts stay: after
// each change it shows what a display made for the new values shows.
TEST_F(TrainingHudTest, aDisplayShownOnShowsWhatANewDisplayShows)
{
    TrainingHud shown(running(3));
    screenOf(QSize(1920, 1080), shown);
    struct Change {
        const char *name;
        std::function<void(TrainingHudValues &)> change;
    };
    const Change changes[] = {
        {"the run time", [](TrainingHudValues &v) { v.elapsed = 104.5; }},
        {"a wide result cuts the label", [](TrainingHudValues &v) { v.result = QStringLiteral("1234567 / 1234567 pkt"); }},
        {"a narrow one leaves it whole", [](TrainingHudValues &v) { v.result = QStringLiteral("4/6"); }},
        {"a long result label", [](TrainingHudValues &v) { v.resultLabel = QStringLiteral("Trafienia w strefy A i C"); }},
        {"the demonstration", [](TrainingHudValues &v) { v.demonstration = true; }},
        {"figures of a new shot", [](TrainingHudValues &v) { v.shotCount = 4; v.accuracy = 75; v.lastSplit = 0.25; }},
        {"compact", [](TrainingHudValues &v) { v.compact = true; }},
    };
    TrainingHudValues values = running(3);
    for (const Change &step : changes) {
        step.change(values);
        shown.setValues(values);
        TrainingHud fresh(values);
        screenOf(QSize(1920, 1080), fresh);
        EXPECT_EQ(test::renderWidget(shown), test::renderWidget(fresh)) << step.name;
    }
}

// A scene beneath the display that shows other noise on every frame.
class NoisyScene : public QWidget {
public:
    std::uint32_t seed = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage noise(size(), QImage::Format_ARGB32_Premultiplied);
        std::uint32_t next = seed;
        for (int y = 0; y < noise.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                next = next * 1664525u + 1013904223u;
                row[x] = next | 0xff000000u;
            }
        }
        QPainter(this).drawImage(0, 0, noise);
    }
};

// Frame after frame over a moving scene the display copies its lines from kept pictures, with the pixels a display
// drawing them afresh shows, in the pixel formats a window or a test paints into: through new figures, a new label
// and the compact layout, whose lines are kept anew.
TEST_F(TrainingHudTest, keptLinesShowWhatTheDisplayDrawsAfreshOverAMovingScene)
{
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        SCOPED_TRACE(int(format));
        NoisyScene scene;
        scene.resize(330, 420);
        TrainingHudValues values = running(3);
        values.shots.clear(); // the lines alone
        auto *kept = new TrainingHud(values, &scene);
        kept->move(13, 7); // the scene's pixels fall at other places of the noise's rows than the display's
        // Each change is followed by frames enough to keep the lines it changed and copy them.
        const std::function<void(TrainingHudValues &)> changes[] = {
            [](TrainingHudValues &) {},
            [](TrainingHudValues &v) { v.shotCount = 4; v.accuracy = 75; v.result = QStringLiteral("5/6"); },
            [](TrainingHudValues &v) { v.resultLabel = QStringLiteral("Trafienia w strefy A i C"); },
            [](TrainingHudValues &v) { v.compact = true; },
        };
        int frame = 0;
        int copied = 0;
        for (const auto &change : changes) {
            change(values);
            for (int still = 0; still < ShadowedText::paintsBeforeKept + 2; ++still) {
                values.elapsed += 1.0 / 60;
                kept->setValues(values);
                scene.seed = std::uint32_t(++frame * 7919);
                QImage withKept(scene.size(), format);
                scene.render(&withKept);

                kept->hide();
                auto *fresh = new TrainingHud(values, &scene);
                fresh->move(kept->pos());
                QImage withFresh(scene.size(), format);
                scene.render(&withFresh);
                delete fresh;
                kept->show();
                ASSERT_EQ(withKept, withFresh) << "frame " << frame;
            }
            EXPECT_GT(kept->keptLinePaints(), copied) << "frame " << frame;
            copied = kept->keptLinePaints();
        }
    }
}

// At the light guard's scale, in its pixel format, the display shows on every capture what a display drawing its lines
// afresh shows: lines that stay over a still scene are written again from what they left there, and a moving
// scene, new figures or the compact layout draw them anew.
TEST_F(TrainingHudTest, atTheGuardsScaleLinesOverTheSamePixelsShowWhatTheyShowedThere)
{
    constexpr double ratio = 512.0 / 1920.0;
    NoisyScene scene;
    scene.resize(330, 420);
    TrainingHudValues values = running(3);
    values.shots.clear(); // the lines alone
    auto *kept = new TrainingHud(values, &scene);
    kept->move(13, 7);
    const auto capture = [&] {
        QImage picture(QSize(int(std::ceil(330 * ratio)), int(std::ceil(420 * ratio))), QImage::Format_RGBA8888);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(ratio, ratio);
        scene.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return picture;
    };
    struct Step {
        const char *name;
        std::function<void(TrainingHudValues &)> change;
        bool sceneMoves = false;
    };
    const Step steps[] = {
        {"still", [](TrainingHudValues &) {}},
        {"the scene moves", [](TrainingHudValues &) {}, true},
        {"new figures", [](TrainingHudValues &v) { v.shotCount = 4; v.accuracy = 75; v.result = QStringLiteral("5/6"); }},
        {"a new label", [](TrainingHudValues &v) { v.resultLabel = QStringLiteral("Trafienia w strefy A i C"); }},
        {"compact", [](TrainingHudValues &v) { v.compact = true; }},
    };
    int laid = 0;
    for (const Step &step : steps) {
        step.change(values);
        for (int frame = 0; frame < 3; ++frame) {
            values.elapsed += 1.0 / 20;
            kept->setValues(values);
            if (step.sceneMoves)
                scene.seed += 7919;
            const QImage withKept = capture();

            kept->hide();
            auto *fresh = new TrainingHud(values, &scene);
            fresh->move(kept->pos());
            const QImage withFresh = capture();
            delete fresh;
            kept->show();
            ASSERT_EQ(withKept, withFresh) << step.name << ", frame " << frame;
        }
        // Over a still scene the lines but the run time's are written again on the frames after the first.
        if (step.sceneMoves)
            EXPECT_EQ(kept->laidLinePaints(), laid) << step.name;
        else
            EXPECT_GE(kept->laidLinePaints(), laid + 2 * 8) << step.name;
        laid = kept->laidLinePaints();
    }
    EXPECT_EQ(kept->keptLinePaints(), 0);
}

// The regions the display is asked to repaint.
class PaintRegions : public QObject {
public:
    explicit PaintRegions(QWidget *watched) { watched->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// A frame that moves only the run time repaints the band of its line, neither the head above it nor the rows below
// (nor the scene beneath them), that band holds every pixel the new time changes, and the window then shows what a
// repaint of all of it shows: shorter and longer times, in both layouts. Any other change still repaints all the
// figures.
TEST_F(TrainingHudTest, aNewRunTimeRepaintsOnlyItsLineAndEveryPixelItChanges)
{
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "wide");
        TrainingHudValues values = running(3);
        values.compact = compact;
        auto *hud = new TrainingHud(values);
        screenOf(QSize(1920, 1080), *hud);
        hud->show(); // the screen may be shown already
        test::settle();
        PaintRegions repaints(hud);
        for (const double elapsed : {9.99, 104.5, 1234.56, 0.0}) {
            const QImage before = test::renderWidget(*hud);
            repaints.painted = QRegion();
            values.elapsed = elapsed;
            hud->setValues(values);
            test::settle();
            const QRegion painted = repaints.painted; // rendering the display below paints it whole
            const QRect band = painted.boundingRect();
            const QImage after = test::renderWidget(*hud);
            // What the window shows after the partial repaint is what a repaint of the whole window shows.
            const auto shownNow = [this] { return m_screen.screen()->grabWindow(m_screen.winId()).toImage(); };
            const QImage repaintedPart = shownNow();
            m_screen.repaint();
            EXPECT_EQ(repaintedPart, shownNow()) << elapsed;
            EXPECT_GT(band.top(), 8) << elapsed << ": the head is not repainted";
            EXPECT_LT(band.bottom(), hud->height() / 2) << elapsed << ": the rows are not repainted";
            int changed = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    if (after.pixel(x, y) == before.pixel(x, y))
                        continue;
                    ++changed;
                    EXPECT_TRUE(painted.contains(QPoint(x, y))) << elapsed << ": (" << x << ", " << y << ")";
                }
            }
            EXPECT_GT(changed, 0) << elapsed;
        }
        repaints.painted = QRegion();
        values.accuracy = 100;
        hud->setValues(values);
        test::settle();
        EXPECT_LE(repaints.painted.boundingRect().top(), 0) << "a new figure repaints the head to the rows";
        delete hud;
    }
}

// Frames that change only the figures leave the display's size alone; the layout, the height budget and the shots
// still reshape it.
TEST_F(TrainingHudTest, onlyTheLayoutTheBudgetAndTheShotsReshapeTheDisplay)
{
    TrainingHud hud(running(3));
    const QSize listed = hud.size();
    TrainingHudValues values = running(3);
    values.elapsed = 15.5;
    values.accuracy = 100;
    hud.setValues(values);
    EXPECT_EQ(hud.elapsedText(), QStringLiteral("15.50"));
    EXPECT_EQ(hud.rowValue(Row::accuracy), QStringLiteral("100%"));
    EXPECT_EQ(hud.size(), listed);

    values.compact = true;
    hud.setValues(values);
    EXPECT_EQ(hud.width(), 192);

    values.shots = shots(4);
    hud.setValues(values);
    EXPECT_EQ(hud.shotList()->height(), 4 * trainingHudShotRowHeight);

    values.availableHeight = 200;
    hud.setValues(values);
    EXPECT_LT(hud.shotList()->height(), 4 * trainingHudShotRowHeight);
}

TEST(SceneBriefing, showsTheHeadingTheSceneTextAndTheManualStartNote)
{
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    SceneBriefing briefing(QStringLiteral("Traf <wszystkie> płytki & wróć."));
    QStringList shown;
    for (const QLabel *label : briefing.findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("INSTRUKCJA • START RĘCZNY")));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString &text) {
        return text.contains(QStringLiteral("Traf &lt;wszystkie&gt; płytki &amp; wróć."));
    })) << "the scene's text is shown as written, markup characters included";
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const QString &text) { return text.startsWith(QStringLiteral("Gdy będziesz gotowy")); }));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    QStringList english;
    for (const TrText *label : briefing.findChildren<TrText *>())
        english << label->text();
    EXPECT_TRUE(english.contains(QStringLiteral("INSTRUCTIONS • MANUAL START")));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

TEST(SceneBriefing, aLongTextScrollsInsideTheCallersBounds)
{
    test::ScopedAppTheme theme;
    QWidget stage;
    stage.resize(800, 600);
    auto *briefing = new SceneBriefing(QStringLiteral("Krótki tekst."), &stage);
    briefing->setGeometry(24, 600 - 145 - 180, 480, 180);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    EXPECT_EQ(briefing->scrollArea()->verticalScrollBar()->maximum(), 0);

    QString longText;
    for (int sentence = 1; sentence <= 30; ++sentence)
        longText += QStringLiteral("Zdanie %1 instrukcji, które zajmuje miejsce. ").arg(sentence);
    briefing->setText(longText);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_GT(briefing->scrollArea()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(briefing->geometry(), QRect(24, 600 - 145 - 180, 480, 180));
}

// A stage of the given size with the indoor backdrop, the display in its corner and the briefing at the bottom
// left, placed and sized as the host places them.
class StageMock : public QWidget {
public:
    StageMock(QSize size, TrainingHudValues values, bool briefed)
    {
        resize(size);
        values.compact = size.width() < 900;
        hud = new TrainingHud(values, this);
        hud->move(size.width() - (values.compact ? 18 : 30) - hud->width(), 86);
        if (briefed) {
            auto *briefing = new SceneBriefing(
                QStringLiteral("Zestrzel sześć stalowych płytek od lewej do prawej. Każde pudło kosztuje czas, a "
                               "trafienie w płytkę NO-SHOOT dodaje karę."),
                this);
            const int width = std::clamp(size.width() - 320, 240, 610);
            const int height = static_cast<int>(0.3 * size.height());
            briefing->setGeometry(24, size.height() - 145 - height, width, height);
        }
    }
    TrainingHud *hud;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 34, 38));
        m_backdrop.paint(painter, QSizeF(size()));
    }

private:
    IndoorRangePainter m_backdrop;
};

TEST_F(TrainingHudTest, screenshotsAtBothScreenSizes)
{
    test::ScopedAppTheme theme;
    test::await(IndoorRange::shared().load());
    struct Shot {
        const char *name;
        QSize size;
        int shots;
        bool briefed;
    };
    for (const Shot &shot : {Shot{"training_hud_1920x1080", QSize(1920, 1080), 30, false},
                             Shot{"training_hud_briefing_1920x1080", QSize(1920, 1080), 0, true},
                             Shot{"training_hud_800x600", QSize(800, 600), 12, false},
                             Shot{"training_hud_briefing_800x600", QSize(800, 600), 0, true}}) {
        StageMock stage(shot.size, running(shot.shots), shot.briefed);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
        EXPECT_LE(stage.hud->geometry().bottom(), shot.size.height()) << shot.name;
        test::saveScreenshot(test::renderWidget(stage), QString::fromLatin1(shot.name));
    }
}

} // namespace
} // namespace velkor
