// The training centre's top bar at the usual window sizes in both languages: the status pills show their whole
// values beside the buttons or, short of room, with the buttons on a line of their own; a value longer than a pill
// can ever be is cut and whole in the tool tip.

#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include "platform/app_theme.h"
#include "records/language_scope.h"
#include "support/widget_probe.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

std::unique_ptr<TrainingCenterScreen> shownCentre(QString cameraStatus, QString displayStatus, QSize size)
{
    TrainingCenterScreen::Inputs in;
    in.cameraStatus = std::move(cameraStatus);
    in.displayStatus = std::move(displayStatus);
    in.versionText = QStringLiteral("v1.0.0");
    auto screen = std::make_unique<TrainingCenterScreen>(std::move(in), TrainingCenterScreen::Actions{});
    screen->resize(size);
    screen->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    return screen;
}

// The exact width the pill's value needs in the pill's own type (a fraction over the column is cut with an
// ellipsis), and the width its text column has.
double valueWidth(const TrainingStatusPill &pill)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(13);
    font.setBold(true);
    return QFontMetricsF(font, &pill).horizontalAdvance(pill.valueText());
}

int textColumn(const TrainingStatusPill &pill)
{
    return pill.width() - 38 - 10;
}

TEST(TrainingCenterTopBarTest, thePillsShowTheirWholeStatusAtTheUsualWindowSizes)
{
    const struct {
        QSize window;
        QLocale::Language language;
    } looks[] = {{{1280, 720}, QLocale::Polish},
                 {{1280, 720}, QLocale::English},
                 {{1920, 1080}, QLocale::Polish},
                 {{1920, 1080}, QLocale::English}};
    for (const auto &look : looks) {
        const QString name = QStringLiteral("centre_top_bar_pills_%1_%2")
                                 .arg(look.window.width())
                                 .arg(look.language == QLocale::Polish ? "pl" : "en");
        SCOPED_TRACE(name.toStdString());
        test::LanguageScope language(look.language);
        auto screen = shownCentre(QStringLiteral("brak wykrytej kamery"), QStringLiteral("Wykryte ekrany: 1"),
                                  look.window);
        TrainingCenterTopBar *bar = screen->topBar();
        ASSERT_FALSE(bar->isCompact());
        for (TrainingStatusPill *pill : {bar->cameraPill(), bar->displayPill(), bar->calibrationPill()}) {
            SCOPED_TRACE(pill->valueText().toStdString());
            EXPECT_TRUE(pill->isVisible());
            EXPECT_LE(valueWidth(*pill), textColumn(*pill));
            EXPECT_FALSE(pill->valueCut());
            EXPECT_TRUE(pill->toolTip().isEmpty());
            EXPECT_LE(pill->geometry().right(), bar->width() - 18);
        }
        // The buttons keep their whole labels inside the bar, beside the pills or on the line below them.
        for (QPushButton *button : {bar->panelButton(), bar->builderButton(), bar->calibrationButton(),
                                    bar->historyButton()}) {
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_LE(button->geometry().right(), bar->width() - 18);
            EXPECT_LE(button->geometry().bottom(), bar->height());
        }
        if (look.window.width() == 1920)
            EXPECT_EQ(bar->height(), 78) << "one line where everything fits";
        test::saveScreenshot(test::renderWidget(*screen), name);
    }
}

TEST(TrainingCenterTopBarTest, aStatusLongerThanAPillIsCutAndWholeInTheToolTip)
{
    test::LanguageScope language(QLocale::Polish);
    const QString status =
        QStringLiteral("błąd kamery: urządzenie /dev/video0 zostało odłączone w trakcie pracy");
    auto screen = shownCentre(status, QStringLiteral("Wykryte ekrany: 1"), {1920, 1080});
    TrainingStatusPill *pill = screen->topBar()->cameraPill();
    EXPECT_EQ(pill->width(), 210);
    EXPECT_GT(valueWidth(*pill), textColumn(*pill));
    EXPECT_TRUE(pill->valueCut());
    EXPECT_EQ(pill->toolTip(), status);

    // A shorter status fits again and takes the tool tip away.
    screen->topBar()->setStatuses(QStringLiteral("brak wykrytej kamery"), QStringLiteral("Wykryte ekrany: 1"), false);
    EXPECT_FALSE(pill->valueCut());
    EXPECT_TRUE(pill->toolTip().isEmpty());
}

} // namespace
} // namespace velkor
