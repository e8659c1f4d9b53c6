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

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

const QString runningPrefix = QStringLiteral("Kamera uruchomiona:");

int clampedIndex(int index, qsizetype count)
{
    return std::clamp(index, 0, std::max(static_cast<int>(count) - 1, 0));
}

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

// A drop-down of `texts` whose choice calls `onChosen` with the chosen entry's index.
QComboBox *picker(const QStringList &texts, int selected, const std::function<void(int)> &onChosen, QWidget *parent)
{
    auto *combo = new ElidingPicker(parent);
    combo->addItems(texts);
    combo->setCurrentIndex(selected);
    // Long camera names must not widen the card: the closed label and the list entries are cut instead.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->view()->setTextElideMode(Qt::ElideRight);
    combo->setEnabled(static_cast<bool>(onChosen));
    if (onChosen) {
        QObject::connect(combo, &QComboBox::activated, combo, [onChosen](int index) {
            if (index >= 0)
                onChosen(index);
        });
    }
    return combo;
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
    row->addWidget(m_label, 1);
    row->addWidget(m_value, 0);
}

CameraConfigCard::CameraConfigCard(Data data, Callbacks callbacks, Sources sources, QWidget *parent)
    : QFrame(parent), m_runtime(sources.runtime ? *sources.runtime : LaserDetectionRuntime::instance())
{
    CameraService &service = sources.camera ? *sources.camera : CameraService::instance();
    CameraCalibration &calibration = sources.calibration ? *sources.calibration : CameraCalibration::instance();

    setObjectName(QStringLiteral("cameraConfigCard"));
    setFixedWidth(cardWidth);
    TrText *title = records_card::frame(*this, QStringLiteral("Konfigurator kamery"));
    title->setStyleSheet(AppStyle::sheet(u"color: @info; font-weight: bold; font-size: 15px;"));
    auto *column = static_cast<QVBoxLayout *>(layout());

    const auto addRow = [&](const QString &label, const QString &value) {
        auto *row = new CameraInfoRow(label, value, this);
        m_rows.append(row);
        column->addWidget(row);
    };

    addRow(QStringLiteral("Status"), data.cameraStatus);
    if (const std::optional<QString> mode = actualModeLine(data.cameraStatus)) {
        m_actualMode = greyLine(*mode, this);
        m_actualMode->setObjectName(QStringLiteral("cameraActualMode"));
        m_actualMode->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
        column->addWidget(m_actualMode);
    }
    addRow(QStringLiteral("Uprawnienie"), permissionLabel(data.cameraPermission));

    std::optional<CameraDeviceInfo> camera;
    if (data.cameras.isEmpty()) {
        m_noCamera = greyLine(localizedLiteral(QStringLiteral("Brak wykrytej kamery")), this);
        column->addWidget(pickerBox(m_noCamera, this));
    } else {
        const int selected = clampedIndex(data.cameraIndex, data.cameras.size());
        camera = data.cameras.at(selected);
        QStringList names;
        for (const CameraDeviceInfo &each : std::as_const(data.cameras))
            names.append(each.name);
        m_cameraPicker = picker(names, selected, callbacks.onSelectCamera, this);
        m_cameraPicker->setObjectName(QStringLiteral("cameraPicker"));
        column->addWidget(pickerBox(m_cameraPicker, this));
    }

    if (camera) {
        addRow(QStringLiteral("Typ"), camera->deviceType);
        addRow(QStringLiteral("Model"), camera->modelId);
        addRow(QStringLiteral("Pozycja"), camera->position);
        if (camera->formats.isEmpty()) {
            m_noFormats = greyLine(localizedLiteral(QStringLiteral("Brak listy rozdzielczości/FPS")), this);
            column->addWidget(pickerBox(m_noFormats, this));
        } else {
            QStringList labels;
            for (const CameraFormatInfo &format : std::as_const(camera->formats))
                labels.append(format.label);
            m_formatPicker = picker(labels, clampedIndex(data.cameraFormatIndex, labels.size()),
                                    callbacks.onSelectCameraFormat, this);
            m_formatPicker->setObjectName(QStringLiteral("cameraFormatPicker"));
            column->addWidget(pickerBox(m_formatPicker, this));
        }
        m_frameRate = new QLabel(this);
        m_frameRate->setObjectName(QStringLiteral("cameraFrameRate"));
        m_frameRate->setStyleSheet(AppStyle::sheet(u"color: @success; font-size: 11px;"));
        column->addWidget(m_frameRate);
        connect(&m_runtime, &LaserDetectionRuntime::cameraFrameRateChanged, this, &CameraConfigCard::showFrameRate);
        connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &CameraConfigCard::showFrameRate);
        showFrameRate();
    }

    m_preview = new CameraPreviewPane(camera, data.cameraPermission, service, this);
    column->addWidget(m_preview);

    auto *hint = new TrText(QStringLiteral("Detekcję ustawisz przyciskiem LASER na górnym pasku."), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
    column->addWidget(hint);

    m_lighting = new CameraLightingIndicator(calibration, {}, this);
    column->addWidget(m_lighting);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_refresh = new SmallConfigButton(QStringLiteral("ODŚWIEŻ"), line_icons::refresh(AppPalette::accent),
                                      std::move(callbacks.onRefreshCameraDevices), this);
    m_refresh->setObjectName(QStringLiteral("cameraRefresh"));
    m_permission = new SmallConfigButton(QStringLiteral("ZEZWÓL"), line_icons::camera(AppPalette::accent),
                                         std::move(callbacks.onRequestCameraPermission), this);
    m_permission->setObjectName(QStringLiteral("cameraPermission"));
    buttons->addWidget(m_refresh, 1);
    buttons->addWidget(m_permission, 1);
    column->addLayout(buttons);
}

QSize CameraConfigCard::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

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

std::optional<QString> CameraConfigCard::actualModeLine(const QString &cameraStatus)
{
    if (!cameraStatus.startsWith(runningPrefix))
        return std::nullopt;
    return QStringLiteral("Rzeczywisty tryb:") + cameraStatus.mid(runningPrefix.size());
}

QStringList CameraConfigCard::rowLabels() const
{
    QStringList labels;
    for (const CameraInfoRow *row : m_rows)
        labels.append(row->labelText()->literal());
    return labels;
}

CameraInfoRow *CameraConfigCard::row(const QString &label) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const CameraInfoRow *row) { return row->labelText()->literal() == label; });
    return found == m_rows.cend() ? nullptr : *found;
}

void CameraConfigCard::showFrameRate()
{
    m_frameRate->setText(localizedLiteral(QStringLiteral("Faktycznie")) + QStringLiteral(": ") +
                         displayedNativeStatus(m_runtime.cameraFrameRate()));
}

} // namespace velkor
