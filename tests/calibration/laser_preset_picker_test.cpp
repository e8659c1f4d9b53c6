/*
 * Drives the preset picker and its name dialog as real widgets against the preset file at its
 * default path. In the first fixture a queue of prepared answers replaces the dialog; the second
 * fixture shows the dialog itself in an overlay host. A save runs from the button through the
 * asked name into the store's write chain and ends with the picker's settled signal, so tests wait
 * for that signal, or for the chain to be idle, before they read the file. The chosen language and
 * the preset file are shared state, which tests set up before making a picker.
 */
#include "calibration/laser_preset_picker.h"

#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_preset_name_dialog.h"
#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/overlay_host.h"
#include "platform/write_chain.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <atomic>
#include <memory>
#include <thread>

using namespace velkor;
using velkor::test::await;
using velkor::test::holdChain;
using velkor::test::presetNames;
using velkor::test::settle;

namespace {

using Names = std::deque<std::optional<QString>>;

// Plays the part of the name dialog: hands out the queued answers in order. An empty queue gives
// nullopt, the same answer as a cancelled dialog. The queue comes by value, so the coroutine keeps
// it alive while suspended.
QCoro::Task<std::optional<QString>> nextName(std::shared_ptr<Names> names)
{
    // Suspends before answering, so the name is never ready within the click itself and the picker
    // has to go on from a resumed coroutine.
    co_await nextTurn();
    std::optional<QString> name = names->empty() ? std::nullopt : names->front();
    if (!names->empty())
        names->pop_front();
    co_return name;
}

// Reads the texts the user sees, which are translated and so can differ from the names in the
// presets.
QStringList boxItems(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// The order matters: tests use index 1 for the outdoor preset and index 3 for the first one stored
// beside the built-ins.
const QStringList builtInNames{"Czerwony laser / indoor", "Czerwony laser / outdoor",
                               "Czerwony laser / projektor jasny"};

class LaserPresetPickerTest : public ::testing::Test {
protected:
    // The selected language outlives a test, so it is set again here whatever the test before
    // chose.
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    // A write still queued at the end of a test would otherwise reach the file during the next
    // one. The chain is shared by the store objects, so a temporary store can wait for it.
    void TearDown() override { await(LaserPresetStore().writeChain().untilIdle()); }

    // Returns a picker that has finished its first load. A preset file a test needs must therefore
    // be written before this call.
    std::unique_ptr<LaserPresetPicker> makePicker()
    {
        // The callback holds the same queue as the fixture, so names pushed after the picker is
        // made are still found.
        auto picker = std::make_unique<LaserPresetPicker>(
            runtime, [queue = askedNames] { return nextName(queue); });
        picker->resize(400, 220);
        // The presets are read by a job of the store's chain on its worker: wait for the load, not for turns.
        QSignalSpy loaded(picker.get(), &LaserPresetPicker::settled);
        // An EXPECT, as gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(loaded.wait(test::waitLimit(5000)));
        settle();
        return picker;
    }
    // Writes past the store, so a test can place content the store would not produce. The bytes
    // are on disk on return, because the QFile closes when it goes out of scope.
    static void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(LaserPresetStore::defaultFile()).path());
        QFile out(LaserPresetStore::defaultFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray fileBytes() { return readFileBytes(LaserPresetStore::defaultFile()).value_or("<missing>"); }
    // One save from click to result. A name already in use must also end in the settled signal,
    // since it is waited for whenever a name is given; only a cancelled question goes without the
    // wait.
    void saveAs(LaserPresetPicker &picker, const std::optional<QString> &name)
    {
        // Queued before the click, because the click makes the picker ask.
        askedNames->push_back(name);
        QTest::mouseClick(picker.saveButton(), Qt::LeftButton);
        // Created after the click without missing the signal: the name is answered in a later
        // turn, and turns run only inside the wait below.
        QSignalSpy done(&picker, &LaserPresetPicker::settled);
        if (name)
            ASSERT_TRUE(done.wait(test::waitLimit(5000)));
        settle();
    }

    // A member, so it outlives the pickers that tests of this fixture hold as locals.
    LaserDetectionRuntime runtime;
    std::shared_ptr<Names> askedNames = std::make_shared<Names>();
};

TEST_F(LaserPresetPickerTest, offersTheBuiltInsWithNothingSelectedAndChoosingMakesThePresetLive)
{
    auto picker = makePicker();
    EXPECT_EQ(presetNames(picker->presets()), builtInNames);
    // With no current entry, the first Down key lands on index 0 and the second on index 1.
    EXPECT_EQ(picker->presetBox()->currentIndex(), -1);
    // The picker is never shown here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the label itself is hidden.
    EXPECT_FALSE(picker->messageLabel()->isVisibleTo(picker.get()));

    QSignalSpy changes(&runtime, &LaserDetectionRuntime::settingsChanged);
    picker->presetBox()->setFocus();
    QTest::keyClick(picker->presetBox(), Qt::Key_Down); // the first entry
    QTest::keyClick(picker->presetBox(), Qt::Key_Down); // the second
    ASSERT_EQ(picker->presetBox()->currentIndex(), 1);
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::outdoor());
    EXPECT_EQ(picker->messageLabel()->text(),
              "Wczytano: Czerwony laser / outdoor. Zapisz dla sceny, jeśli chcesz zachować zmianę.");
    // Taken as a baseline rather than checked, since it covers both key presses and only what
    // follows matters.
    const int afterFirst = changes.count();

    // The same entry picked again from the list: the message is set again, the profile's listeners hear nothing.
    picker->messageLabel()->clear();
    // QComboBox emits activated also when the user picks the current entry again, unlike
    // currentIndexChanged.
    emit picker->presetBox()->activated(1);
    EXPECT_EQ(changes.count(), afterFirst);
    // The label was cleared just before, so the text can only come from the second pick.
    EXPECT_EQ(picker->messageLabel()->text(),
              "Wczytano: Czerwony laser / outdoor. Zapisz dla sceny, jeśli chcesz zachować zmianę.");
}

TEST_F(LaserPresetPickerTest, namesAreTranslatedInTheBoxButTheMessageStaysPolish)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    auto picker = makePicker();
    EXPECT_EQ(boxItems(*picker->presetBox())[1], "Red laser / outdoor");
    picker->choose(1);
    EXPECT_EQ(picker->messageLabel()->text(),
              "Wczytano: Czerwony laser / outdoor. Zapisz dla sceny, jeśli chcesz zachować zmianę.");
    // TearDown does not restore the language, so the test does it itself.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

// Each case writes its file and opens a new picker. In the first case the text and the object
// share one name, so the list grows from three to four, not five.
TEST_F(LaserPresetPickerTest, storedPresetsMergeByExactName)
{
    struct Case {
        const char *name;
        QByteArray file;
        QStringList expected;
        // Empty means that the picker has no message; a missing one is turned into an empty string
        // for the comparison.
        QString message;
    };
    const Case cases[] = {
        {"a text and an object with a new name",
         R"({"profiles": ["Mój", {"name": "Mój", "minArea": 9}]})",
         builtInNames + QStringList{"Mój"}, {}},
        {"a built-in name with other values stays in its place",
         R"({"profiles": [{"name": "Czerwony laser / outdoor", "minArea": 77}]})", builtInNames, {}},
        {"another shape is ignored quietly", R"({"presets": []})", builtInNames, {}},
        {"not JSON", R"({"profiles": )", builtInNames, "Nie udało się odczytać zapisanych zestawów."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.file);
        auto picker = makePicker();
        EXPECT_EQ(presetNames(picker->presets()), c.expected);
        EXPECT_EQ(picker->presetBox()->count(), c.expected.size());
        EXPECT_EQ(picker->message().value_or(QString()), c.message);
    }
    writeFile(R"({"profiles": [{"name": "Czerwony laser / outdoor", "minArea": 77}]})");
    auto picker = makePicker();
    // The names alone look the same whether or not the stored preset won; the value 77 shows that
    // it replaced the built-in at its index.
    EXPECT_EQ(picker->presets()[1]->minArea, 77);
}

TEST_F(LaserPresetPickerTest, savingStoresTheLiveProfileUnderANewNameAfterTheOthers)
{
    // Only minArea differs from the indoor preset, so 21 marks this profile wherever it turns up
    // later.
    const auto live = LaserDetectionSettings::indoor()->copyWith({.minArea = 21});
    runtime.setSettings(live);
    auto picker = makePicker();
    // Created after setSettings, so it counts only what saving causes.
    QSignalSpy changes(&runtime, &LaserDetectionRuntime::settingsChanged);

    saveAs(*picker, QStringLiteral("czerwony laser / INDOOR")); // differs from a built-in only in case
    EXPECT_EQ(picker->message(), "Zestaw zapisany. Zapis dla sceny wykonasz osobno na dole panelu.");
    EXPECT_EQ(presetNames(picker->presets()), builtInNames + QStringList{"czerwony laser / INDOOR"});
    EXPECT_EQ(picker->presets()[3]->minArea, 21);
    EXPECT_EQ(runtime.settings(), live); // saving a preset changes no live profile
    EXPECT_EQ(changes.count(), 0);

    const Json stored = *parseJson(fileBytes()).value;
    // Three built-ins and the new preset: the file holds the whole list, not just what the user
    // added.
    ASSERT_EQ(stored["profiles"].size(), 4u);
    EXPECT_EQ(stored["profiles"][3]["name"], "czerwony laser / INDOOR");
    EXPECT_EQ(stored["profiles"][3]["minArea"], 21);

    // An identical name is refused and nothing is written.
    const QByteArray before = fileBytes();
    saveAs(*picker, QStringLiteral("Czerwony laser / indoor"));
    EXPECT_EQ(picker->message(), "Ta nazwa już istnieje. Wpisz inną nazwę zestawu.");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(picker->presets().size(), 4u);

    // A cancelled dialog does nothing.
    saveAs(*picker, std::nullopt);
    // Still the refusal from the step before, so cancelling leaves even the message alone.
    EXPECT_EQ(picker->message(), "Ta nazwa już istnieje. Wpisz inną nazwę zestawu.");

    // A picker made afresh lists every preset once, in the same order.
    auto reopened = makePicker();
    // The file holds the built-ins too; merging by name keeps the list at four instead of three
    // plus four.
    EXPECT_EQ(presetNames(reopened->presets()), builtInNames + QStringList{"czerwony laser / INDOOR"});
}

TEST_F(LaserPresetPickerTest, controlsAreDisabledWhileAWriteRunsAndAFailedWriteAddsNothing)
{
    auto picker = makePicker();
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Occupies the shared chain until the flag is set, so the picker's own write has to queue
    // behind it.
    LaserPresetStore().writeChain().enqueue([released] { return holdChain(released); });

    askedNames->push_back(QStringLiteral("Wieczór"));
    // Clicked directly rather than through saveAs, which would wait for a signal that cannot come
    // while the chain is held.
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(picker->isBusy());
    EXPECT_FALSE(picker->saveButton()->isEnabled());
    EXPECT_FALSE(picker->presetBox()->isEnabled());
    *released = true;
    QSignalSpy done(picker.get(), &LaserPresetPicker::settled);
    ASSERT_TRUE(done.wait(test::waitLimit(5000)));
    EXPECT_TRUE(picker->saveButton()->isEnabled());
    EXPECT_TRUE(picker->presetBox()->isEnabled());

    const QByteArray before = fileBytes();
    {
        // The fault ends with this block. saveAs waits for the result inside it, so the write
        // meets the fault at the rename, before the new content takes the old file's place.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        saveAs(*picker, QStringLiteral("Noc"));
    }
    EXPECT_EQ(picker->message(), "Nie udało się zapisać zestawu.");
    // The list in memory must not run ahead of the file.
    EXPECT_FALSE(LaserPresetStore::containsName(picker->presets(), "Noc"));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(picker->isBusy());
}

TEST_F(LaserPresetPickerTest, aPickerClosedDuringItsWriteLetsTheWriteFinish)
{
    auto picker = makePicker();
    auto released = std::make_shared<std::atomic<bool>>(false);
    LaserPresetStore().writeChain().enqueue([released] { return holdChain(released); });
    askedNames->push_back(QStringLiteral("Późno"));
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    // Lets the name arrive and the write be queued; without these turns the picker would be gone
    // before it had anything to write.
    settle();
    picker.reset();
    *released = true;
    // No picker is left to emit settled, so the test waits for the chain itself.
    await(LaserPresetStore().writeChain().untilIdle());
    settle();
    // The literal is UTF-8, so the name has to be in the file as plain UTF-8, not as escapes.
    EXPECT_TRUE(fileBytes().contains("Późno"));
}

// ---- the name dialog -----------------------------------------------------------------------------------------------

class LaserPresetNameDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        window.resize(600, 400);
        host = new OverlayHost(&window);
        // Sized by hand, as no layout does it.
        host->resize(window.size());
        window.show();
    }
    // Null when the top content is missing or of another type, so tests assert on it before use.
    LaserPresetNameDialog *shownDialog() const
    {
        return qobject_cast<LaserPresetNameDialog *>(host->topContent());
    }

    QWidget window;
    OverlayHost *host = nullptr;
};

TEST_F(LaserPresetNameDialogTest, blankNamesCannotBeConfirmedAndNamesAreTrimmed)
{
    auto name = std::make_shared<std::optional<QString>>();
    // Kept apart from the name, because an empty name is a valid outcome and cannot show that the
    // question has ended.
    auto finished = std::make_shared<bool>(false);
    // The lambda takes parameters instead of captures: the coroutine frame copies parameters,
    // while captures would die with the temporary lambda at the end of this statement. The task is
    // not awaited and runs on by itself.
    [](OverlayHost *host, std::shared_ptr<std::optional<QString>> name,
       std::shared_ptr<bool> finished) -> QCoro::Task<> {
        *name = co_await LaserPresetNameDialog::ask(*host);
        *finished = true;
    }(host, name, finished);
    settle();
    LaserPresetNameDialog *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field()->maxLength(), 80);
    EXPECT_EQ(dialog->saveButton()->text(), "ZAPISZ");
    test::saveScreenshot(test::renderWidget(window), "laser_preset_name_dialog");

    // Spaces only, then both ways to confirm, the button and the Return key; neither may close the
    // dialog.
    QTest::keyClicks(dialog->field(), "   ");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(*finished);
    EXPECT_TRUE(host->isShowing(dialog));

    dialog->field()->clear();
    // The outer spaces go and the inner one stays, giving "Hala B".
    QTest::keyClicks(dialog->field(), "  Hala B  ");
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return *finished; }));
    EXPECT_EQ(*name, "Hala B");
}

TEST_F(LaserPresetNameDialogTest, cancelGivesNoName)
{
    // Starts with a value, so an empty result at the end must have been assigned by the dialog.
    auto name = std::make_shared<std::optional<QString>>(QStringLiteral("x"));
    auto finished = std::make_shared<bool>(false);
    [](OverlayHost *host, std::shared_ptr<std::optional<QString>> name,
       std::shared_ptr<bool> finished) -> QCoro::Task<> {
        *name = co_await LaserPresetNameDialog::ask(*host);
        *finished = true;
    }(host, name, finished);
    settle();
    ASSERT_NE(shownDialog(), nullptr);
    // Typed text must not come back as a name once the dialog is cancelled.
    QTest::keyClicks(shownDialog()->field(), "Cos");
    QTest::mouseClick(shownDialog()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return *finished; }));
    EXPECT_FALSE(name->has_value());
}

TEST_F(LaserPresetNameDialogTest, pickerInsideTheHostAsksThroughTheDialog)
{
    LaserDetectionRuntime runtime;
    // Made without a callback for names, so the picker has to find the host around it and ask
    // there.
    auto *picker = new LaserPresetPicker(runtime);
    host->showPanel(picker, Qt::AlignLeft | Qt::AlignTop);
    settle();
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(shownDialog(), nullptr);
    QTest::keyClicks(shownDialog()->field(), "Sala 2");
    QTest::mouseClick(shownDialog()->saveButton(), Qt::LeftButton);
    QSignalSpy done(picker, &LaserPresetPicker::settled);
    ASSERT_TRUE(done.wait(test::waitLimit(5000)));
    EXPECT_EQ(picker->presets().back()->profileName, "Sala 2");
}

} // namespace
