/*
 * Shows the camera's properties in a collapsible panel, with one editor per property sorted into a
 * main and an other section. refresh compares the controller's controls with the existing editors,
 * then reuses, creates, removes and reorders them; it runs on changes of the controller, the
 * calibration run and the language. A user's change goes from the editor's callback to the
 * controller's setValue, and the resulting changed signal brings the camera's answer back through
 * refresh. Editors therefore show the reported value rather than the requested one, except for the
 * text during a drag.
 */
#include "calibration/camera_hardware_panel.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/camera_system_texts.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/widget_wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace velkor {

namespace {

const QString title = QStringLiteral("Ustawienia kamery");
const QString refreshLabel = QStringLiteral("ODCZYTAJ");
const QString savedNote = QStringLiteral("Parametry obrazu zapisują się dla tej sceny i kamery.");
const QString otherTitle = QStringLiteral("Pozostałe regulacje");
const QString manualExposureNote = QStringLiteral("Ręczny czas wymaga ręcznego trybu ekspozycji.");
const QString zoomNote = QStringLiteral("Zmiana zbliżenia wymaga ponownej kalibracji QR.");

// Decides the section an editor goes to; the remaining ids land in the other section, which starts
// closed.
bool isMainProperty(const QString &id)
{
    return id == u"exposureMode" || id == u"exposure" || id == u"gain" || id == u"zoom";
}

// At most `lines` lines of `text` within `width`, the last one cut with an ellipsis.
QString elideToLines(const QString &text, const QFont &font, int width, int lines)
{
    // Before the first layout pass there may be no width to wrap to, so the text is returned whole
    // and a later resize cuts it.
    if (width <= 0 || text.isEmpty())
        return text;
    QTextLayout layout(text, font);
    QStringList shown;
    layout.beginLayout();
    for (int index = 0; index < lines; ++index) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (index == lines - 1) {
            // The last line takes all the remaining text, not just what fits, so that elidedText
            // sees the overflow and adds the ellipsis. With two lines, the first wraps normally
            // and the second holds the cut rest.
            shown << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space left at the wrap point.
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

QToolButton *sectionHeader(const QString &objectName, QWidget *parent)
{
    auto *header = new QToolButton(parent);
    header->setObjectName(objectName);
    // The checked state is the open state of the section; no separate flag is kept for it.
    header->setCheckable(true);
    header->setArrowType(Qt::RightArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setAutoRaise(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setCursor(Qt::PointingHandCursor);
    return header;
}

} // namespace

namespace hardware_panel_detail {

// The editor of one property: a switch, a drop-down list or a slider with its value text.
class HardwareEditor : public QWidget {
public:
    using OnChanged = std::function<void(std::int64_t)>;

    // Creates an empty layout only. The widgets appear with the first setControl, so until then
    // the accessors below return null and refresh must not be called.
    HardwareEditor(OnChanged onChanged, QWidget *parent)
        : QWidget(parent)
        , m_onChanged(std::move(onChanged))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(4);
    }

    const CameraHardwareControl &control() const { return m_control; }
    bool enabled() const { return m_enabled; }
    const std::optional<std::int64_t> &dragValue() const { return m_dragValue; }

    void setControl(const CameraHardwareControl &control, bool enabled)
    {
        // The child widgets depend on the kind alone, so an ordinary update keeps them along with
        // focus and a drag in progress. m_built forces the first build even if the kind is empty
        // like the default.
        if (control.kind != m_control.kind || !m_built)
            build(control.kind);
        m_control = control;
        m_enabled = enabled;
        // A held slider keeps its drag value through updates from the controller; once it is let
        // go, a leftover value would hide the camera's own.
        if (m_slider && m_dragValue && !m_slider->isSliderDown())
            m_dragValue.reset();
        refresh();
    }

    void refresh()
    {
        const QString label = localizedLiteral(m_control.label);
        if (m_toggle) {
            const QSignalBlocker block(m_toggle);
            m_toggle->setText(label);
            m_toggle->setChecked(m_control.value == 1);
            m_toggle->setEnabled(m_enabled);
        } else if (m_choice) {
            m_text->setText(label);
            const QSignalBlocker block(m_choice);
            m_choice->clear();
            for (const auto &[value, optionLabel] : m_control.options) {
                // Items must stay in the order of options, since the activated handler uses the
                // item index to find the value.
                m_choice->addItem(localizedLiteral(optionLabel), QVariant::fromValue<qint64>(value));
                if (value == m_control.value)
                    m_choice->setCurrentIndex(m_choice->count() - 1);
            }
            m_choice->setEnabled(m_enabled);
        } else {
            // During a drag the text follows the handle, otherwise it shows the camera's value.
            const std::int64_t shown = m_dragValue.value_or(m_control.value);
            m_text->setText(label + QStringLiteral(": ") + m_control.display(shown));
            const int positions = sliderPositions();
            // Without the blocker, setRange and setValue would emit valueChanged, and its handler
            // would send the program's own update to the camera as if the user had made it.
            const QSignalBlocker block(m_slider);
            m_slider->setRange(0, positions);
            // A tenth of the range, but at least one position: 255 positions give 25, while 5 give
            // 0 and are raised to 1.
            m_slider->setPageStep(std::max(1, positions / 10));
            // While the user holds the handle its position is left alone, so an update arriving in
            // the middle does not pull it away.
            if (!m_slider->isSliderDown())
                m_slider->setValue(positionOf(m_control.value));
            m_slider->setEnabled(m_enabled);
            if (m_control.geometry)
                m_note->setLiteral(zoomNote);
            else if (m_control.id == u"exposure" && !m_enabled)
                m_note->setLiteral(manualExposureNote);
            // Hidden in the other cases, so a text left over from an earlier state is not seen.
            m_note->setVisible(m_control.geometry || (m_control.id == u"exposure" && !m_enabled));
        }
    }

    QSlider *slider() const { return m_slider; }
    QComboBox *choice() const { return m_choice; }
    QCheckBox *toggle() const { return m_toggle; }
    QLabel *text() const { return m_text; }
    TrText *note() const { return m_note; }

private:
    void build(const QString &kind)
    {
        // Children are deleted at once, so build must not run inside a signal of one of them. The
        // refresh that a write triggers immediately still carries the same kind and does not get
        // here. The layout is not a widget, so it survives and is filled again below.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete child;
        // refresh picks its branch by which of these pointers is set, so the ones of the previous
        // kind have to be cleared.
        m_slider = nullptr;
        m_choice = nullptr;
        m_toggle = nullptr;
        m_text = nullptr;
        m_note = nullptr;
        m_dragValue.reset();
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        if (kind == u"toggle") {
            m_toggle = new QCheckBox(this);
            m_toggle->setObjectName(QStringLiteral("switch"));
            layout->addWidget(m_toggle);
            QObject::connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) {
                // With the camera at 0, a click sends 1 and the box then returns to 0 until the
                // reply reports 1. clicked comes from the user's action and not from setChecked,
                // so refresh does not trigger this again.
                if (m_enabled)
                    m_onChanged(on ? 1 : 0);
                refresh(); // the camera's answer decides what it shows
            });
        } else if (kind == u"choice") {
            auto *row = new QWidget(this);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            m_text = new QLabel(row);
            m_choice = new QComboBox(row);
            installWheelGuard(m_choice);
            m_choice->setObjectName(QStringLiteral("choice"));
            rowLayout->addWidget(m_text, 1);
            rowLayout->addWidget(m_choice);
            layout->addWidget(row);
            QObject::connect(m_choice, &QComboBox::activated, this, [this](int index) {
                if (m_enabled && index >= 0 && index < m_control.options.size())
                    m_onChanged(m_control.options[index].first);
                refresh();
            });
        } else {
            // Every kind other than toggle and choice gets a slider.
            m_text = new QLabel(this);
            m_text->setObjectName(QStringLiteral("valueText"));
            m_slider = new QSlider(Qt::Horizontal, this);
            installWheelGuard(m_slider);
            m_slider->setObjectName(QStringLiteral("slider"));
            m_note = new TrText(QString(), this);
            m_note->setObjectName(QStringLiteral("note"));
            m_note->setWordWrap(true);
            QFont small = m_note->font();
            // A 10 point font becomes 9 points.
            small.setPointSizeF(small.pointSizeF() * 0.9);
            m_note->setFont(small);
            layout->addWidget(m_text);
            layout->addWidget(m_slider);
            layout->addWidget(m_note);
            // While dragging only the text follows; the value goes out once, when the drag ends.
            QObject::connect(m_slider, &QSlider::sliderMoved, this, [this](int position) {
                if (!m_enabled)
                    return;
                // Goes through fromFraction, so the text shows the same stepped value that a
                // release at this position would send.
                m_dragValue = m_control.fromFraction(fractionOf(position));
                refresh();
            });
            QObject::connect(m_slider, &QSlider::sliderReleased, this, [this] {
                // Read before refresh, which moves the handle back to the camera's value and would
                // lose the position.
                const std::int64_t value = m_control.fromFraction(fractionOf(m_slider->value()));
                // False when the handle was pressed and released without moving; nothing is sent
                // then.
                const bool dragged = m_dragValue.has_value();
                m_dragValue.reset();
                refresh(); // back to the camera's value until the write is answered
                if (m_enabled && dragged)
                    m_onChanged(value);
            });
            // Clicks on the groove and keys move the slider without a drag.
            QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
                // A drag also emits valueChanged on its way; those are skipped here because the
                // release sends the value.
                if (m_slider->isSliderDown() || !m_enabled)
                    return;
                const std::int64_t value = m_control.fromFraction(fractionOf(position));
                refresh();
                m_onChanged(value);
            });
        }
        m_built = true;
    }

    int sliderPositions() const
    {
        if (m_control.logScale)
            return 10000;
        // One position per step: 0 to 255 with step 5 gives 51. A range of 100000 steps is limited
        // to 10000 positions, and a range shorter than one step is raised to 1, so fractionOf does
        // not divide by zero. The step must not be 0.
        const std::int64_t steps = (m_control.max - m_control.min) / m_control.step;
        return static_cast<int>(std::clamp<std::int64_t>(steps, 1, 10000));
    }
    double fractionOf(int position) const { return double(position) / double(sliderPositions()); }
    int positionOf(std::int64_t value) const
    {
        // Rounds to the nearest position: a fraction of 0.25 over 51 positions is 12.75 and
        // becomes 13. The clamp keeps the result within the slider's range.
        return static_cast<int>(std::lround(std::clamp(m_control.fraction(value), 0.0, 1.0) * sliderPositions()));
    }

    OnChanged m_onChanged;
    CameraHardwareControl m_control;
    bool m_enabled = false;
    bool m_built = false;
    // Set from the first move of a drag until its release, empty otherwise.
    std::optional<std::int64_t> m_dragValue;
    QSlider *m_slider = nullptr;
    QComboBox *m_choice = nullptr;
    QCheckBox *m_toggle = nullptr;
    QLabel *m_text = nullptr;
    TrText *m_note = nullptr;
};

} // namespace hardware_panel_detail

using hardware_panel_detail::HardwareEditor;

// Members are initialized in the order the class declares them, and some serve as parents of
// others: m_body for m_note, m_other for m_otherBody. That declaration order has to be kept.
CameraHardwarePanel::CameraHardwarePanel(CameraHardwareController &controller, CameraCalibration &calibration,
                                         QWidget *parent)
    : QFrame(parent)
    , m_controller(controller)
    , m_calibration(calibration)
    , m_header(sectionHeader(QStringLiteral("cameraHardwareHeader"), this))
    , m_subtitle(new QLabel(this))
    , m_refresh(new QPushButton(this))
    , m_body(new QWidget(this))
    , m_note(new TrText(savedNote, m_body))
    , m_warning(new QLabel(m_body))
    , m_mainEditors(new QWidget(m_body))
    , m_mainLayout(new QVBoxLayout(m_mainEditors))
    , m_other(new QWidget(m_body))
    , m_otherHeader(sectionHeader(QStringLiteral("cameraHardwareOtherHeader"), m_other))
    , m_otherBody(new QWidget(m_other))
    , m_otherLayout(new QVBoxLayout(m_otherBody))
{
    setObjectName(QStringLiteral("cameraHardwarePanel"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(AppStyle::sheet(u"#cameraHardwarePanel { border: 1px solid rgba(255,255,255,40); border-radius: 10px; }"
                                  "#cameraHardwareWarning { color: @caution; }"));
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_subtitle->setObjectName(QStringLiteral("cameraHardwareSubtitle"));
    m_subtitle->setWordWrap(false);
    // The label's own text width is ignored, so a long status does not widen the panel;
    // refreshSubtitle cuts the text to the width the label is given.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_subtitle->setContentsMargins(4, 0, 0, 0);
    m_refresh->setObjectName(QStringLiteral("cameraHardwareRefresh"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_warning->setObjectName(QStringLiteral("cameraHardwareWarning"));
    m_note->setObjectName(QStringLiteral("cameraHardwareNote"));
    m_warning->setWordWrap(true);
    m_note->setWordWrap(true);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_otherLayout->setContentsMargins(12, 0, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(m_header);
    layout->addWidget(m_subtitle);
    layout->addWidget(m_body);
    layout->addStretch(1);

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 6, 0, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_refresh);
    bodyLayout->addLayout(buttonRow);
    bodyLayout->addWidget(m_note);
    bodyLayout->addWidget(m_warning);
    bodyLayout->addWidget(m_mainEditors);
    bodyLayout->addWidget(m_other);
    auto *otherLayout = new QVBoxLayout(m_other);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(m_otherHeader);
    otherLayout->addWidget(m_otherBody);
    // toggled fires on a change only, so the closed state that matches the unchecked headers has
    // to be set by hand.
    m_body->hide();
    m_otherBody->hide();

    QObject::connect(m_header, &QToolButton::toggled, this, &CameraHardwarePanel::headerToggled);
    QObject::connect(m_otherHeader, &QToolButton::toggled, this, [this](bool open) {
        m_otherHeader->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_otherBody->setVisible(open);
    });
    QObject::connect(m_refresh, &QPushButton::clicked, this, [this] { m_controller.refresh(); });
    QObject::connect(&m_controller, &CameraHardwareController::changed, this, &CameraHardwarePanel::refresh);
    // The start and end of a calibration change editingAllowed, so the editors have to be locked
    // and unlocked then.
    QObject::connect(&m_calibration.run(), &CalibrationRun::changed, this, &CameraHardwarePanel::refresh);
    QObject::connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraHardwarePanel::refresh);
    // The signals report later changes, so the present state is filled in here.
    refresh();
}

CameraHardwarePanel::~CameraHardwarePanel() = default;

bool CameraHardwarePanel::isExpanded() const
{
    return m_header->isChecked();
}

void CameraHardwarePanel::setExpanded(bool expanded)
{
    // Goes through the toggled signal, so opening from code also reads the camera as a click does;
    // setting the state it already has does nothing.
    m_header->setChecked(expanded);
}

bool CameraHardwarePanel::isOtherSectionExpanded() const
{
    return m_otherHeader->isChecked();
}

// Scans by id because the keys of m_editors also contain the camera and scene. Returns null when
// the id has no editor at the moment.
QWidget *CameraHardwarePanel::editor(const QString &id) const
{
    for (const auto &editor : m_editors) {
        if (editor && editor->control().id == id)
            return editor;
    }
    return nullptr;
}

QStringList CameraHardwarePanel::editorIds() const
{
    QStringList ids;
    // Walks the layouts rather than m_editors, a hash without order, so the ids come in display
    // order with the main section first.
    for (QVBoxLayout *layout : {m_mainLayout, m_otherLayout}) {
        for (int index = 0; index < layout->count(); ++index) {
            if (auto *editor = dynamic_cast<HardwareEditor *>(layout->itemAt(index)->widget()))
                ids << editor->control().id;
        }
    }
    return ids;
}

void CameraHardwarePanel::headerToggled(bool open)
{
    m_header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(open);
    // Opening reads fresh values, but not while busy: refresh takes a new generation and would
    // cancel a connect or scene change that still has values to restore, putting a plain read in
    // its place.
    if (open && !m_controller.busy())
        m_controller.refresh();
}

bool CameraHardwarePanel::editingAllowed() const
{
    // Calibration locks the editors as well as a running channel request, because a property
    // change disturbs the picture.
    return !m_controller.busy() && !m_calibration.run().calibrating();
}

void CameraHardwarePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Where the subtitle breaks and is cut depends on the width, so it is computed again from the
    // full text after a resize.
    refreshSubtitle();
}

void CameraHardwarePanel::refreshSubtitle()
{
    // Without a camera to offer, this system's builds may say so more plainly than the controller does.
    const QString status =
        m_controller.hasNoCamera() ? CameraSystemTexts::thisSystem().noCameraSettingsStatus : m_controller.status();
    // The status stands here while there are no controls. Once there are, the device name takes
    // its place and the warning in the body carries the status.
    m_subtitleText = m_controller.controls().isEmpty() ? displayedNativeStatus(status) : m_controller.deviceName();
    // The tooltip keeps the full text, since the label may show a cut one.
    m_subtitle->setToolTip(m_subtitleText);
    m_subtitle->setText(elideToLines(m_subtitleText, m_subtitle->font(), m_subtitle->contentsRect().width(), 2));
    m_subtitle->setVisible(!m_subtitleText.isEmpty());
}

void CameraHardwarePanel::refresh()
{
    const bool allowed = editingAllowed();
    m_header->setText(localizedLiteral(title));
    m_otherHeader->setText(localizedLiteral(otherTitle));
    m_refresh->setText(localizedLiteral(refreshLabel));
    // Needs a camera, and is locked while busy because a new read would make the running request
    // outdated.
    m_refresh->setEnabled(allowed && m_controller.deviceId().has_value());
    refreshSubtitle();

    const QList<CameraHardwareControl> &controls = m_controller.controls();
    const bool hasControls = !controls.isEmpty();
    m_note->setVisible(hasControls);
    const QString status = m_controller.status();
    m_warning->setText(displayedNativeStatus(status));
    m_warning->setVisible(hasControls && !status.isEmpty());

    // An editor belongs to one camera, scene and property, for example cam1:sceneA:gain, or
    // cam1::gain without a scene. After a scene change the same property gets a new editor.
    const QString keyPrefix =
        m_controller.deviceId().value_or(QString()) + QLatin1Char(':') + m_controller.sceneKey().value_or(QString())
        + QLatin1Char(':');
    QHash<QString, QPointer<HardwareEditor>> kept;
    QList<HardwareEditor *> mainEditors;
    QList<HardwareEditor *> otherEditors;
    QSet<QString> seen;
    for (const CameraHardwareControl &listed : controls) {
        // A repeated id gets one editor, placed where the id first occurs but filled with the last
        // occurrence, which is the one byId returns and setValue checks.
        if (seen.contains(listed.id))
            continue;
        seen.insert(listed.id);
        // The id comes from the same list that byId searches, so a result is certain and can be
        // dereferenced.
        const CameraHardwareControl control = *m_controller.byId(listed.id);
        const QString key = keyPrefix + control.id;
        QPointer<HardwareEditor> editor = m_editors.value(key);
        if (!editor) {
            const QString id = control.id;
            // Captures the id rather than the control, so the controller checks the change against
            // its current state and not against the one at creation.
            editor = new HardwareEditor([this, id](std::int64_t value) { m_controller.setValue(id, value); }, m_body);
            editor->setObjectName(QStringLiteral("cameraHardwareEditor_") + id);
        }
        // Both must hold: editing is open for the panel as a whole, and this control is not held
        // by its automatic mode.
        editor->setControl(control, allowed && m_controller.canWrite(control));
        kept.insert(key, editor);
        (isMainProperty(control.id) ? mainEditors : otherEditors).append(editor);
    }
    // Editors of another camera or scene, or of a property that went away, leave with any drag in progress.
    for (auto editor = m_editors.cbegin(); editor != m_editors.cend(); ++editor) {
        if (editor.value() && !kept.contains(editor.key())) {
            // The editor may be in either section, and removeWidget does nothing in a layout that
            // does not hold it.
            m_mainLayout->removeWidget(editor.value());
            m_otherLayout->removeWidget(editor.value());
            editor.value()->hide();
            // Deleted later because this refresh can run inside a signal of that very editor; hide
            // takes it off the screen until then.
            editor.value()->deleteLater();
        }
    }
    // Replaced after the loop above, which still needs the old entries to find the editors to
    // drop.
    m_editors = kept;
    for (auto [layout, editors] : {std::pair{m_mainLayout, &mainEditors}, std::pair{m_otherLayout, &otherEditors}}) {
        for (int index = 0; index < editors->size(); ++index) {
            HardwareEditor *editor = (*editors)[index];
            // Editors already in place are not touched. Going from a, b, c to a, c, b moves c to
            // index 1, after which b is already at index 2.
            if (layout->indexOf(editor) != index) {
                layout->removeWidget(editor);
                layout->insertWidget(index, editor);
            }
            // A widget added to a parent that is already visible stays hidden until it is shown.
            editor->show();
        }
    }
    // An empty section is hidden whole, so no header stands above nothing.
    m_mainEditors->setVisible(hasControls && !mainEditors.isEmpty());
    m_other->setVisible(hasControls && !otherEditors.isEmpty());
}

} // namespace velkor
