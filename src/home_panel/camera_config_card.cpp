/*
 * Shows the camera's status, permission and details and lets the user pick a camera and a format.
 * The constructor creates the widgets that the data calls for, and setData fills them, refusing
 * data that would need other widgets; the holder then has to build a new card. Choices and buttons
 * reach the outside through m_callbacks, which every accepted setData replaces. Frame rate and
 * language changes arrive as signals and refresh only the texts that depend on them.
 */
#include "home_panel/camera_config_card.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_lighting_indicator.h"
#include "calibration/camera_service.h"
#include "calibration/laser_detection_runtime.h"
#include "home_panel/camera_preview_pane_view.h"
#include "home_panel/settings_card_parts.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/eliding_picker.h"
#include "platform/line_icon_painter.h"
#include "records/records_card_parts.h"
#include "stages/stage_builder_field_views.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

// Marks a status as that of a running camera; what follows it is the mode. The colon belongs to
// the prefix, so code that cuts at its length keeps the space after it.
const QString runningPrefix = QStringLiteral("Kamera uruchomiona:");

// Index 5 of 3 entries gives 2 and -1 gives 0. An empty list also gives 0, which is no valid
// position, so callers check for emptiness first.
int clampedIndex(int index, qsizetype count)
{
    return std::clamp(index, 0, std::max(static_cast<int>(count) - 1, 0));
}

// The status row's text: a running camera's status joins the prefix with the mode it runs in, so only the prefix
// is a literal to translate; every other status is one as a whole.
QString shownCameraStatus(const QString &cameraStatus)
{
    if (!cameraStatus.startsWith(runningPrefix))
        return cameraStatus;
    // The literal is looked up without its colon, which is put back afterwards. The rest of the
    // status, with its leading space, is appended untranslated.
    return localizedLiteral(runningPrefix.chopped(1)) + u':' + cameraStatus.mid(runningPrefix.size());
}

// A plain label does no translation of its own, so `text` has to be in its final wording.
QLabel *greyLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    return label;
}

// A 38-pixel-high box holding either `picker` or, without entries, the grey `emptyLiteral`.
QWidget *pickerBox(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setFixedHeight(38);
    auto *fill = new QHBoxLayout(box);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    return box;
}

// A drop-down whose choice calls what `onChosen` holds then (a copy: the choice hands the card new callbacks).
QComboBox *picker(const std::function<void(int)> &onChosen, QWidget *parent)
{
    auto *combo = new ElidingPicker(parent);
    // Long camera names must not widen the card: the closed label and the list entries are cut instead.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->view()->setTextElideMode(Qt::ElideRight);
    // The handler keeps a reference to `onChosen`, so the argument must outlive the drop-down; the
    // card passes fields of its own m_callbacks, and new callbacks take effect without
    // reconnecting. `activated` is emitted for a user's choice only, so filling the list or
    // setting its index from code calls nothing.
    QObject::connect(combo, &QComboBox::activated, combo, [&onChosen](int index) {
        if (index < 0)
            return;
        if (const std::function<void(int)> choose = onChosen)
            choose(index);
    });
    return combo;
}

// The camera the card describes, as a copy: the one at the clamped index, or nothing when the list
// is empty.
std::optional<CameraDeviceInfo> chosenCamera(const CameraConfigCard::Data &data)
{
    if (data.cameras.isEmpty())
        return std::nullopt;
    return data.cameras.at(clampedIndex(data.cameraIndex, data.cameras.size()));
}

} // namespace

CameraInfoRow::CameraInfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new TrText(label, this)), m_value(new TrText(value, this))
{
    m_label->setOverflow(TextOverflow::ellipsis);
    m_value->setOverflow(TextOverflow::ellipsis);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_value->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label keeps its whole word while the row has room for it: a long value gives way and is cut instead.
    m_label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(8);
    // The label takes the spare width, which keeps the value at the right edge.
    row->addWidget(m_label, 1);
    row->addWidget(m_value, 0);
}

void CameraInfoRow::setValue(const QString &value)
{
    m_value->setLiteral(value);
}

// Each source left null falls back to the program's own instance. The shape is taken from the
// first data and is not changed afterwards.
CameraConfigCard::CameraConfigCard(Data data, Callbacks callbacks, Sources sources, QWidget *parent)
    : QFrame(parent), m_runtime(sources.runtime ? *sources.runtime : LaserDetectionRuntime::instance()),
      m_service(sources.camera ? *sources.camera : CameraService::instance()), m_shape(shapeOf(data)),
      m_callbacks(std::move(callbacks))
{
    CameraCalibration &calibration = sources.calibration ? *sources.calibration : CameraCalibration::instance();

    setObjectName(QStringLiteral("cameraConfigCard"));
    setFixedWidth(cardWidth);
    TrText *title = records_card::frame(*this, QStringLiteral("Konfigurator kamery"));
    title->setStyleSheet(AppStyle::sheet(u"color: @info; font-weight: bold; font-size: 15px;"));
    // This cast is unchecked, here and in the functions that insert widgets later, so the frame's
    // layout must stay a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());

    const auto addRow = [&](const QString &label, const QString &value) {
        auto *row = new CameraInfoRow(label, value, this);
        m_rows.append(row);
        column->addWidget(row);
    };

    // Has to be the first row, because showActualMode inserts its line below m_rows.first(). The
    // rows start empty and are filled by setData at the end.
    addRow(QStringLiteral("Status"), {});
    addRow(QStringLiteral("Uprawnienie"), {});
    // The status text is put together with an already translated prefix, so it has to be composed
    // again when the language changes.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraConfigCard::showStatus);

    const std::optional<CameraDeviceInfo> camera = chosenCamera(data);
    if (!camera) {
        m_noCamera = greyLine(localizedLiteral(QStringLiteral("Brak wykrytej kamery")), this);
        column->addWidget(pickerBox(m_noCamera, this));
    } else {
        m_cameraPicker = picker(m_callbacks.onSelectCamera, this);
        m_cameraPicker->setObjectName(QStringLiteral("cameraPicker"));
        column->addWidget(pickerBox(m_cameraPicker, this));
    }

    // These rows, the format box and the frame rate exist only with a camera; setData relies on
    // the same condition.
    if (camera) {
        addRow(QStringLiteral("Typ"), {});
        addRow(QStringLiteral("Model"), {});
        addRow(QStringLiteral("Pozycja"), {});
        if (camera->formats.isEmpty()) {
            m_noFormats = greyLine(localizedLiteral(QStringLiteral("Brak listy rozdzielczości/FPS")), this);
            column->addWidget(pickerBox(m_noFormats, this));
        } else {
            m_formatPicker = picker(m_callbacks.onSelectCameraFormat, this);
            m_formatPicker->setObjectName(QStringLiteral("cameraFormatPicker"));
            column->addWidget(pickerBox(m_formatPicker, this));
        }
        m_frameRate = new QLabel(this);
        m_frameRate->setObjectName(QStringLiteral("cameraFrameRate"));
        m_frameRate->setStyleSheet(AppStyle::sheet(u"color: @success; font-size: 11px;"));
        column->addWidget(m_frameRate);
        // Connected only here, where m_frameRate exists: showFrameRate uses it without a check.
        connect(&m_runtime, &LaserDetectionRuntime::cameraFrameRateChanged, this, &CameraConfigCard::showFrameRate);
        connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraConfigCard::showFrameRate);
        showFrameRate();
    }

    // Called at this point to give the preview its place between the camera's details and the
    // hint. The setData call below finds the same camera and permission and leaves it alone.
    showPreview(camera, data.cameraPermission);

    auto *hint = new TrText(QStringLiteral("Detekcję ustawisz przyciskiem LASER na górnym pasku."), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
    column->addWidget(hint);

    m_lighting = new CameraLightingIndicator(calibration, {}, this);
    column->addWidget(m_lighting);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_refresh = new SmallConfigButton(QStringLiteral("ODŚWIEŻ"), line_icons::refresh(AppPalette::accent), {}, this);
    m_refresh->setObjectName(QStringLiteral("cameraRefresh"));
    m_permission = new SmallConfigButton(QStringLiteral("ZEZWÓL"), line_icons::camera(AppPalette::accent), {}, this);
    m_permission->setObjectName(QStringLiteral("cameraPermission"));
    buttons->addWidget(m_refresh, 1);
    buttons->addWidget(m_permission, 1);
    column->addLayout(buttons);
    // Fills everything created above. The shape was taken from the same data, so this call is not
    // refused. The callbacks are passed as a copy, which is then moved back into m_callbacks.
    setData(data, m_callbacks);
}

// The two facts that decide which widgets exist: whether there is a camera, and whether it lists
// formats. Going from one camera to three keeps the shape; choosing a camera without formats after
// one with formats changes it from {true, true} to {true, false}.
CameraConfigCard::Shape CameraConfigCard::shapeOf(const Data &data)
{
    const std::optional<CameraDeviceInfo> camera = chosenCamera(data);
    return {camera.has_value(), camera && !camera->formats.isEmpty()};
}

bool CameraConfigCard::setData(const Data &data, Callbacks callbacks)
{
    // Checked before anything is stored, so refused data leaves the card showing its old contents
    // with its old callbacks.
    if (shapeOf(data) != m_shape)
        return false;
    m_callbacks = std::move(callbacks);
    m_cameraStatus = data.cameraStatus;
    showStatus();
    showActualMode(data.cameraStatus);
    row(QStringLiteral("Uprawnienie"))->setValue(permissionLabel(data.cameraPermission));
    const std::optional<CameraDeviceInfo> camera = chosenCamera(data);
    if (m_cameraPicker) {
        QStringList names;
        for (const CameraDeviceInfo &each : data.cameras)
            names.append(each.name);
        showChoices(*m_cameraPicker, names, data.cameraIndex);
        // Without a callback the choice could have no effect, so the list is shown but disabled.
        m_cameraPicker->setEnabled(static_cast<bool>(m_callbacks.onSelectCamera));
    }
    // The equal shape guarantees that these rows were created; otherwise row() would return null
    // here.
    if (camera) {
        row(QStringLiteral("Typ"))->setValue(camera->deviceType);
        row(QStringLiteral("Model"))->setValue(camera->modelId);
        row(QStringLiteral("Pozycja"))->setValue(camera->position);
    }
    // The format picker is created only for a camera with formats, so `camera` holds a value in
    // this branch.
    if (m_formatPicker) {
        QStringList labels;
        for (const CameraFormatInfo &format : camera->formats)
            labels.append(format.label);
        showChoices(*m_formatPicker, labels, data.cameraFormatIndex);
        m_formatPicker->setEnabled(static_cast<bool>(m_callbacks.onSelectCameraFormat));
    }
    showPreview(camera, data.cameraPermission);
    m_refresh->setAction(m_callbacks.onRefreshCameraDevices);
    m_permission->setAction(m_callbacks.onRequestCameraPermission);
    return true;
}

void CameraConfigCard::showStatus()
{
    row(QStringLiteral("Status"))->setValue(shownCameraStatus(m_cameraStatus));
}

// The line exists only while the status reports a running camera: it is created on the first such
// status, updated by the next ones and removed by any other.
void CameraConfigCard::showActualMode(const QString &cameraStatus)
{
    const std::optional<QString> mode = actualModeLine(cameraStatus);
    if (!mode) {
        // Deleting the widget also takes it out of the layout. The pointer is cleared so that the
        // next running status creates a new line; deleting null, when there was none, does
        // nothing.
        delete m_actualMode;
        m_actualMode = nullptr;
        return;
    }
    if (!m_actualMode) {
        // Under the status row.
        m_actualMode = greyLine(*mode, this);
        m_actualMode->setObjectName(QStringLiteral("cameraActualMode"));
        m_actualMode->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The position is worked out from the status row, so the line lands directly below it
        // whatever else the column holds.
        column->insertWidget(column->indexOf(m_rows.first()) + 1, m_actualMode);
    }
    m_actualMode->setText(*mode);
}

// Puts a new pane in the old one's place when the camera's key or the permission has changed. On
// the first call there is no pane yet, and the new one goes to the end of the column as built so
// far.
void CameraConfigCard::showPreview(const std::optional<CameraDeviceInfo> &camera, const QString &permission)
{
    // The live preview stays while it shows the same camera with the same permission.
    if (m_preview && m_preview->key() == CameraPreviewPane::keyFor(camera) && m_previewPermission == permission)
        return;
    auto *preview = new CameraPreviewPane(camera, permission, m_service, this);
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_preview) {
        // replaceWidget hands back the old pane's layout item, which the caller has to delete. The
        // pane itself stays a child of the card and is deleted separately.
        delete column->replaceWidget(m_preview, preview);
        delete m_preview;
    } else {
        column->addWidget(preview);
    }
    m_preview = preview;
    m_previewPermission = permission;
}

QSize CameraConfigCard::sizeHint() const
{
    // The height is asked for at the current width, so wrapped text counts with the lines it needs
    // there.
    return {width(), heightForWidth(width())};
}

// Turns a permission code into its Polish label; a code without an entry is returned unchanged, so
// it still shows up in the row.
QString CameraConfigCard::permissionLabel(const QString &permission)
{
    static const std::pair<const char16_t *, const char16_t *> labels[] = {
        {u"authorized", u"przyznane"},   {u"notDetermined", u"nieustalone"},
        {u"denied", u"odmowa"},          {u"restricted", u"ograniczone"},
        {u"unavailable", u"niedostępne w teście"},
    };
    for (const auto &[text, label] : labels) {
        if (permission == QStringView(text))
            return QString::fromUtf16(label);
    }
    return permission;
}

// Nothing for a camera that is not running. The text after the prefix is kept with its leading
// space, so "Kamera uruchomiona: X" gives "Rzeczywisty tryb: X".
std::optional<QString> CameraConfigCard::actualModeLine(const QString &cameraStatus)
{
    if (!cameraStatus.startsWith(runningPrefix))
        return std::nullopt;
    return QStringLiteral("Rzeczywisty tryb:") + cameraStatus.mid(runningPrefix.size());
}

// The literals the rows were created with, in the order of creation.
QStringList CameraConfigCard::rowLabels() const
{
    QStringList labels;
    for (const CameraInfoRow *row : m_rows)
        labels.append(row->labelText()->literal());
    return labels;
}

// Searches by the literal a row was created with, not by the text on screen, so callers pass the
// Polish label in either language. Null when no row has that label, for example "Model" without a
// camera.
CameraInfoRow *CameraConfigCard::row(const QString &label) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const CameraInfoRow *row) { return row->labelText()->literal() == label; });
    return found == m_rows.cend() ? nullptr : *found;
}

// Composed anew on each call, since both a new frame rate and a new language change the text.
void CameraConfigCard::showFrameRate()
{
    m_frameRate->setText(localizedLiteral(QStringLiteral("Faktycznie")) + QStringLiteral(": ") +
                         displayedNativeStatus(m_runtime.cameraFrameRate()));
}

} // namespace velkor
