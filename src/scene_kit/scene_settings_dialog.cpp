/*
 * Edits a scene's settings as one JSON object, m_data, through controls added row by row. Each
 * bound control writes its key on a user's change and registers a refresher that reads the key
 * back, so refresh() brings all of them in line with m_data, the language and the saving state.
 * The scene adds its rows, calls finishColumn() after them and sets a save action. A save passes
 * through save(), the detached runSave() and saveFinished(), with m_saving locking the controls
 * meanwhile.
 */
#include "scene_kit/scene_settings_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/async_flow.h"
#include "platform/number_format.h"
#include "training/dialog_parts.h"
#include "platform/widget_wheel_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {


// Gives 0 where no number is found under the key.
double numberIn(const Json &data, const QString &key)
{
    return optionalNumber(data, toUtf8(key)).value_or(0.0);
}

// A step value without the binary noise of min + position × step (1.1500000000000001 is stored as 1.15).
double cleanStep(double value)
{
    return std::round(value * 1e9) / 1e9;
}

} // namespace

SceneSettingsDialog::SceneSettingsDialog(const QString &title, Json data, int columnWidth, QWidget *parent)
    : QFrame(parent), m_data(std::move(data)), m_columnWidth(columnWidth)
{
    setObjectName(QStringLiteral("sceneSettingsDialog"));
    dialog_parts::styleCard(*this);
    // The 48 are the two side margins of 24 set below: a column of 400 gives a card of 448.
    setFixedWidth(columnWidth + 48);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 18, 24, 16);
    outer->setSpacing(12);

    // As given: each scene decides whether its title is translated.
    m_title = new QLabel(title, this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    outer->addWidget(m_title);

    m_column = new QWidget;
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(8);
    outer->addWidget(new dialog_parts::FittingScrollArea(m_column, columnWidth, this), 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = dialog_parts::textButton(this);
    m_cancel->setObjectName(QStringLiteral("sceneSettingsCancel"));
    m_saveButton = dialog_parts::primaryButton(this);
    m_saveButton->setObjectName(QStringLiteral("sceneSettingsSave"));
    actions->addWidget(m_cancel);
    actions->addWidget(m_saveButton);
    outer->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // A running save cannot be cancelled from here.
        if (!m_saving)
            emit cancelRequested();
    });
    connect(m_saveButton, &QPushButton::clicked, this, &SceneSettingsDialog::save);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SceneSettingsDialog::refresh);
    refresh();
}

// Rows fill the column's width when m_stretches is set; otherwise they keep their own width at the
// left edge. Notes bypass this and go straight into the layout.
void SceneSettingsDialog::addRow(QWidget *row)
{
    if (m_stretches)
        m_columnLayout->addWidget(row);
    else
        m_columnLayout->addWidget(row, 0, Qt::AlignLeft);
}

// The slider works in whole positions from 0 to the number of divisions, and the value is worked
// out from them. With a range of 0.5 to 2 in 15 divisions, position 3 stores 0.5 + 3 × 1.5 / 15 =
// 0.8, and the refresher turns 0.8 back into position 3.
QSlider *SceneSettingsDialog::addSlider(const SceneSliderSpec &spec)
{
    auto *row = new QWidget(m_column);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    auto *text = new QLabel(row);
    auto *slider = new QSlider(Qt::Horizontal, row);
    installWheelGuard(slider);
    slider->setObjectName(spec.viewKey);
    slider->setRange(0, std::max(1, spec.divisions));
    slider->setPageStep(1);
    slider->setCursor(Qt::PointingHandCursor);
    layout->addWidget(text);
    layout->addWidget(slider);
    addRow(row);
    m_sliderTexts.insert(spec.key, text);
    m_controls.push_back(slider);

    // At least one step, since the handler divides by it.
    const int steps = std::max(1, spec.divisions);
    const double span = spec.maximum - spec.minimum;
    connect(slider, &QSlider::valueChanged, this, [this, spec, steps, span](int position) {
        if (m_refreshing)
            return;
        const double value = cleanStep(spec.minimum + position * span / steps);
        // Whole numbers are stored as JSON integers, not as 3.0.
        if (spec.integer)
            m_data[toUtf8(spec.key)] = static_cast<std::int64_t>(std::llround(value));
        else
            m_data[toUtf8(spec.key)] = value;
        refresh();
    });
    m_refreshers.push_back([this, spec, steps, span, text, slider] {
        const double value = numberIn(m_data, spec.key);
        text->setText(spec.caption ? spec.caption(value)
                                   : spec.label + QStringLiteral(": ") + formatFixed(value, spec.integer ? 0 : 1));
        // An empty range puts the slider at its start. A stored value outside the range is clamped
        // for the slider only: 3 in a range of 0.5 to 2 shows at the far end, while the caption
        // and m_data keep 3.
        const double fraction = span > 0 ? (value - spec.minimum) / span : 0.0;
        slider->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * steps)));
    });
    // Runs the new refresher at once, so the control starts with the stored value.
    refresh();
    return slider;
}

QCheckBox *SceneSettingsDialog::addSwitch(const QString &key, const QString &label)
{
    auto *box = new QCheckBox(label, m_column);
    box->setCursor(Qt::PointingHandCursor);
    addRow(box);
    m_controls.push_back(box);
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
        if (m_refreshing)
            return;
        m_data[toUtf8(key)] = on;
        refresh();
    });
    // A key that is absent shows as off.
    m_refreshers.push_back([this, key, box] { box->setChecked(readBool(m_data, toUtf8(key), false)); });
    refresh();
    return box;
}

QComboBox *SceneSettingsDialog::addChoice(const QString &key, const QString &labelLiteral,
                                          std::vector<SceneChoiceItem> items)
{
    addRow(new TrText(labelLiteral, m_column));
    auto *choice = new QComboBox(m_column);
    installWheelGuard(choice);
    choice->setCursor(Qt::PointingHandCursor);
    // The texts stay empty here; the refresher fills them in the current language. The item's data
    // holds the value that is stored.
    for (const SceneChoiceItem &item : items)
        choice->addItem(QString(), item.value);
    addRow(choice);
    m_controls.push_back(choice);
    // activated comes from the user's choice alone, not from setCurrentIndex(), so this handler
    // needs no m_refreshing check.
    connect(choice, &QComboBox::activated, this, [this, key, choice](int index) {
        if (index < 0)
            return;
        m_data[toUtf8(key)] = toUtf8(choice->itemData(index).toString());
        refresh();
    });
    m_refreshers.push_back([this, key, choice, items] {
        for (int i = 0; i < int(items.size()); ++i)
            choice->setItemText(i, localizedLiteral(items[i].literal));
        // findData() gives -1 for a stored value that matches no item, and the box then shows no
        // choice.
        choice->setCurrentIndex(choice->findData(readString(m_data, toUtf8(key), QString())));
    });
    refresh();
    return choice;
}

SegmentedChoiceView *SceneSettingsDialog::addSegments(const QString &key, std::vector<SceneChoiceItem> items)
{
    auto *choice = new SegmentedChoiceView(std::move(items), m_column);
    addRow(choice);
    m_controls.push_back(choice);
    connect(choice, &SegmentedChoiceView::chosen, this, [this, key](const QString &value) {
        m_data[toUtf8(key)] = toUtf8(value);
        refresh();
    });
    m_refreshers.push_back([this, key, choice] {
        choice->retranslate();
        choice->setValue(readString(m_data, toUtf8(key), QString()));
    });
    refresh();
    return choice;
}

// Unlike the other controls, the field is tied to no key: its text is not written to m_data and
// refresh() only enables or disables it. Use the returned field to read it.
QLineEdit *SceneSettingsDialog::addTextField(const QString &labelLiteral, const QString &helpLiteral,
                                             const QString &text)
{
    addRow(new TrText(labelLiteral, m_column));
    auto *field = new QLineEdit(text, m_column);
    addRow(field);
    addRow(dialog_parts::note(helpLiteral, m_column, true));
    m_controls.push_back(field);
    return field;
}

// Finds the label and the help note by their places next to the field, so it works only for a
// field from addTextField() and only while that method adds the three rows one after another.
std::array<QWidget *, 3> SceneSettingsDialog::textFieldRows(QLineEdit *field)
{
    QLayout *column = field->parentWidget()->layout();
    const int at = column->indexOf(field);
    return {column->itemAt(at - 1)->widget(), field, column->itemAt(at + 1)->widget()};
}

TrText *SceneSettingsDialog::addNote(const QString &literal)
{
    TrText *note = dialog_parts::note(literal, m_column);
    m_columnLayout->addWidget(note);
    return note;
}

void SceneSettingsDialog::addGap(int height)
{
    m_columnLayout->addSpacing(height);
}

// Call it after the last row: the closing stretch takes up the free height, and a row added later
// would land below it. Until the error line exists, refresh() passes over it.
void SceneSettingsDialog::finishColumn(const QString &noteLiteral)
{
    addGap(12);
    addNote(noteLiteral);
    m_errorLine = dialog_parts::errorLine(m_column);
    m_errorLine->setStyleSheet(AppStyle::textColour(AppPalette::sceneError));
    m_columnLayout->addWidget(m_errorLine);
    m_columnLayout->addStretch(1);
    refresh();
}

void SceneSettingsDialog::setSaveAction(SaveAction save, QString failureLiteral)
{
    m_saveAction = std::move(save);
    m_failureLiteral = std::move(failureLiteral);
}

// Lets the scene change a setting from outside the controls; a control bound to the key follows at
// once.
void SceneSettingsDialog::setValue(const QString &key, Json value)
{
    m_data[toUtf8(key)] = std::move(value);
    refresh();
}

void SceneSettingsDialog::clearError()
{
    m_error.clear();
    refresh();
}

void SceneSettingsDialog::save()
{
    // A second press during a save, or a press before an action is set, does nothing.
    if (m_saving || !m_saveAction)
        return;
    // The check runs before m_saving is set, so a refused save leaves the controls usable and
    // shows the problem in the error line.
    if (m_check) {
        if (const std::optional<QString> problem = m_check()) {
            m_error = *problem;
            refresh();
            return;
        }
    }
    // The error line keeps its text until the outcome replaces it.
    m_saving = true;
    refresh();
    runDetached(runSave(), QStringLiteral("scene settings save"));
}

QCoro::Task<> SceneSettingsDialog::runSave()
{
    // Turns null when the dialog is destroyed during the wait, and the outcome is then dropped.
    QPointer<SceneSettingsDialog> self(this);
    // Copies: the dialog may be gone when the save ends.
    const SaveAction action = m_saveAction;
    Json data = m_data;
    bool ok = true;
    try {
        co_await action(std::move(data));
    } catch (...) {
        // Whatever was thrown, the dialog shows the scene's one failure literal.
        ok = false;
    }
    if (self)
        saveFinished(ok);
}

void SceneSettingsDialog::saveFinished(bool ok)
{
    // m_saving stays set after a success, so the controls stay locked and no second save can
    // start.
    if (ok) {
        emit saved();
        return;
    }
    m_saving = false;
    m_error = m_failureLiteral;
    refresh();
}

void SceneSettingsDialog::refresh()
{
    // Setting a slider or switch emits its change signal. Without this flag the handler would
    // write the rounded position back: in the range of 0.5 to 2 with 15 divisions, a stored 0.83
    // sits at position 3 and would become 0.8 just by being shown. It would also call refresh()
    // again from within itself.
    m_refreshing = true;
    for (const auto &refresher : m_refreshers)
        refresher();
    for (QWidget *control : m_controls)
        control->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_saveButton->setEnabled(!m_saving);
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_saveButton->setText(localizedLiteral(m_saving ? m_savingCaption : QStringLiteral("ZAPISZ")));
    if (m_errorLine) {
        m_errorLine->setLiteral(m_error);
        m_errorLine->setVisible(!m_error.isEmpty());
    }
    m_refreshing = false;
}

// Accepts a decimal comma or point and spaces around the number: " 1,5 " gives 1.5. Empty text and
// "1.000,5", which turns into "1.000.5", give nothing.
std::optional<double> typedRealNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace velkor
