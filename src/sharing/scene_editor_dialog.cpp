/*
 * Shows an editable draft of a stage as a form and hands the edited stage back through a signal.
 * Each control writes straight into m_draft as it changes, except the task text, which stays in
 * its field until result() reads it. Controls that concern the whole stage are built once in the
 * constructor; those of the selected target live in a section that rebuildTargetSection replaces
 * whenever the selection or the set of controls changes. The static open() wraps the dialog in an
 * awaitable modal, where applying yields the stage and cancelling yields nothing.
 */
#include "sharing/scene_editor_dialog.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/modal_dialog.h"
#include "training/dialog_parts.h"
#include "platform/widget_wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// A continuous slider still moves in whole handle positions; this many make it look smooth.
constexpr int continuousPositions = 1000;

// One entry of a choice list: `key` is the value written to the stage, `literal` the Polish text
// that is passed through localizedLiteral for display.
struct Choice {
    const char *key;
    const char *literal;
};

// The array order is the order in the list, and the first entry is also the one displayed for an
// unknown value, so a new mode belongs after it.
const Choice reactionModes[] = {
    {"standard", "Cele pozostają po trafieniu"},
    {"hideOnHit", "Wszystkie cele widoczne, trafiony znika"},
    {"sequence", "Sekwencja — trafienie odsłania kolejny cel"},
    {"stopOnNoShoot", "Sekwencja — no-shoot kończy trening"},
};

const Choice missReactions[] = {
    {"none", "Bez dodatkowej kary"},
    {"penalty", "Dodatkowy punkt karny"},
    {"escape", "Cel ucieka"},
    {"endOnMiss", "Koniec treningu"},
};

// The array is taken by reference so that its length is deduced and the loop covers it whole. The
// key travels as item data, which lets the handlers read it back by index whatever the language of
// the visible text.
template <std::size_t N>
QComboBox *choiceBox(const Choice (&choices)[N], const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    installWheelGuard(box);
    for (const Choice &choice : choices)
        box->addItem(localizedLiteral(QString::fromUtf8(choice.literal)), QString::fromUtf8(choice.key));
    // A value from elsewhere that is none of the four shows the first entry and stays until a choice is made.
    box->setCurrentIndex(std::max(0, box->findData(current)));
    return box;
}

QLabel *heading(const QString &literal, QWidget *parent)
{
    auto *label = new TrText(literal, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QPushButton *outlinedButton(const QString &literal, QWidget *parent)
{
    auto *button = new QPushButton(localizedLiteral(literal), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- SceneEditorSlider ----------------------------------------------------------------------------------------------

SceneEditorSlider::SceneEditorSlider(const QString &label, double value, SceneEditorDraft::Range range,
                                     std::function<void(double)> onChanged, QWidget *parent)
    : QWidget(parent), m_label(label), m_range(range),
      m_positions(range.steps > 0 ? range.steps : continuousPositions), m_onChanged(std::move(onChanged)),
      m_caption(new QLabel(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    m_caption->setText(m_label + QStringLiteral(": ") + QString::number(value, 'f', 2));
    m_slider->setRange(0, m_positions);
    installWheelGuard(m_slider);
    // Set before the signal is connected, so building the slider does not call back. A stored
    // value outside the range, or between two steps, therefore stays in the draft until the user
    // moves the handle.
    m_slider->setValue(positionOf(range.clamp(value)));
    // The value passed on is computed from the handle's position, so from the first move the
    // caption and the draft get a value that lies on a step within the range.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        const double chosen = valueAt(position);
        m_caption->setText(m_label + QStringLiteral(": ") + QString::number(chosen, 'f', 2));
        if (m_onChanged)
            m_onChanged(chosen);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_caption);
    column->addWidget(m_slider);
}

QString SceneEditorSlider::caption() const
{
    return m_caption->text();
}

// Goes through the same valueChanged handler as a drag. When the nearest step is where the handle
// already stands, Qt emits nothing and there is no callback.
void SceneEditorSlider::moveTo(double value)
{
    m_slider->setValue(positionOf(m_range.clamp(value)));
}

// The range width is a double and is multiplied first, so the division by m_positions is not an
// integer one. For a range of 0.5 to 2.5 with 20 steps, position 8 gives 0.5 + 2.0 * 8 / 20 = 1.3.
double SceneEditorSlider::valueAt(int position) const
{
    return m_range.minimum + (m_range.maximum - m_range.minimum) * position / m_positions;
}

// The inverse of valueAt, rounded to the nearest step: in a range of 0.5 to 2.5 with 20 steps,
// 1.26 gives 0.38 * 20 = 7.6, so position 8. The value must be clamped beforehand, as both callers
// do, and the range must not be empty, because its width is the divisor.
int SceneEditorSlider::positionOf(double value) const
{
    return static_cast<int>(std::lround((value - m_range.minimum) / (m_range.maximum - m_range.minimum) * m_positions));
}

// ---- SceneEditorDialog --------------------------------------------------------------------------------------------------

SceneEditorDialog::SceneEditorDialog(StageConfiguration stage, QList<TargetTypeDefinition> targetTypes,
                                     QList<double> distanceOptions, int selectedIndex, QWidget *parent)
    : QFrame(parent), m_draft(std::move(stage), selectedIndex), m_targetTypes(std::move(targetTypes)),
      m_distances(std::move(distanceOptions)), m_instructions(new QPlainTextEdit), m_reaction(nullptr),
      m_miss(nullptr), m_timed(nullptr), m_cancel(dialog_parts::textButton(this)),
      m_apply(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("sceneEditorDialog"));
    dialog_parts::styleCard(*this);

    // Has no parent yet; the scroll area takes ownership of it in setWidget below.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->setSpacing(10);

    auto *name = new QLabel(m_draft.stage().name, content);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    name->setFont(nameFont);
    layout->addWidget(name);

    layout->addWidget(heading(QStringLiteral("Instrukcja zadania — lewy dolny róg"), content));
    // The field was created without a parent in the initialiser list, before `content` existed.
    m_instructions->setParent(content);
    // Cut before the handler below is connected, so an overlong text is shortened once here
    // without passing through it.
    m_instructions->setPlainText(m_draft.initialInstructions().left(maxInstructionCharacters));
    // The field grows with the font between three and six lines, plus 14 pixels: a line spacing of
    // 16 gives 62 to 110 pixels.
    const int line = m_instructions->fontMetrics().lineSpacing();
    m_instructions->setMinimumHeight(3 * line + 14);
    m_instructions->setMaximumHeight(6 * line + 14);
    connect(m_instructions, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_instructions->toPlainText();
        if (text.size() > maxInstructionCharacters) {
            // Without the blocker, setPlainText would emit textChanged again and re-enter this
            // handler. It also puts the cursor at the start, hence the move to the end afterwards.
            QSignalBlocker block(m_instructions);
            m_instructions->setPlainText(text.left(maxInstructionCharacters));
            m_instructions->moveCursor(QTextCursor::End);
        }
    });
    layout->addWidget(m_instructions);
    layout->addWidget(dialog_parts::note(
        QStringLiteral("Opisz cel, kolejność i punktację. Limit czasu aplikacja pokazuje osobno."), content, true));

    layout->addWidget(heading(QStringLiteral("Reakcja celów"), content));
    m_reaction = choiceBox(reactionModes, m_draft.draft().reactionMode, content);
    // `activated` is emitted for a choice by the user only, not for setCurrentIndex, so showing
    // the first entry for an unknown value does not overwrite that value in the draft.
    connect(m_reaction, &QComboBox::activated, this,
            [this](int index) { m_draft.setReactionMode(m_reaction->itemData(index).toString()); });
    layout->addWidget(m_reaction);
    layout->addWidget(heading(QStringLiteral("Reakcja na pudło"), content));
    m_miss = choiceBox(missReactions, m_draft.draft().missReaction, content);
    connect(m_miss, &QComboBox::activated, this,
            [this](int index) { m_draft.setMissReaction(m_miss->itemData(index).toString()); });
    layout->addWidget(m_miss);

    m_timed = new QCheckBox(localizedLiteral(QStringLiteral("Czasowe pojawianie się celów")), content);
    m_timed->setChecked(m_draft.draft().timedTargets);
    // The appearance and exposure sliders exist only while this is on, so the target section has
    // to be rebuilt. The check box itself lies outside that section and survives the rebuild.
    connect(m_timed, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.setTimedTargets(on);
        rebuildTargetSection();
    });
    layout->addWidget(m_timed);
    addSlider(layout, QStringLiteral("Limit czasu (s; 0 = bez limitu)"), m_draft.draft().parTimeSeconds,
              SceneEditorDraft::parTimeRange, [this](double value) { m_draft.setParTime(value); });

    // A layout of its own keeps the section's place between the time limit and the stretch, so
    // that a rebuild can swap the section without touching its neighbours. It must be part of the
    // content's layout before the first rebuild, since a widget added to it gets its parent that
    // way.
    m_sectionLayout = new QVBoxLayout;
    m_sectionLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_sectionLayout);
    layout->addStretch(1);
    rebuildTargetSection();

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Called once `content` has its layout, as QScrollArea requires for the widget to be sized
    // properly.
    scroll->setWidget(content);
    scroll->setFixedWidth(contentWidth);
    // open() finds the scroll area by this name to set its height; a change here must be made
    // there too.
    scroll->setObjectName(QStringLiteral("sceneEditorContent"));
    // The child selectors stop at the content widget, reached through the viewport, so the
    // controls inside keep their own backgrounds.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_apply->setText(localizedLiteral(QStringLiteral("ZASTOSUJ ZMIANY")));
    connect(m_cancel, &QPushButton::clicked, this, &SceneEditorDialog::cancelled);
    // The result is built at the moment of the press, so it includes text typed up to then.
    connect(m_apply, &QPushButton::clicked, this, [this] { emit applied(result()); });

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 20, 24, 16);
    page->setSpacing(12);
    page->addWidget(dialog_parts::title(QStringLiteral("Edycja sceny"), this));
    page->addWidget(scroll, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    page->addLayout(actions);
}

// Leaves the draft as it is, so it may be called repeatedly while editing goes on.
StageConfiguration SceneEditorDialog::result() const
{
    return m_draft.result(m_instructions->toPlainText());
}

// Compares the whole label, so "Punkt 1" alone does not find "Punkt 1 — poziomo". Visibility is
// asked relative to the dialog, which makes the lookup work before the dialog itself has been
// shown.
SceneEditorSlider *SceneEditorDialog::slider(const QString &label) const
{
    // A section just replaced waits hidden for its deletion.
    for (SceneEditorSlider *shown : findChildren<SceneEditorSlider *>())
        if (shown->label() == label && shown->isVisibleTo(this))
            return shown;
    return nullptr;
}

// Takes the parent from the layout, so `layout` must already be installed on a widget, as those of
// the content and of the section are.
void SceneEditorDialog::addSlider(QVBoxLayout *layout, const QString &label, double value,
                                  SceneEditorDraft::Range range, std::function<void(double)> onChanged)
{
    layout->addWidget(new SceneEditorSlider(label, value, range, std::move(onChanged), layout->parentWidget()));
}

// Builds the selected target's controls from the draft's present state. Any change that adds or
// removes controls, switches the target or alters what a button may do must end here. Plain value
// changes do not, since a rebuild would replace the slider the user is still dragging.
void SceneEditorDialog::rebuildTargetSection()
{
    if (m_section) {
        // The call often comes from a signal of a widget inside the old section, so deleting it
        // directly would destroy the sender while its handler runs. Hiding it keeps it off the
        // screen and out of slider() until the event loop deletes it.
        m_section->hide();
        m_section->deleteLater();
    }
    // These two are created only for a target with a path. Without the reset they would go on
    // pointing into the old section; the other section pointers are assigned anew on every pass.
    m_addWaypoint = nullptr;
    m_removeWaypoint = nullptr;
    m_section = new QWidget;
    auto *layout = new QVBoxLayout(m_section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // A copy, so the values read below, including the path reference, do not depend on the draft's
    // list.
    const StageTargetInstance target = m_draft.selectedTarget();

    layout->addWidget(heading(QStringLiteral("Edytowana tarcza"), m_section));
    m_targetChoice = new QComboBox(m_section);
    installWheelGuard(m_targetChoice);
    for (qsizetype i = 0; i < m_draft.targets().size(); ++i) {
        // A type index outside the known types leaves the name empty instead of reading past the
        // list: the third target then shows as "3. ".
        const int type = m_draft.targets()[i].targetTypeIndex;
        const QString typeName =
            type >= 0 && type < m_targetTypes.size() ? m_targetTypes[type].name : QString();
        m_targetChoice->addItem(QString::number(i + 1) + QStringLiteral(". ") + typeName);
    }
    m_targetChoice->setCurrentIndex(m_draft.selected());
    // List entries and draft targets share the same order, so the index can be passed on
    // unchanged.
    connect(m_targetChoice, &QComboBox::activated, this, [this](int index) {
        m_draft.select(index);
        rebuildTargetSection();
    });
    layout->addWidget(m_targetChoice);

    auto *buttons = new QHBoxLayout;
    m_duplicate = outlinedButton(QStringLiteral("POWIEL TARCZĘ"), m_section);
    // The state is computed once per build; it stays right because duplicating and removing both
    // rebuild the section.
    m_duplicate->setEnabled(m_draft.canDuplicate());
    connect(m_duplicate, &QPushButton::clicked, this, [this] {
        m_draft.duplicateSelected();
        rebuildTargetSection();
    });
    m_remove = outlinedButton(QStringLiteral("USUŃ TARCZĘ"), m_section);
    m_remove->setEnabled(m_draft.canRemove());
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_draft.removeSelected();
        rebuildTargetSection();
    });
    buttons->addWidget(m_duplicate);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    layout->addWidget(heading(QStringLiteral("Dystans tarczy"), m_section));
    m_distance = new QComboBox(m_section);
    installWheelGuard(m_distance);
    // Only the text is rounded, 7.5 showing as "8 m". What the draft stores is the index into
    // m_distances, not the metres.
    for (double meters : m_distances)
        m_distance->addItem(QString::number(std::lround(meters)) + QStringLiteral(" m"));
    // An index outside the list leaves the box without a selection, and the draft keeps that index
    // until the user chooses a distance.
    m_distance->setCurrentIndex(target.distanceIndex);
    connect(m_distance, &QComboBox::activated, this, [this](int index) { m_draft.setDistanceIndex(index); });
    layout->addWidget(m_distance);
    layout->addWidget(dialog_parts::note(QStringLiteral("Większy dystans zmniejsza tarczę zgodnie ze skalą stanowiska. "
                                                        "Skala poniżej pozwala dodatkowo zmienić jej rozmiar."),
                                         m_section, true));

    addSlider(layout, QStringLiteral("Pozycja pozioma"), target.position.x(), SceneEditorDraft::positionXRange,
              [this](double x) { m_draft.setPositionX(x); });
    addSlider(layout, QStringLiteral("Pozycja pionowa"), target.position.y(), SceneEditorDraft::positionYRange,
              [this](double y) { m_draft.setPositionY(y); });
    addSlider(layout, QStringLiteral("Szerokość ×"), target.widthScale, SceneEditorDraft::scaleRange,
              [this](double scale) { m_draft.setWidthScale(scale); });
    addSlider(layout, QStringLiteral("Wysokość ×"), target.heightScale, SceneEditorDraft::scaleRange,
              [this](double scale) { m_draft.setHeightScale(scale); });

    m_ownMotion = new QCheckBox(localizedLiteral(QStringLiteral("Własny ruch tej tarczy")), m_section);
    // Set before connecting: a toggle signal at this point would call setOwnMotion, which puts a
    // default path in place of the existing one, and would start another rebuild from within this
    // one.
    m_ownMotion->setChecked(target.motion.has_value());
    connect(m_ownMotion, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.setOwnMotion(on);
        rebuildTargetSection();
    });
    layout->addWidget(m_ownMotion);

    if (target.motion) {
        const SceneTargetMotion &path = *target.motion;
        layout->addWidget(dialog_parts::note(QStringLiteral("Punktem początkowym jest pozycja tarczy. Ruch liczony jest "
                                                            "od startu treningu, również w czasie ukrycia celu."),
                                             m_section, true));
        // Each slider captures its waypoint's index by value. The indexes stay right because
        // adding or removing a waypoint rebuilds the section with new sliders.
        for (int k = 0; k < path.waypoints.size(); ++k) {
            const QString point = QStringLiteral("Punkt ") + QString::number(k + 1);
            addSlider(layout, point + QStringLiteral(" — poziomo"), path.waypoints[k].x(),
                      SceneEditorDraft::positionXRange, [this, k](double x) { m_draft.setWaypointX(k, x); });
            addSlider(layout, point + QStringLiteral(" — pionowo"), path.waypoints[k].y(),
                      SceneEditorDraft::positionYRange, [this, k](double y) { m_draft.setWaypointY(k, y); });
        }
        auto *pointButtons = new QHBoxLayout;
        m_addWaypoint = outlinedButton(QStringLiteral("DODAJ PUNKT ŚCIEŻKI"), m_section);
        // Both limits depend on the number of waypoints, which changes only through handlers that
        // rebuild.
        m_addWaypoint->setEnabled(m_draft.canAddWaypoint());
        connect(m_addWaypoint, &QPushButton::clicked, this, [this] {
            m_draft.addWaypoint();
            rebuildTargetSection();
        });
        m_removeWaypoint = outlinedButton(QStringLiteral("USUŃ OSTATNI PUNKT"), m_section);
        m_removeWaypoint->setEnabled(m_draft.canRemoveWaypoint());
        connect(m_removeWaypoint, &QPushButton::clicked, this, [this] {
            m_draft.removeLastWaypoint();
            rebuildTargetSection();
        });
        pointButtons->addWidget(m_addWaypoint);
        pointButtons->addWidget(m_removeWaypoint);
        pointButtons->addStretch(1);
        layout->addLayout(pointButtons);
        addSlider(layout, QStringLiteral("Czas przejścia całej ścieżki (s)"), path.seconds,
                  SceneEditorDraft::pathSecondsRange, [this](double seconds) { m_draft.setPathSeconds(seconds); });
        addSlider(layout, QStringLiteral("Opóźnienie ruchu (s)"), path.delay, SceneEditorDraft::pathDelayRange,
                  [this](double seconds) { m_draft.setPathDelay(seconds); });
        auto *loop = new QCheckBox(localizedLiteral(QStringLiteral("Powtarzaj ruch")), m_section);
        loop->setChecked(path.loop);
        connect(loop, &QCheckBox::toggled, this, [this](bool on) { m_draft.setPathLoop(on); });
        auto *pingPong = new QCheckBox(localizedLiteral(QStringLiteral("Wracaj po ścieżce")), m_section);
        pingPong->setChecked(path.pingPong);
        connect(pingPong, &QCheckBox::toggled, this, [this](bool on) { m_draft.setPathPingPong(on); });
        layout->addWidget(loop);
        layout->addWidget(pingPong);
    }

    if (m_draft.draft().timedTargets) {
        addSlider(layout, QStringLiteral("Pojawienie od startu (s)"), target.appearAtSeconds,
                  SceneEditorDraft::appearRange, [this](double seconds) { m_draft.setAppearAt(seconds); });
        addSlider(layout, QStringLiteral("Ekspozycja (s)"), target.exposureSeconds, SceneEditorDraft::exposureRange,
                  [this](double seconds) { m_draft.setExposure(seconds); });
    }
    // Added when complete; this also gives the section its parent, and with it an owner.
    m_sectionLayout->addWidget(m_section);
}

// The stage and lists are taken by value so that the coroutine owns them while it is suspended.
// `host` is only a reference and has to outlive the wait.
QCoro::Task<std::optional<StageConfiguration>> SceneEditorDialog::open(OverlayHost &host, StageConfiguration stage,
                                                                       QList<TargetTypeDefinition> targetTypes,
                                                                       QList<double> distanceOptions, int selectedIndex)
{
    auto *dialog = new SceneEditorDialog(std::move(stage), std::move(targetTypes), std::move(distanceOptions),
                                         selectedIndex);
    // Set here because the constructor does not know the host. A host 1000 high gives 700; the
    // height is fixed at opening and does not follow later resizing.
    if (auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("sceneEditorContent")))
        scroll->setFixedHeight(static_cast<int>(host.height() * heightFraction));
    ModalDialogOptions options;
    // The argument of `applied` becomes the answer, while `cancelled` carries none and completes
    // the task with an empty optional.
    options.answerOn(&SceneEditorDialog::applied);
    options.dismissOn(&SceneEditorDialog::cancelled);
    options.keepClearOfEdges = true;
    co_return co_await askModal<StageConfiguration>(host, dialog, options);
}

} // namespace velkor

namespace velkor {

// Lets callers open the editor without naming the dialog class. It is no coroutine itself and
// simply passes on the task of open().
QCoro::Task<std::optional<StageConfiguration>> openSceneEditor(OverlayHost &host, StageConfiguration stage,
                                                               QList<TargetTypeDefinition> targetTypes,
                                                               QList<double> distanceOptions, int selectedIndex)
{
    return SceneEditorDialog::open(host, std::move(stage), std::move(targetTypes), std::move(distanceOptions),
                                   selectedIndex);
}

} // namespace velkor
