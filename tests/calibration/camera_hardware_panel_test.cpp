/*
 * Drives a real CameraHardwarePanel and its controller against an in-memory camera, so that
 * clicks, key presses and drags take their whole path. A widget action reaches the controller,
 * which calls a fake channel; the channel's handlers answer from a shared Camera object, and the
 * reply comes back into the editors. The tests compare both ends: the texts and enabled states on
 * screen, and the calls the channel recorded. Those that need editors connect the camera and
 * expand the panel first, then wait until the controller is idle before they look.
 */
#include "calibration/camera_hardware_panel.h"

#include "calibration/camera_hardware_controller.h"
#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "support/fake_channel.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::settle;
using test::webcam;

// Builds one entry of a getControls reply as a writable range that does not count as geometry.
// Toggles, choices and the zoom start from it and have the differing entry overwritten by
// withEntry.
ChannelMap labelledControl(const char *id, const char *label, qint64 value, qint64 min, qint64 max,
                           qint64 step = 1, const char *unit = "")
{
    return ChannelMap{{"id", id},   {"label", label}, {"kind", "range"}, {"value", value}, {"min", min},
                      {"max", max}, {"step", step},   {"writable", true}, {"geometry", false}, {"unit", unit}};
}

ChannelMap withEntry(ChannelMap map, const char *key, ChannelValue value)
{
    map.insert(QString::fromLatin1(key), std::move(value));
    return map;
}

// The order matters: zoom comes last here, yet the panel is expected to list it among the main
// properties, right after gain. The starting values lock two sliders, because exposure mode 2 is
// the automatic option and whiteBalanceAuto is 1. A test that needs the exposure time or white
// balance slider has to switch these off first.
QList<ChannelMap> fullCamera()
{
    return {withEntry(withEntry(labelledControl("exposureMode", "Ekspozycja", 2, 1, 2), "kind", "choice"), "options",
                      ChannelList{ChannelMap{{"value", 1}, {"label", "Ręczna"}},
                                  ChannelMap{{"value", 2}, {"label", "Automatyczna"}}}),
            labelledControl("exposure", "Czas ekspozycji", 156, 3, 2047, 1, "exposure100us"),
            labelledControl("gain", "Wzmocnienie", 40, 0, 100),
            labelledControl("brightness", "Jasność kamery", 6, 0, 10, 2),
            withEntry(labelledControl("whiteBalanceAuto", "Automatyczny balans bieli", 1, 0, 1), "kind", "toggle"),
            labelledControl("whiteBalance", "Balans bieli", 4600, 2800, 6500, 10, "K"),
            withEntry(labelledControl("zoom", "Zbliżenie", 100, 100, 400), "geometry", true)};
}

// The device behind the channel. Its whole state is the list of controls, and each reply is built
// from the list as it is at that moment, so a test may replace it before connecting. An empty list
// still answers ok, with a status text: having no controls is not an error.
struct Camera {
    QList<ChannelMap> controls = fullCamera();
    ChannelReply read() const
    {
        ChannelList list;
        for (const ChannelMap &map : controls)
            list.append(map);
        const QString status = list.isEmpty() ? QStringLiteral("Kamera nie udostępnia regulacji obrazu.") : QString();
        const ChannelMap reply{{"controls", list}, {"deviceId", webcam}, {"ok", true}, {"status", status}};
        return ChannelReply::success(reply);
    }
    // Stores the value as it comes, with no check against min, max or step, and changes nothing
    // for an id it does not have. Either way the reply carries the full list, as a read would, so
    // the sender sees what the camera now holds.
    ChannelReply write(const ChannelValue &arguments)
    {
        for (ChannelMap &map : controls) {
            if (map.value(u"id") == arguments[u"controlId"])
                map.insert("value", arguments[u"value"]);
        }
        return read();
    }
};

// Members are built in declaration order and destroyed in reverse. The panel refers to the
// controller and the calibration, and the controller calls the channel, so each is declared after
// what it uses and the panel goes first.
class HardwarePanel : public ::testing::Test {
protected:
    // Runs after all members exist, so the panel was built in the language selected before and
    // must follow the switch to Polish, the language of the expected texts. The handlers hold
    // their own shared pointer to the camera.
    HardwarePanel()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        channel.answer("getControls", [camera = camera](const ChannelValue &) { return camera->read(); });
        channel.answer("setControl", [camera = camera](const ChannelValue &arguments) {
            return camera->write(arguments);
        });
        controller.setOnGeometryChanged([] {});
        panel.resize(420, 900);
        panel.show();
        settle();
    }
    // The body runs before any member is destroyed, so the run is cancelled and the language
    // restored while the panel still exists. The language setting is shared, and would otherwise
    // stay as the test left it.
    ~HardwarePanel() override
    {
        calibration->run().cancel();
        AppLanguage::selected().setValue(m_language);
    }

    void connectCamera() { await(controller.connect(webcam, QStringLiteral("USB Camera HD"), false)); }
    // A fatal assertion in a helper returns from the helper only, so after a timeout the test goes
    // on with its next line.
    void waitIdle() { ASSERT_TRUE(test::waitFor([this] { return !controller.busy(); }, 10000)); settle(); }

    QStringList writes() const
    {
        QStringList sent;
        for (const MethodCall &call : channel.calls()) {
            if (call.method == u"setControl") {
                sent << *call.arguments[u"controlId"].toString() + "="
                            + QString::number(*call.arguments[u"value"].toInt());
            }
        }
        return sent;
    }

    // Gives null both for a control without an editor and for an editor without such a child, so
    // callers that dereference the result depend on the control being present.
    template <typename T>
    T *part(const char *id, const char *name) const
    {
        QWidget *editor = panel.editor(QString::fromLatin1(id));
        return editor ? editor->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    // Null counts as not shown, so EXPECT_FALSE(shown(...)) also holds for a widget that was never
    // built. Visibility is taken relative to the panel: a closed section hides its editors,
    // whatever state the window itself is in.
    bool shown(QWidget *widget) const { return widget && widget->isVisibleTo(&panel); }

    void saveScreenshot(const char *name)
    {
        settle();
        test::saveScreenshot(test::renderWidget(panel), QString::fromLatin1(name));
    }

    ChannelRegistry registry;
    test::FakeChannel channel{registry, CameraHardwareController::channelName};
    std::shared_ptr<Camera> camera = std::make_shared<Camera>();
    CameraHardwareController controller{CameraHardwareController::channelInvoke(channel.channel())};
    test::ScriptedCamera facade;
    std::unique_ptr<CameraCalibration> calibration = test::makeController(facade);
    const QLocale m_language = AppLanguage::selected().value();
    CameraHardwarePanel panel{controller, *calibration};
};

TEST_F(HardwarePanel, withoutACameraItAsksForOneAndOffersNothing)
{
    EXPECT_FALSE(panel.isExpanded());
    EXPECT_EQ(panel.header()->text(), "Ustawienia kamery");
    EXPECT_EQ(panel.subtitle()->text(), "Wybierz kamerę.");
    QTest::mouseClick(panel.header(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(panel.isExpanded());
    EXPECT_TRUE(shown(panel.refreshButton()));
    EXPECT_FALSE(panel.refreshButton()->isEnabled());
    EXPECT_TRUE(panel.editorIds().isEmpty());
    // Opening the panel causes a read once a camera is connected; without one it must not call the
    // channel at all.
    EXPECT_TRUE(channel.calls().isEmpty());
    saveScreenshot("camera_hardware_panel_no_camera");

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(panel.subtitle()->text(), "Choose a camera.");
    EXPECT_EQ(panel.header()->text(), "Camera settings");
}

TEST_F(HardwarePanel, showsTheMainPropertiesAndTheOthersInTheirOwnSection)
{
    connectCamera();
    QTest::mouseClick(panel.header(), Qt::LeftButton);
    waitIdle();
    // The first read belongs to connecting, the second to the click that opens the panel.
    EXPECT_EQ(channel.methods(), QStringList({"getControls", "getControls"})) << "opening reads again";
    EXPECT_EQ(panel.subtitle()->text(), "USB Camera HD");
    EXPECT_TRUE(panel.refreshButton()->isEnabled());
    EXPECT_EQ(panel.editorIds(), QStringList({"exposureMode", "exposure", "gain", "zoom", "brightness",
                                              "whiteBalanceAuto", "whiteBalance"}));
    EXPECT_TRUE(shown(panel.findChild<TrText *>("cameraHardwareNote")));
    EXPECT_TRUE(shown(panel.editor("gain")));
    EXPECT_FALSE(shown(panel.editor("brightness"))) << "the other section starts closed";
    EXPECT_TRUE(shown(panel.otherHeader()));
    EXPECT_EQ(panel.otherHeader()->text(), "Pozostałe regulacje");

    // Automatic exposure: the time is locked and says why; the zoom always warns about the calibration.
    EXPECT_FALSE(part<QSlider>("exposure", "slider")->isEnabled());
    EXPECT_EQ(part<TrText>("exposure", "note")->literal(), "Ręczny czas wymaga ręcznego trybu ekspozycji.");
    EXPECT_TRUE(shown(part<TrText>("exposure", "note")));
    // 156 units of 100 µs are 15.6 ms, and 1 / 0.0156 is about 64.1, shown as 1/64 s.
    EXPECT_EQ(part<QLabel>("exposure", "valueText")->text(), "Czas ekspozycji: 1/64 s");
    EXPECT_TRUE(part<QSlider>("gain", "slider")->isEnabled());
    EXPECT_FALSE(shown(part<TrText>("gain", "note")));
    EXPECT_EQ(part<TrText>("zoom", "note")->literal(), "Zmiana zbliżenia wymaga ponownej kalibracji QR.");
    EXPECT_TRUE(shown(part<TrText>("zoom", "note")));
    EXPECT_EQ(part<QComboBox>("exposureMode", "choice")->currentText(), "Automatyczna");

    QTest::mouseClick(panel.otherHeader(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(shown(panel.editor("brightness")));
    EXPECT_TRUE(part<QCheckBox>("whiteBalanceAuto", "switch")->isChecked());
    EXPECT_FALSE(part<QSlider>("whiteBalance", "slider")->isEnabled()) << "automatic white balance";
    EXPECT_EQ(part<QLabel>("whiteBalance", "valueText")->text(), "Balans bieli: 4600 K");
    saveScreenshot("camera_hardware_panel_full");
}

TEST_F(HardwarePanel, editorsWaitWhileTheControllerWorksOrACalibrationRuns)
{
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    // The next read stays unanswered until answerHeld, which keeps the controller busy during the
    // checks.
    channel.hold("getControls");
    QTest::mouseClick(panel.refreshButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(controller.busy());
    EXPECT_FALSE(panel.refreshButton()->isEnabled());
    for (const char *id : {"gain", "zoom", "brightness"})
        EXPECT_FALSE(part<QSlider>(id, "slider")->isEnabled()) << id;
    EXPECT_FALSE(part<QComboBox>("exposureMode", "choice")->isEnabled());
    EXPECT_FALSE(part<QCheckBox>("whiteBalanceAuto", "switch")->isEnabled());
    ASSERT_TRUE(channel.answerHeld(camera->read()));
    waitIdle();
    EXPECT_TRUE(panel.refreshButton()->isEnabled());
    EXPECT_TRUE(part<QSlider>("gain", "slider")->isEnabled());

    auto held = std::make_shared<test::HeldPick>();
    const auto run = test::start(calibration->run().calibrate(test::pickHeld(held), std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return calibration->run().calibrating(); }, 10000));
    settle();
    EXPECT_FALSE(panel.refreshButton()->isEnabled());
    EXPECT_FALSE(part<QSlider>("gain", "slider")->isEnabled());
    EXPECT_FALSE(part<QCheckBox>("whiteBalanceAuto", "switch")->isEnabled());
    // Cancelling comes before the pick is released, so the pick ends in a run that is already
    // cancelled. Waiting for the run to finish is what allows the editors to be expected back.
    calibration->run().cancel();
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *run; }, 10000));
    settle();
    EXPECT_TRUE(part<QSlider>("gain", "slider")->isEnabled());
}

TEST_F(HardwarePanel, draggingASliderSendsOneValueWhenTheDragEnds)
{
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    QSlider *slider = part<QSlider>("gain", "slider");
    QLabel *text = part<QLabel>("gain", "valueText");
    ASSERT_TRUE(slider && text);
    // The style computes where the handle is, but initFrom fills in only general widget state, so
    // orientation, range and position are copied by hand. Pressing on the handle's centre starts a
    // drag; a press on the groove could step the value instead.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint start = handle.center();

    const int callsBefore = channel.calls().size();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    // Steps of 25 pixels run past the right edge: the last one lies more than 15 pixels beyond the
    // width, so the value stops at the maximum, 100, and not just short of it.
    for (int x = start.x(); x <= slider->width() + 40; x += 25) {
        QTest::mouseMove(slider, QPoint(x, start.y()));
        settle();
    }
    EXPECT_EQ(text->text(), "Wzmocnienie: 100") << "the text follows the drag";
    EXPECT_EQ(channel.calls().size(), callsBefore) << "nothing is sent while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() + 40, start.y()));
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"gain=100"}));
    EXPECT_EQ(text->text(), "Wzmocnienie: 100");
    EXPECT_EQ(slider->value(), slider->maximum());
}

TEST_F(HardwarePanel, switchAndChoiceSendTheirValues)
{
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    QTest::mouseClick(panel.otherHeader(), Qt::LeftButton);
    settle();
    QCheckBox *automaticWhite = part<QCheckBox>("whiteBalanceAuto", "switch");
    // QTest clicks the widget's centre by default, which can miss the clickable part of a wide
    // check box; 8 pixels from the left edge aims at the box itself.
    QTest::mouseClick(automaticWhite, Qt::LeftButton, Qt::NoModifier, QPoint(8, automaticWhite->height() / 2));
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"whiteBalanceAuto=0"}));
    EXPECT_FALSE(part<QCheckBox>("whiteBalanceAuto", "switch")->isChecked());
    EXPECT_TRUE(part<QSlider>("whiteBalance", "slider")->isEnabled());

    QComboBox *mode = part<QComboBox>("exposureMode", "choice");
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_Up); // from "Automatyczna" to "Ręczna"
    waitIdle();
    // The value sent is the option's own, 1, and not its index in the list, which is 0 for the
    // first entry.
    EXPECT_EQ(writes(), QStringList({"whiteBalanceAuto=0", "exposureMode=1"}));
    EXPECT_TRUE(part<QSlider>("exposure", "slider")->isEnabled());
    EXPECT_FALSE(shown(part<TrText>("exposure", "note")));
}

TEST_F(HardwarePanel, cameraWithOnlyMinorPropertiesShowsThemInTheOtherSection)
{
    camera->controls = {labelledControl("brightness", "Jasność kamery", 6, 0, 10, 2),
                        labelledControl("contrast", "Kontrast", 5, 0, 10)};
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    // Both ids are listed while the section is still closed: they tell which editors were built,
    // not which are visible.
    EXPECT_EQ(panel.editorIds(), QStringList({"brightness", "contrast"}));
    EXPECT_TRUE(shown(panel.otherHeader()));
    QTest::mouseClick(panel.otherHeader(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(shown(panel.editor("contrast")));
    saveScreenshot("camera_hardware_panel_minor_only");
}

TEST_F(HardwarePanel, cameraWithoutPropertiesLeavesOnlyTheReadButton)
{
    camera->controls.clear();
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    EXPECT_EQ(panel.subtitle()->text(), "Kamera nie udostępnia regulacji obrazu.");
    EXPECT_TRUE(shown(panel.refreshButton()));
    EXPECT_TRUE(panel.editorIds().isEmpty());
    EXPECT_FALSE(shown(panel.otherHeader()));
    EXPECT_FALSE(shown(panel.findChild<TrText *>("cameraHardwareNote")));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(panel.subtitle()->text(), "The camera does not offer image controls.");
}

TEST_F(HardwarePanel, longStatusIsCutToTwoLinesAndRefusalsShowAsAWarning)
{
    // Seven characters sixty times over give 420, far more than two lines of a panel 420 pixels
    // wide can hold.
    controller.disconnect(std::nullopt, QString("Kamera ").repeated(60));
    settle();
    const QString subtitle = panel.subtitle()->text();
    EXPECT_LE(subtitle.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(subtitle.endsWith(QChar(0x2026))) << subtitle.toStdString();

    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    auto *warning = panel.findChild<QLabel *>("cameraHardwareWarning");
    EXPECT_FALSE(shown(warning));
    const ChannelMap refused{{"ok", false}, {"status", "Kamera odrzuciła zmianę ustawienia."}};
    // Takes the place of the constructor's handler, so the write is recorded but never reaches the
    // Camera, whose gain stays 40. The refusal is a successful channel reply with ok false and no
    // controls.
    channel.answer("setControl", ChannelReply::success(refused));
    // A page step of 10 takes 40 to 50 without the mouse, so a value must also be sent when no
    // drag is going on.
    part<QSlider>("gain", "slider")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    waitIdle();
    EXPECT_EQ(writes(), QStringList({"gain=50"}));
    EXPECT_TRUE(shown(warning));
    EXPECT_EQ(warning->text(), "Kamera odrzuciła zmianę ustawienia.");
    EXPECT_EQ(part<QLabel>("gain", "valueText")->text(), "Wzmocnienie: 40") << "the camera kept its value";
    saveScreenshot("camera_hardware_panel_refused");
}

TEST_F(HardwarePanel, anotherCameraReplacesTheEditors)
{
    connectCamera();
    panel.setExpanded(true);
    waitIdle();
    // QPointer turns null when its widget is deleted, so it can be checked after the scene change,
    // where a plain pointer would dangle.
    QPointer<QWidget> before = panel.editor("gain");
    await(controller.activateScene(QStringLiteral("arena")));
    settle();
    EXPECT_TRUE(before.isNull()) << "a scene change builds new editors";
    EXPECT_TRUE(panel.editor("gain"));
}

} // namespace
} // namespace velkor
