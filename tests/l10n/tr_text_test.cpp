/*
 * Tests the text widget that is given a Polish literal and shows it in the chosen language. The
 * tests change the shared language selection and then look at both the reported text and the
 * rendered pixels, since a widget could update one without the other. Black text on a white ground
 * makes the pixels easy to judge: dark rows or columns show where letters were drawn.
 */
#include "l10n/app_language.h"
#include "l10n/literal_table.h"
#include "l10n/tr_text_view.h"
#include "language_test_support.h"
#include "qstring_print.h"
#include "support/widget_probe.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

class TrTextTest : public test::LanguageTest {};

// Rows of the image that hold any pixel darker than the (white) background.
int inkedRows(const QImage &image, int fromRow, int toRow)
{
    int rows = 0;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Mid-grey is the limit, so the faint edges of smoothed letters don't count as ink.
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                // One dark pixel is enough; going on would count the same row again.
                break;
            }
        }
    }
    return rows;
}

// The parent owns the returned widget and deletes it, so the tests never do.
TrText *whiteText(const QString &literal, QWidget *parent)
{
    auto *text = new TrText(literal, parent);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    text->setPalette(palette);
    // Without this the widget need not paint its Window colour, and `inkedRows` relies on a white
    // ground.
    text->setAutoFillBackground(true);
    return text;
}

TEST_F(TrTextTest, switchesLanguageInPlaceWhenChosen)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    TrText *close = whiteText(QStringLiteral("Zamknij"), &window);
    // Starts with a known key but is none itself, so it must stay Polish after the switch.
    TrText *notAKey = whiteText(QStringLiteral("Zamknij teraz"), &window);
    layout->addWidget(close);
    layout->addWidget(notAKey);
    window.resize(240, 80);
    window.show();
    // The pictures are taken only once the window is on screen and the layout has given the
    // widgets their sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QString closeInEnglish = LiteralTable::englishAt(LiteralTable::indexOfNumber(638));
    EXPECT_EQ(close->text(), QStringLiteral("Zamknij"));
    const QImage polish = test::renderWidget(*close);

    AppLanguage::choose(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(close->text(), closeInEnglish);
    // The Polish literal is kept beside the shown text; without it there would be no key for
    // switching back.
    EXPECT_EQ(close->literal(), QStringLiteral("Zamknij"));
    EXPECT_EQ(notAKey->text(), QStringLiteral("Zamknij teraz"));
    const QImage english = test::renderWidget(window);
    test::saveScreenshot(english, QStringLiteral("l10n_tr_text_english"));
    // The picture must change too, not just the value that `text()` reports.
    EXPECT_NE(test::renderWidget(*close), polish);

    AppLanguage::choose(QLocale(QLocale::Polish));
    EXPECT_EQ(close->text(), QStringLiteral("Zamknij"));
    // Coming back to Polish must restore the first picture pixel for pixel.
    EXPECT_EQ(test::renderWidget(*close), polish);
}

TEST_F(TrTextTest, setLiteralTranslatesTheNewLiteral)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    TrText text(QStringLiteral("Zamknij"));
    text.setLiteral(QStringLiteral("Wyższy priorytet"));
    EXPECT_EQ(text.text(), QStringLiteral("Higher priority"));
}

TEST_F(TrTextTest, maxLinesHidesLaterLinesAndEllipsisShortensTheLast)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setSpacing(4);
    TrText *limited = whiteText(QStringLiteral("WYZERUJ LICZNIK\nNOWA SERIA"), &window);
    limited->setMaxLines(1);
    // Top alignment puts the first line into the rows from 0 to `lineSpacing`, which the row
    // counts below depend on.
    limited->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TrText *full = whiteText(QStringLiteral("WYZERUJ LICZNIK\nNOWA SERIA"), &window);
    full->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TrText *elided = whiteText(QStringLiteral("Brak strzałów w bieżącej sesji i bardzo długi dopisek"), &window);
    elided->setOverflow(TextOverflow::ellipsis);
    layout->addWidget(limited);
    layout->addWidget(full);
    layout->addWidget(elided);
    window.resize(150, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::saveScreenshot(test::renderWidget(window), QStringLiteral("l10n_tr_text_lines"));

    const int lineSpacing = limited->fontMetrics().lineSpacing();
    // Two pixels of slack above one line, still well short of the two lines that the unlimited
    // text asks for.
    EXPECT_LE(limited->sizeHint().height(), lineSpacing + 2);
    EXPECT_GE(full->sizeHint().height(), 2 * lineSpacing);

    // Rendered two lines tall, the limited text still shows only its first line.
    limited->setFixedHeight(2 * lineSpacing);
    full->setFixedHeight(2 * lineSpacing);
    const QImage limitedImage = test::renderWidget(*limited);
    const QImage fullImage = test::renderWidget(*full);
    EXPECT_GT(inkedRows(limitedImage, 0, lineSpacing), 0);
    EXPECT_EQ(inkedRows(limitedImage, lineSpacing, limitedImage.height()), 0);
    // The same literal without a limit does ink the second line, which proves that the empty rows
    // above come from `setMaxLines`.
    EXPECT_GT(inkedRows(fullImage, lineSpacing, fullImage.height()), 0);

    // The elided line stays inside the widget: its last column carries no ink.
    const QImage elidedImage = test::renderWidget(*elided);
    // The last column inside the right margin: a widget 100 pixels wide with no margin gives
    // column 99.
    const int right = elidedImage.width() - 1 - elided->contentsMargins().right();
    for (int y = 0; y < elidedImage.height(); ++y)
        EXPECT_GT(qGray(elidedImage.pixel(right, y)), 128) << y;
}

} // namespace
