// The stage builder panel as the user meets it: a press or a choice calls its builder action, and the panel built
// again from the changed values shows the new value. A small builder stands in for the home screen here: it keeps
// the values, applies each action as the home state does for the cases tested, and builds the panel anew.

#include "stages/stage_builder_field_views.h"
#include "stages/stage_builder_panel.h"

#include "../training/dialog_test_support.h"
#include "home/home_library_fields.h"
#include "l10n/tr_text_view.h"
#include "qstring_print.h"
#include "stages/stage_builder_rules.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace velkor {
namespace {

// A test builds the panel, presses something, and the action records the call and changes the
// values; the panel shows the change only after the next build(). The members are destroyed in
// reverse order, so the panel goes before the actions it calls and the list they write to.
class StageBuilderPanelTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        const HomeLibrary library = HomeLibrary::builtIn();
        values.backgrounds = library.backgrounds;
        values.distances = library.distanceOptions;
        // The index and the metres are separate values that have to agree: entry 10 of the
        // built-in distances is the one of 15 metres.
        values.distanceIndex = 10;
        values.activeDistanceMeters = 15;
        values.targetTypes = library.targetTypes;
        values.placedTargets = {StageTargetInstance{}};
        values.gongs = library.gongs;
        values.movingObjects = library.movingObjects;
        values.motionPaths = library.motionPaths;
        values.motionSpeeds = library.motionSpeeds;
        values.motionSpeedIndex = 1;
        values.motionDelaySeconds = 1;
        values.motionRepeatCount = 4;
        values.repeatBreakSeconds = 2;
        values.parTimeSeconds = 10;
        values.hitMarkerDiameter = 30;
        values.stageFeatures = defaultStageFeatures();
        // These two flags repeat what the feature list says, so a test that changes the list must
        // bring the matching flag along.
        values.timedTargets = true;
        values.movingTargets = true;

        actions.changeShotLimit = [this](int delta) {
            calls.append(QStringLiteral("shotLimit %1").arg(delta));
            // The step goes through the builder's own range, so a press here meets the same limits
            // as the rules: from 0, shown as no limit, one step up gives 1.
            values.shotLimit = StageBuilderRanges::shotLimit.step(values.shotLimit, delta);
        };
        actions.toggleAutoRepeatScenario = [this](bool on) {
            calls.append(QStringLiteral("autoRepeat %1").arg(on));
            values.autoRepeat = on;
        };
        // The list is toggled first and the flag is then read back from it, so the two cannot
        // disagree about moving targets at the next build.
        actions.toggleStageFeature = [this](const QString &name) {
            calls.append(QStringLiteral("feature ") + name);
            values.stageFeatures = toggledFeature(values.stageFeatures, name);
            if (name == movingTargetsFeatureName())
                values.movingTargets = featureOn(values.stageFeatures, name);
        };
        actions.selectTargetTypeIndex = [this](int index) {
            calls.append(QStringLiteral("type %1").arg(index));
            values.targetTypeIndex = index;
        };
        // This action and the next one only record the call. The values stay as they were, so a
        // build() after them still shows the old choice.
        actions.selectDistanceIndex = [this](int index) { calls.append(QStringLiteral("distance %1").arg(index)); };
        actions.selectStageTarget = [this](int index) { calls.append(QStringLiteral("target %1").arg(index)); };
    }

    StageBuilderConfig &build(int screenWidth = 1284)
    {
        // The new panel is made before the assignment deletes the old one. Pointers to widgets of
        // the earlier panel dangle from here on and must be fetched again.
        panel = std::make_unique<StageBuilderConfig>(values, actions, screenWidth);
        panel->show(); // lays out every nested field, as on screen
        // Runs the posted layout requests, so that the tests which compare positions and widths
        // read settled geometry.
        QCoreApplication::processEvents();
        return *panel;
    }

    // Gives the first type of that kind, or -1 when the list has none.
    int typeOfKind(TargetKind kind) const
    {
        for (qsizetype i = 0; i < values.targetTypes.size(); ++i)
            if (values.targetTypes[i].kind == kind)
                return static_cast<int>(i);
        return -1;
    }

    StageBuilderValues values;
    StageBuilderActions actions;
    QStringList calls;
    std::unique_ptr<StageBuilderConfig> panel;
};

TEST_F(StageBuilderPanelTest, seriesStepperShowsNoLimitThenOneAndTheBreakOnlyWithAutoRepeat)
{
    build();
    StepperPreviewField *limit = panel->seriesField()->shotLimitStepper();
    EXPECT_EQ(limit->value()->text(), "bez limitu");
    EXPECT_EQ(limit->increaseButton()->toolTip(), "Zwiększ");
    EXPECT_EQ(limit->decreaseButton()->toolTip(), "Zmniejsz");
    // Without auto-repeat the stepper does not exist, so callers have to check for null before
    // they use it.
    EXPECT_EQ(panel->seriesField()->breakStepper(), nullptr);

    // The click changes only the values. The label is read from a new panel after build(), and the
    // pointer "limit" is not used again.
    QTest::mouseClick(limit->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"shotLimit 1"});
    build();
    EXPECT_EQ(panel->seriesField()->shotLimitStepper()->value()->text(), "1");

    // Auto-repeat on: the break stepper appears; tapping the row again switches it off and it is gone.
    QTest::mouseClick(panel->seriesField()->autoRepeatRow(), Qt::LeftButton);
    build();
    ASSERT_NE(panel->seriesField()->breakStepper(), nullptr);
    EXPECT_EQ(panel->seriesField()->breakStepper()->value()->text(), "2 s");
    EXPECT_TRUE(panel->seriesField()->autoRepeatRow()->ticked());
    QTest::mouseClick(panel->seriesField()->autoRepeatRow(), Qt::LeftButton);
    build();
    EXPECT_EQ(panel->seriesField()->breakStepper(), nullptr);
    // mid(1) leaves out the shot limit call from the start of the test. The bool is recorded
    // through arg(), so on and off read as 1 and 0.
    EXPECT_EQ(calls.mid(1), (QStringList{"autoRepeat 1", "autoRepeat 0"}));
}

TEST_F(StageBuilderPanelTest, steelTypeShowsTheGongFieldAndTheGongDiameterOthersTheirDimensions)
{
    const int steel = typeOfKind(TargetKind::steel);
    ASSERT_GE(steel, 0);
    build();
    QComboBox *types = panel->targetTypeField()->choice();
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sets the index and then emits the signal itself.
    types->setCurrentIndex(steel);
    emit types->activated(steel);
    EXPECT_EQ(calls, QStringList{QStringLiteral("type %1").arg(steel)});
    build();
    TargetTypeSelectField *field = panel->targetTypeField();
    ASSERT_NE(field->gongField(), nullptr);
    // For steel the dimensions come from the chosen gong and not from the type: 8 inches times
    // 2.54 is 20.32, shown as 20.3 cm.
    EXPECT_EQ(field->details()->dimensionsRow()->valueText(), "8\" / 20.3 cm");
    EXPECT_EQ(field->gongField()->choice()->itemText(0), "Gong 8\" / 20.3 cm");
    EXPECT_EQ(field->gongField()->soundRow()->valueText(), "metaliczny ping");
    // The gong field stands below the details card.
    EXPECT_GT(field->gongField()->y(), field->details()->geometry().bottom());

    values.gongIndex = 7; // clamped to the last gong
    build();
    EXPECT_EQ(panel->targetTypeField()->details()->dimensionsRow()->valueText(), "12\" / 30.5 cm");

    // Back on the first type the gong index is still 7, but it no longer counts: the card shows
    // the type's own dimensions and one row for each of its hitboxes.
    values.targetTypeIndex = 0;
    build();
    EXPECT_EQ(panel->targetTypeField()->gongField(), nullptr);
    EXPECT_EQ(panel->targetTypeField()->details()->dimensionsRow()->valueText(), values.targetTypes[0].dimensions);
    EXPECT_EQ(panel->targetTypeField()->details()->hitboxRows().size(), values.targetTypes[0].hitboxes.size());
}

TEST_F(StageBuilderPanelTest, distancesAndPlacedTargetsAreListedInTheActiveLanguage)
{
    StageTargetInstance second;
    second.targetTypeIndex = 1;
    second.distanceIndex = 10;
    // Indexes start at 0 and the captions at 1, so the selected target, index 1, is listed as "Cel
    // 2". Its text joins the name of type 1 with the metres of distance entry 10.
    values.placedTargets = {StageTargetInstance{}, second};
    values.selectedTargetIndex = 1;
    build();
    EXPECT_EQ(panel->distanceChoice()->itemText(10), "15 metrów");
    EXPECT_EQ(panel->distanceChoice()->currentIndex(), 10);
    EXPECT_EQ(panel->distanceCaption(), "Dystans aktywnej tarczy: 15 m");
    EXPECT_EQ(panel->placedTargetChoice()->count(), 2);
    EXPECT_EQ(panel->placedTargetChoice()->currentIndex(), 1);
    EXPECT_EQ(panel->placedTargetChoice()->itemText(1),
              QStringLiteral("Cel 2: ") + values.targetTypes[1].name + QStringLiteral(" / 15 m"));

    // Emitting the signal leaves the current index of each list alone. The check is that the index
    // given with the signal reaches the matching action.
    emit panel->placedTargetChoice()->activated(0);
    emit panel->distanceChoice()->activated(3);
    EXPECT_EQ(calls, (QStringList{"target 0", "distance 3"}));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    build();
    EXPECT_EQ(panel->distanceChoice()->itemText(10), "15 meters");

    // No placed target: the default target stands alone in the list, its exposure in the stepper.
    values.placedTargets.clear();
    // Index 4 points past the now empty list. The panel has to fall back to a default target,
    // whose exposure of 30 s the stepper then shows.
    values.selectedTargetIndex = 4;
    // The texts expected below are Polish, so the language goes back before the panel is built.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    build();
    EXPECT_EQ(panel->placedTargetChoice()->count(), 1);
    EXPECT_TRUE(panel->placedTargetChoice()->itemText(0).startsWith("Cel 1: "));
    EXPECT_EQ(panel->exposureStepper()->value()->text(), "30 s");
}

TEST_F(StageBuilderPanelTest, checklistHidesTheFiveFeaturesSetElsewhereAndTogglesByTap)
{
    build();
    QStringList shown;
    for (TickRow *row : panel->featureChecklist()->rows())
        shown.append(row->caption());
    // The order of the rows is part of the check, since the click below finds "Cele ruchome" by
    // its place, index 2.
    EXPECT_EQ(shown, (QStringList{"Koniec czasu beep", "Pokazuj przestrzeliny", "Cele ruchome", "No-shoot / kary"}));
    EXPECT_EQ(panel->featureChecklist()->summary()->text(), "Cele czasowe: tak / ruch: tak");

    QTest::mouseClick(panel->featureChecklist()->rows()[2], Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"feature Cele ruchome"});
    build();
    EXPECT_FALSE(panel->featureChecklist()->rows()[2]->ticked());
    // Only the end of the summary is compared, because the toggle changed the moving flag and left
    // the timed one as it was.
    EXPECT_TRUE(panel->featureChecklist()->summary()->text().endsWith("ruch: nie"));
}

TEST_F(StageBuilderPanelTest, importedNamesAreShownAsTypedInBothLanguages)
{
    // The user named an own picture exactly as a built-in literal; it must not be translated.
    TargetTypeDefinition own;
    own.name = QStringLiteral("Zamknij");
    StageBackground ownBackground;
    ownBackground.name = QStringLiteral("Zamknij");
    values.targetTypes.append(own);
    values.backgrounds.append(ownBackground);
    // The type was appended, so the last index selects it.
    values.targetTypeIndex = static_cast<int>(values.targetTypes.size()) - 1;
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    build();
    EXPECT_EQ(panel->targetTypeField()->choice()->currentText(), "Zamknij");
    // findChild returns the first match it meets, so this line relies on the background field
    // being the first SelectPreviewField in the panel. The imported background is the last item of
    // its list.
    EXPECT_EQ(panel->findChild<SelectPreviewField *>()->choice()->itemText(values.backgrounds.size() - 1), "Zamknij");
}

TEST_F(StageBuilderPanelTest, panelIsTheScreenLess144WithinItsLimitsAndWrapsItsColumns)
{
    // 400 less 144 is 256 and is raised to 320; 1000 gives 856 as it is; 2000 gives 1856 and is
    // cut to 1140.
    EXPECT_EQ(StageBuilderConfig::panelWidth(400), 320);
    EXPECT_EQ(StageBuilderConfig::panelWidth(1000), 856);
    EXPECT_EQ(StageBuilderConfig::panelWidth(2000), 1140);
    EXPECT_EQ(build(400).width(), 320);
    EXPECT_EQ(build(2000).width(), 1140);
    // Wide: the three columns side by side; narrow: one under the other.
    EXPECT_EQ(panel->featureChecklist()->parentWidget()->y(), panel->seriesField()->parentWidget()->y());
    // The comparison above reads the panel built at 2000, so the narrow one may be built only
    // after it. The parents are compared because they are the columns; the fields sit inside them.
    build(400);
    EXPECT_GT(panel->featureChecklist()->parentWidget()->y(), panel->seriesField()->parentWidget()->y());
}

// A type's facts sit in a label column 72 wide with the value beside it, on one line each: a text wider than its
// room is cut with an ellipsis (the IPSC scoring rule at 1280, "Dimensions" in English), one that fits shows whole.
TEST_F(StageBuilderPanelTest, everyTypesFactsAreCutToTheirColumnsAtTwelveEighty)
{
    // The selected language is shared state that outlives this fixture's panel, so it is kept here
    // and put back at the end.
    const QLocale before = AppLanguage::selected().value();
    // Counts the facts that were shortened, over both languages and every type.
    int cut = 0;
    for (const QLocale::Language language : {QLocale::Polish, QLocale::English}) {
        AppLanguage::selected().setValue(QLocale(language));
        for (int type = 0; type < values.targetTypes.size(); ++type) {
            values.targetTypeIndex = type;
            build(1280);
            // The card belongs to the panel of this round and is gone once the next build()
            // replaces it.
            const TargetTypeDetailsCard &card = *panel->targetTypeField()->details();
            for (const TargetMetaRow *row : {card.dimensionsRow(), card.scoringRow()}) {
                SCOPED_TRACE(row->valueText().toStdString());
                const QLabel &label = *row->label();
                EXPECT_EQ(label.width(), 72);
                // The expected text is elided with the label's own font metrics, so the check
                // holds whichever font the machine provides.
                EXPECT_EQ(label.text(), label.fontMetrics().elidedText(row->labelText(), Qt::ElideRight, 72));
                const QLabel &value = *row->valueLabel();
                EXPECT_FALSE(value.wordWrap());
                // A value passes either unchanged or ending in an ellipsis; a text cut off without
                // the sign fails.
                const bool whole = value.text() == row->valueText();
                EXPECT_TRUE(whole || value.text().endsWith(QChar(0x2026))) << value.text().toStdString();
                // A value may take up to 40 pixels even where its label is narrower than that.
                EXPECT_LE(value.fontMetrics().horizontalAdvance(value.text()), std::max(40, value.width()));
                // The column of 72 is followed by a gap of 6, so a label at x 0 has its value at
                // 78.
                EXPECT_EQ(value.x(), label.x() + 72 + 6) << "the value starts beside the column";
                cut += whole ? 0 : 1;
            }
            QStringList headings;
            for (const QLabel *label : card.findChildren<QLabel *>())
                headings.append(label->text());
            EXPECT_TRUE(headings.contains(language == QLocale::English ? QStringLiteral("HITBOXES")
                                                                       : QStringLiteral("HITBOXY")));
            if (language == QLocale::English && type == 0) {
                // The IPSC target's D-zone scores one point.
                ASSERT_EQ(card.hitboxRows().size(), 3);
                EXPECT_EQ(card.hitboxRows().at(2)->texts().value(2), QStringLiteral("1 pt"));
                test::saveScreenshot(test::renderWidget(*panel), QStringLiteral("stages_builder_facts_1280_en"));
            }
        }
    }
    // Without this check the test would also pass if no text were ever too wide, and the
    // shortening would go untested.
    EXPECT_GT(cut, 0) << "some fact is wider than its room at 1280";
    AppLanguage::selected().setValue(before);
}

TEST_F(StageBuilderPanelTest, screenshotOfTheWidePanel)
{
    values.targetTypeIndex = typeOfKind(TargetKind::steel);
    values.autoRepeat = true;
    values.shotLimit = 10;
    // SetUp leaves these actions unset. They get an empty function here, as the test only draws
    // the panel and presses nothing.
    actions.addStageTarget = actions.importTargetFromPath = actions.importBackgroundFromPath =
        actions.saveCurrentStageConfiguration = actions.openTimerSettings = [] {};
    auto *frame = new QWidget(shell.get());
    frame->setStyleSheet(QStringLiteral("background: #11161c;"));
    // setParent hides a visible widget, so the panel comes back on screen only with frame->show()
    // below.
    build(1284).setParent(frame);
    panel->move(12, 12);
    // The panel stands 12 from the top left corner, and the 24 added to each side leaves the same
    // margin on the right and at the bottom.
    frame->resize(panel->width() + 24, panel->sizeHint().height() + 24);
    panel->resize(panel->width(), panel->sizeHint().height());
    frame->show();
    // Handling one layout request can post others for nested widgets, so the events are run
    // several times before the picture is taken.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    test::saveScreenshot(test::renderWidget(*frame), QStringLiteral("stages_builder_panel"));
    // Without the release both the frame and the fixture's pointer would delete the panel.
    panel.release(); // owned by the frame now
    delete frame;
}

} // namespace
} // namespace velkor
