// The custom target editor and the picture name dialog in a real window, offscreen: zones drawn with the mouse,
// the buttons that follow the drawing state, the result of saving and of closing, and the name dialog's answers.

#include "qstring_print.h"

#include "../training/dialog_test_support.h"
#include "stages/custom_target_editor_dialog.h"
#include "stages/image_name_dialog.h"
#include "support/test_environment.h"
#include "support/test_files.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace velkor {
namespace {

// A 200 × 100 picture: the left half opaque, the right half transparent. Each test takes its own file, since masks
// are kept per file for the whole process.
QString halfOpaquePictureFile(const QString &name)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    // A QImage made from a size starts with undefined pixels, so this fill is what makes the right
    // half transparent.
    picture.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgba(150 + x / 2, 90, 60, 255));
    const QString path = test::testHome() + QStringLiteral("/pictures/") + name;
    // QImage::save does not create folders, so the folder has to exist first; mkpath also makes
    // missing parents and succeeds when the folder is already there.
    QDir().mkpath(test::testHome() + QStringLiteral("/pictures"));
    // PNG is lossless and keeps alpha, so the tests can rely on x below 0.5 being opaque and the
    // rest transparent.
    picture.save(path, "PNG");
    return path;
}

// Leaves customRules unset, so the editor opens without zones and derives the proposed name from
// "Dzik".
TargetTypeDefinition typeWithPicture(const QString &source)
{
    TargetTypeDefinition type;
    type.name = QStringLiteral("Dzik");
    type.imageSource = source;
    return type;
}

// Drives the editor the way a user would. The helpers below work on the dialog that open() stored
// last, so a test calls open() before any of them.
class CustomTargetEditorDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // A fixed window size keeps the layout the same in each test, including the free margin
        // where a click lands beside the dialog.
        shell->resize(1280, 860);
    }

    // Replaces both result and dialog, so one test can open several editors in turn. It throws
    // instead of using ASSERT macros, because those return without a value and this function
    // returns a reference. Pass false for waitForPicture when the picture will not load, since the
    // mask would not arrive and the wait would run out.
    CustomTargetEditorDialog &open(const TargetTypeDefinition &type, bool waitForPicture = true)
    {
        result = showCustomTargetEditor(host(), type);
        dialog = qobject_cast<CustomTargetEditorDialog *>(host().topContent());
        if (!dialog)
            throw std::runtime_error("no editor shown");
        if (waitForPicture && !test::waitFor([this] { return dialog->model().mask() != nullptr; }, 5000))
            throw std::runtime_error("the picture did not load");
        // Lets posted events, such as layout requests, be handled before a test reads widgets or
        // computes mouse positions.
        QCoreApplication::processEvents();
        return *dialog;
    }

    // Turns a point given in fractions of the picture into view coordinates. With a box 400 wide
    // whose left edge is at 50, x = 0.25 gives 50 + 100 = 150. The box is read at each call, so a
    // changed layout is followed.
    QPointF at(QPointF picturePoint) const
    {
        const QRectF box = dialog->pictureView()->pictureBox();
        return box.topLeft() + QPointF(picturePoint.x() * box.width(), picturePoint.y() * box.height());
    }

    // The buttons argument is the state after the event, as Qt defines it: the left button for a
    // press or a move during a drag, no button for a release.
    void mouse(QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
    {
        QWidget *view = dialog->pictureView();
        QMouseEvent event(type, position, view->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so the view has handled the event on return and the event
        // can live on the stack.
        QApplication::sendEvent(view, &event);
    }
    void press(QPointF point)
    {
        mouse(QEvent::MouseButtonPress, at(point), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at(point), Qt::NoButton);
    }
    // Goes through the midpoint so the view sees a move in progress before it reaches the end
    // point.
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, at(from), Qt::LeftButton);
        mouse(QEvent::MouseMove, at((from + to) / 2), Qt::LeftButton);
        mouse(QEvent::MouseMove, at(to), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at(to), Qt::NoButton);
    }
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand. In these tests index 0 is the rectangle, 1 the ellipse and
    // 2 the polygon.
    void chooseShape(int index)
    {
        dialog->shapeChoice()->setCurrentIndex(index);
        emit dialog->shapeChoice()->activated(index);
    }

    // Collects the rows afresh on each call, in list order, which is also the order of priority.
    QStringList rowTitles() const
    {
        QStringList titles;
        for (QWidget *row : dialog->zoneRows())
            titles.append(row->findChild<QLabel *>(QStringLiteral("zoneRowTitle"))->text());
        return titles;
    }

    // Stays unfinished while the editor is open. It then holds the saved type, or nullopt when the
    // editor was left without saving.
    test::TaskResult<std::optional<TargetTypeDefinition>> result;
    CustomTargetEditorDialog *dialog = nullptr;
};

TEST_F(CustomTargetEditorDialogTest, threeZonesDrawnWithTheMouseAreListedShownAndSaved)
{
    open(typeWithPicture(halfOpaquePictureFile("three.png")));
    EXPECT_EQ(dialog->nameField()->text(), "Dzik — własna");
    // isVisibleTo tells whether the widget would be seen if the dialog were shown, so the check is
    // about the button's own hidden state.
    EXPECT_FALSE(dialog->redrawButton()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->outsideMissSwitch()->isChecked());
    // Outside points of 0 are a counted result and not a miss, which is why the switch above is
    // off.
    EXPECT_EQ(dialog->outsidePointsField()->text(), "0");

    // A rectangle over the body.
    chooseShape(0);
    QTest::mouseClick(dialog->addZoneButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->cancelDrawingButton()->isVisibleTo(dialog));
    // Saving is blocked while a zone is being drawn and comes back below, once the drag has
    // produced the zone.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(dialog->hintLine()->text(), "Przeciągnij po obrazie, aby zaznaczyć strefę.");
    // The corners stay left of x = 0.5, so the whole rectangle lies on opaque pixels.
    drag({0.05, 0.1}, {0.45, 0.9});
    ASSERT_EQ(dialog->model().zones().size(), 1);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // An ellipse made a no-shoot zone.
    chooseShape(1);
    // Completing a zone ends drawing mode, so each further zone needs its own press of the add
    // button.
    QTest::mouseClick(dialog->addZoneButton(), Qt::LeftButton);
    drag({0.2, 0.2}, {0.35, 0.5});
    // The zone just drawn is the selected one, so the role goes to the ellipse. Role index 1 is
    // no-shoot, which replaces the default 5 points with -10.
    dialog->roleChoice()->setCurrentIndex(1);
    emit dialog->roleChoice()->activated(1);
    EXPECT_EQ(dialog->zonePointsField()->text(), "-10");

    // A polygon: the close button is disabled at two corners and closes from three.
    chooseShape(2);
    QTest::mouseClick(dialog->addZoneButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->hintLine()->text(), "Klikaj kolejne wierzchołki, potem zamknij wielokąt.");
    press({0.1, 0.55});
    press({0.4, 0.6});
    EXPECT_TRUE(dialog->closePolygonButton()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->closePolygonButton()->isEnabled());
    press({0.25, 0.95});
    EXPECT_TRUE(dialog->closePolygonButton()->isEnabled());
    QTest::mouseClick(dialog->closePolygonButton(), Qt::LeftButton);
    // Pending events are handled first, so the rows read below include the polygon just closed.
    QCoreApplication::processEvents();

    EXPECT_EQ(rowTitles(), (QStringList{"1. Strefa 1", "2. Strefa 2", "3. Strefa 3"}));
    const QList<QWidget *> rows = dialog->zoneRows();
    EXPECT_EQ(rows[0]->findChild<QToolButton *>(QStringLiteral("zoneUp"))->toolTip(), "Wyższy priorytet");
    // The first row has nothing above it and the last nothing below, so those two arrows are
    // disabled.
    EXPECT_FALSE(rows[0]->findChild<QToolButton *>(QStringLiteral("zoneUp"))->isEnabled());
    EXPECT_FALSE(rows[2]->findChild<QToolButton *>(QStringLiteral("zoneDown"))->isEnabled());
    EXPECT_EQ(rows[1]->findChild<QLabel *>(QStringLiteral("zoneRowSubtitle"))->text(), "No-shoot • -10 pkt");

    // A press on the picture tries the point: the no-shoot ellipse lies over the rectangle but after it.
    press({0.3, 0.35});
    // The ellipse is centred at (0.275, 0.35), so the point lies inside it as well as inside the
    // rectangle. The zone listed first wins, giving 5 points and not -10.
    EXPECT_EQ(dialog->previewLine()->text(), "Strefa 1: 5 pkt");
    press({0.8, 0.5});
    // x = 0.8 is pixel column 160 of 200, beyond the 100 opaque columns.
    EXPECT_EQ(dialog->previewLine()->text(), "MISS — przezroczyste otoczenie");
    screenshot(QStringLiteral("custom_target_editor_three_zones"));

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<TargetTypeDefinition> saved = resultOf(result);
    // Stops here on an empty result, since the lines below dereference the optional.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Dzik — własna");
    ASSERT_TRUE(saved->customRules);
    ASSERT_EQ(saved->customRules->zones.size(), 3);
    EXPECT_EQ(saved->customRules->zones[2].shape, CustomZoneShape::polygon);
    EXPECT_EQ(saved->customRules->zones[1].role, CustomZoneRole::noShoot);
}

TEST_F(CustomTargetEditorDialogTest, aZoneRowSelectsAndItsArrowsReorder)
{
    open(typeWithPicture(halfOpaquePictureFile("rows.png")));
    chooseShape(0);
    // Two rectangles, from x = 0.1 to 0.3 and from 0.5 to 0.7. The second lies on transparent
    // pixels, which does not prevent drawing it.
    for (const double left : {0.1, 0.5}) {
        QTest::mouseClick(dialog->addZoneButton(), Qt::LeftButton);
        drag({left, 0.1}, {left + 0.2, 0.4});
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog->zoneRows().size(), 2);
    // Drawing left the second zone selected, so this click has to change the selection for the
    // checks below to pass.
    QTest::mouseClick(dialog->zoneRows()[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->model().selectedZone(), 0);
    EXPECT_EQ(dialog->zoneNameField()->text(), "Strefa 1");

    // The row is looked up again, so no row pointer is kept across a change of the list.
    QTest::mouseClick(dialog->zoneRows()[0]->findChild<QToolButton *>(QStringLiteral("zoneDown")), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The names travel with their zones while the leading numbers follow the position.
    EXPECT_EQ(rowTitles(), (QStringList{"1. Strefa 2", "2. Strefa 1"}));
    // The selection stays with the moved zone, now at index 1, so the typing below renames "Strefa
    // 1".
    EXPECT_EQ(dialog->model().selectedZone(), 1);

    // Typing a name changes the zone and its row; the role obstacle hides the points.
    dialog->zoneNameField()->clear();
    QTest::keyClicks(dialog->zoneNameField(), QStringLiteral("Glowa"));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowTitles().value(1), "2. Glowa");
    dialog->roleChoice()->setCurrentIndex(2);
    emit dialog->roleChoice()->activated(2);
    EXPECT_FALSE(dialog->zonePointsField()->isVisibleTo(dialog));
}

TEST_F(CustomTargetEditorDialogTest, closingCancellingOrEscapeGiveNoTypeAndAClickBesideKeepsItOpen)
{
    const QString source = halfOpaquePictureFile("close.png");
    open(typeWithPicture(source));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // An empty optional is the answer for leaving without saving; the two ways out below must give
    // the same.
    EXPECT_FALSE(resultOf(result));

    open(typeWithPicture(source));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(resultOf(result));

    open(typeWithPicture(source));
    pressEscape();
    EXPECT_FALSE(resultOf(result));

    // A click beside it keeps the zones drawn so far.
    open(typeWithPicture(source));
    test::clickThroughWindow(*shell, QPoint(8, 8));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.isFinished());
    EXPECT_TRUE(host().isShowing(dialog));
    // Ends the open dialog properly, which also shows that the click beside it left the editor
    // usable.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(resultOf(result));
}

TEST_F(CustomTargetEditorDialogTest, aPictureThatCannotBeReadShowsWhyAndAllowsNoZone)
{
    const QString broken = test::testHome() + QStringLiteral("/pictures/broken.png");
    // The file exists but holds plain text, so it is the decoding that fails.
    test::writeBytes(broken, QByteArray("not a picture"));
    open(typeWithPicture(broken), false);
    // Waits for the model's error in place of the mask, which does not arrive for this picture.
    ASSERT_TRUE(test::waitFor([this] { return dialog->model().error().has_value(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->errorLine()->text(), "Nie można wczytać obrazu tarczy.");
    EXPECT_FALSE(dialog->addZoneButton()->isEnabled());
    // The save button still reacts without a picture: its message replaces the loading error, and
    // the result stays open.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->errorLine()->text(), "Wpisz nazwę (1–160 znaków) i poczekaj na wczytanie obrazu.");
    EXPECT_FALSE(result.isFinished());
}

class ImageNameDialogTest : public test::DialogTest {};

TEST_F(ImageNameDialogTest, aBlankNameKeepsTheDialogOpenAndAskForOne)
{
    struct Case {
        LibraryImageKind kind;
        QString request;
    };
    for (const Case &c : {Case{LibraryImageKind::target, QStringLiteral("Podaj nazwę celu.")},
                          Case{LibraryImageKind::background, QStringLiteral("Podaj nazwę tła.")}}) {
        // Declared inside the loop, so each kind gets its own dialog and its own answer.
        test::TaskResult<std::optional<QString>> answer =
            showImageNameDialog(host(), c.kind, QStringLiteral("Club Range"));
        auto *dialog = qobject_cast<ImageNameDialog *>(host().topContent());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->nameField()->text(), "Club Range");
        // Three spaces count as blank, so the name is judged after trimming.
        dialog->nameField()->setText(QStringLiteral("   "));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->noteLine()->text(), c.request);
        EXPECT_FALSE(answer.isFinished());

        dialog->nameField()->setText(QStringLiteral("  Dzik własny "));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        // The same dialog accepts a second try, and the answer comes back without the outer
        // spaces.
        EXPECT_EQ(resultOf(answer), QStringLiteral("Dzik własny"));
    }
}

TEST_F(ImageNameDialogTest, showsTheTextsOfItsKindAndCancelsWithNothing)
{
    test::TaskResult<std::optional<QString>> answer =
        showImageNameDialog(host(), LibraryImageKind::background, QStringLiteral("Moje tło"));
    auto *dialog = qobject_cast<ImageNameDialog *>(host().topContent());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width(), 520);
    EXPECT_EQ(dialog->noteLine()->text(), "Wybrany obraz zostanie dodany do biblioteki teł.");
    EXPECT_EQ(dialog->nameField()->placeholderText(), "np. Strzelnica klubowa");
    screenshot(QStringLiteral("image_name_dialog_background"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Cancelling yields nullopt even though the field still holds a valid name.
    EXPECT_FALSE(resultOf(answer));
}

} // namespace
} // namespace velkor
