/*
 * Edits the live laser profile held by the detection runtime and shows the station's other camera
 * controls around it. Edits flow one way: a slider calls change(), the runtime takes a new
 * profile, and its settingsChanged signal brings the values back through refreshProfile(). Undo,
 * defaults and save replace the live profile too, and m_openingSettings is the point undo returns
 * to. The manual and diagnostics sections are built on opening and dropped on closing, so pointers
 * into the manual one are null while it is closed. Texts are kept as Polish literals and
 * translated whenever they are displayed.
 */
#include "calibration/laser_tuning_panel.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/camera_hardware_panel.h"
#include "calibration/camera_lighting_indicator.h"
#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_preset_picker.h"
#include "calibration/laser_tuning_activation.h"
#include "calibration/laser_tuning_diagnostic_panel.h"
#include "calibration/laser_tuning_sample_view.h"
#include "calibration/laser_tuning_section_view.h"
#include "calibration/laser_tuning_slider.h"
#include "calibration/laser_tuning_station_panel.h"
#include "calibration/laser_tuning_store.h"
#include "calibration/laser_tuning_theme.h"
#include "l10n/app_language.h"
#include "l10n/native_status.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/async_flow.h"
#include "platform/overlay_host.h"
#include "platform/widget_wheel_guard.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// One row describes one slider. The pointer to member lets a single loop build all sliders and
// another refresh them, with no code per setting.
struct SliderRow {
    const char *label; // Polish literal, UTF-8
    double LaserDetectionSettings::*member;
    double minimum;
    double maximum;
};

// Sliders 1 and 2 are the basic ones, 3 to 8 the advanced thresholds.
const std::array<SliderRow, 8> &sliderRows()
{
    using S = LaserDetectionSettings;
    // The order is relied on elsewhere: buildManualContent() puts indexes 0 and 1 in the basic
    // group and the rest in the advanced one, and slider() and the object names count from 1 in
    // this order. The array length must match that of m_sliders, which is indexed by the same
    // number.
    static const std::array<SliderRow, 8> rows{{
        {"Minimalna powierzchnia plamki (px)", &S::minArea, 3, 160},
        {"Minimalny odstęp między strzałami (ms)", &S::debounceMs, 60, 450},
        {"Ciemne tło: minimalna jasność czerwieni (%)", &S::redThreshold, 40, 95},
        {"Ciemne tło: przewaga czerwieni", &S::sensitivity, 10, 100},
        {"Jasne tło: minimalny przyrost jasności", &S::brightRiseMinimum, 4, 40},
        {"Jasne tło: minimalny przyrost czerwieni", &S::brightChromaRiseMinimum, 2, 20},
        {"Tolerancja czerwieni w animacji (mniej = silniejsza ochrona)", &S::sceneRedPixelLimit, 3, 25},
        {"Maksymalna powierzchnia plamki (px)", &S::maxArea, 600, 9000},
    }};
    return rows;
}

// Published profiles are shared as pointers to const, so a change is made on a copy. The profile
// kept for undo therefore never changes under the panel.
LaserDetectionSettingsPtr withValue(const LaserDetectionSettings &settings, double LaserDetectionSettings::*member,
                                    double value)
{
    LaserDetectionSettings copy = settings;
    copy.*member = value;
    return std::make_shared<const LaserDetectionSettings>(std::move(copy));
}

// The slider works in whole steps: 16 steps of 0.05 above 0.2 reach exactly the top value, 1.0.
// The valueChanged handler and refreshCalibration() convert in opposite directions and must use
// the same three constants.
constexpr double brightnessMinimum = 0.2;
constexpr double brightnessStep = 0.05;
constexpr int brightnessSteps = 16;

// Kept in Polish, since refreshMessage() translates m_message each time it is shown.
QString initialMessage()
{
    return QStringLiteral("Zmiany działają od razu. Zapisz dla sceny, aby zachować je po jej ponownym otwarciu.");
}

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new TrText(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Bold with widened letters. The font is changed on a copy and set back, because a widget's own
// font cannot be edited in place.
QLabel *headingLabel(const QString &text, QWidget *parent)
{
    auto *label = new TrText(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(font);
    return label;
}

} // namespace

// Takes a margin off both sides, then clamps: a screen 400 wide gives 364, one 300 wide gives 280
// instead of 264, and one 1920 wide gives 440.
int LaserTuningPanel::sceneHostWidth(int screenWidth)
{
    return std::clamp(screenWidth - 2 * edgeMargin, 280, defaultWidth);
}

// Rounds instead of truncating, because a product such as 0.65 * 100 may land just below the whole
// number and would then show 64%.
QString LaserTuningPanel::brightnessText(double brightness, bool english)
{
    return (english ? QStringLiteral("Brightness") : QStringLiteral("Jasność")) + QStringLiteral(": ")
        + QString::number(std::lround(brightness * 100)) + u'%';
}

// Members are initialised in the order the header declares them, and some depend on earlier ones:
// the services come before m_openingSettings and the lighting indicator, and m_footer before the
// label and buttons that have it as parent. The profile live at this moment becomes the first undo
// point. The two sections and the sample readout start without a parent and get one when they are
// added to the layout of the scrolling body.
LaserTuningPanel::LaserTuningPanel(std::function<void()> onClose, QString sceneKey, LaserSceneLabel sceneLabel,
                                   Sources sources, QWidget *parent)
    : QFrame(parent), m_onClose(std::move(onClose)), m_sceneKey(std::move(sceneKey)),
      m_sceneLabel(std::move(sceneLabel)),
      m_calibration(sources.calibration ? *sources.calibration : CameraCalibration::instance()),
      m_runtime(sources.runtime ? *sources.runtime : LaserDetectionRuntime::instance()),
      m_hardware(sources.hardware ? *sources.hardware : CameraHardwareController::instance()),
      m_openingSettings(m_runtime.settings()), m_message(initialMessage()), m_close(new QToolButton(this)),
      m_lightingIndicator(new CameraLightingIndicator(m_calibration, {}, this)),
      m_brightnessLabel(new QLabel(this)), m_brightness(new QSlider(Qt::Horizontal, this)),
      m_sceneLine(new TrText(QString(), this)), m_mappingHint(new QLabel(this)), m_frameRate(new QLabel(this)),
      m_scroll(new QScrollArea(this)),
      m_manualSection(new LaserTuningSection(QStringLiteral("Ustawienia ręczne (starszy tryb)"))),
      m_diagnosticsSection(new LaserTuningSection(QStringLiteral("Diagnostyka kamery"))),
      m_sample(new LaserSampleReadout), m_footer(new QWidget(this)), m_messageLabel(new QLabel(m_footer)),
      m_undo(new QPushButton(m_footer)), m_defaults(new QPushButton(m_footer)), m_save(new QPushButton(m_footer))
{
    setObjectName(QStringLiteral("laserTuningPanel"));
    setPalette(laserTuningPalette());

    // ---- header ----
    auto *title = new TrText(QStringLiteral("STROJENIE LASERA"), this);
    title->setObjectName(QStringLiteral("laserTuningTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title->setFont(titleFont);
    QPalette accent = title->palette();
    accent.setColor(QPalette::WindowText, AppPalette::error);
    title->setPalette(accent);
    m_close->setObjectName(QStringLiteral("closeLaserTuning"));
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("✕"));
    m_close->setFixedSize(30, 30);
    // The panel does not close itself; it only reports the click. With no callback given, the
    // button does nothing.
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(title, 1);
    header->addWidget(m_close);

    // ---- fixed station lines ----
    auto *station = new StationTuningControls(m_calibration, this);

    m_brightnessLabel->setObjectName(QStringLiteral("brightnessLabel"));
    m_brightness->setObjectName(QStringLiteral("brightnessSlider"));
    installWheelGuard(m_brightness);
    m_brightness->setRange(0, brightnessSteps);
    m_brightness->setPageStep(1);
    // Strong focus takes Tab and clicks but not the wheel, so the arrow keys work without the
    // wheel moving the focus here.
    m_brightness->setFocusPolicy(Qt::StrongFocus);
    connect(m_brightness, &QSlider::valueChanged, this, [this](int position) {
        // Position 0 is 20% and position 9 is 0.2 + 9 * 0.05 = 0.65. The value is applied at every
        // step, also during a drag, so the scene follows the handle.
        m_calibration.visuals().setSceneBrightness(brightnessMinimum + position * brightnessStep);
        // A drag is saved when it is let go; a key press or a click on the track is a whole change by itself.
        if (!m_brightness->isSliderDown())
            runDetached(m_calibration.saveSceneBrightness(), QStringLiteral("saving the scene brightness"));
    });
    // Writes once for the whole drag, whose steps the handler above applied without saving.
    connect(m_brightness, &QSlider::sliderReleased, this, [this] {
        runDetached(m_calibration.saveSceneBrightness(), QStringLiteral("saving the scene brightness"));
    });

    m_sceneLine->setObjectName(QStringLiteral("sceneLine"));
    m_sceneLine->setOverflow(TextOverflow::ellipsis);
    m_sceneLine->setMaxLines(1);
    QFont sceneFont = m_sceneLine->font();
    sceneFont.setBold(true);
    m_sceneLine->setFont(sceneFont);
    m_mappingHint->setObjectName(QStringLiteral("mappingHint"));
    m_mappingHint->setWordWrap(true);
    m_mappingHint->setForegroundRole(QPalette::PlaceholderText);
    m_frameRate->setObjectName(QStringLiteral("frameRate"));
    m_frameRate->setForegroundRole(QPalette::PlaceholderText);

    // ---- scrolling area ----
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("laserTuningScrollBody"));
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 6, 0);
    bodyColumn->setSpacing(6);
    m_hardwarePanel = new CameraHardwarePanel(m_hardware, m_calibration, body);
    bodyColumn->addWidget(m_hardwarePanel);
    m_manualSection->setObjectName(QStringLiteral("manualSection"));
    m_diagnosticsSection->setObjectName(QStringLiteral("diagnosticsSection"));
    bodyColumn->addWidget(m_manualSection);
    bodyColumn->addWidget(m_diagnosticsSection);
    bodyColumn->addSpacing(6);
    bodyColumn->addWidget(headingLabel(QStringLiteral("OSTATNI KANDYDAT LASERA"), body));
    bodyColumn->addWidget(hintLabel(
        QStringLiteral("Próbka może być odrzucona przez ochronę sceny. Wynik strzału sprawdzaj na celu."), body));
    bodyColumn->addWidget(m_sample);
    bodyColumn->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("laserTuningScroll"));
    // The body already has its layout here, as QScrollArea needs: a layout added after setWidget
    // would leave the body invisible. The scroll area takes ownership of the body.
    m_scroll->setWidget(body);
    m_scroll->setWidgetResizable(true);
    // The body is resized to the width of the viewport, so long texts wrap and only vertical
    // scrolling is left.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Neither layer may fill its background, or it would cover the card drawn in paintEvent(). The
    // body's flag must be cleared after setWidget, which turns it on.
    m_scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    // Both sections are empty until they are first expanded; these slots build their content and
    // drop it again.
    connect(m_manualSection, &LaserTuningSection::expandedChanged, this, &LaserTuningPanel::setManualOpen);
    connect(m_diagnosticsSection, &LaserTuningSection::expandedChanged, this, &LaserTuningPanel::setDiagnosticsOpen);

    // ---- footer: message and the three buttons, while the manual settings are open ----
    m_messageLabel->setObjectName(QStringLiteral("tuningMessage"));
    m_messageLabel->setWordWrap(true);
    m_undo->setObjectName(QStringLiteral("undoTuning"));
    m_defaults->setObjectName(QStringLiteral("defaultTuning"));
    m_save->setObjectName(QStringLiteral("saveTuning"));
    // The Ignored policy takes the size hints out of the sharing, so the stretch factors below
    // split the row 1:1:2. The lower limit for each button is set in refreshTexts().
    for (QPushButton *button : {m_undo, m_defaults, m_save})
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_undo, 1);
    buttons->addWidget(m_defaults, 1);
    buttons->addWidget(m_save, 2);
    auto *footerColumn = new QVBoxLayout(m_footer);
    footerColumn->setContentsMargins(0, 4, 0, 0);
    footerColumn->setSpacing(6);
    footerColumn->addWidget(m_messageLabel);
    footerColumn->addLayout(buttons);
    // The three buttons act on the manual settings, so setManualOpen() shows them together with
    // the sliders.
    m_footer->setVisible(false);
    connect(m_undo, &QPushButton::clicked, this, &LaserTuningPanel::undo);
    connect(m_defaults, &QPushButton::clicked, this, &LaserTuningPanel::defaults);
    connect(m_save, &QPushButton::clicked, this,
            [this] { runDetached(save(), QStringLiteral("saving the scene's laser tuning")); });

    // ---- the whole panel ----
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(6);
    column->addLayout(header);
    column->addWidget(m_lightingIndicator);
    column->addWidget(station);
    column->addWidget(m_brightnessLabel);
    column->addWidget(m_brightness);
    column->addWidget(m_sceneLine);
    column->addWidget(m_mappingHint);
    column->addWidget(m_frameRate);
    // The only stretching item: it takes the height the other rows leave, and the footer stays in
    // view below it while the body scrolls.
    column->addWidget(m_scroll, 1);
    column->addWidget(m_footer);

    // The services are used by reference and must outlive the panel. Qt removes these connections
    // when the panel is destroyed, since it is their context object.
    connect(&m_calibration.run(), &CalibrationRun::changed, this, &LaserTuningPanel::refreshCalibration);
    connect(&m_calibration.visuals(), &SceneVisualValues::changed, this, &LaserTuningPanel::refreshCalibration);
    connect(&m_runtime, &LaserDetectionRuntime::settingsChanged, this, &LaserTuningPanel::refreshProfile);
    connect(&m_runtime, &LaserDetectionRuntime::cameraFrameRateChanged, this, &LaserTuningPanel::refreshFrameRate);
    connect(&m_hardware, &CameraHardwareController::changed, this, &LaserTuningPanel::refreshFrameRate);
    connect(&m_runtime, &LaserDetectionRuntime::lastSampleChanged, this,
            [this] { m_sample->setSample(m_runtime.lastSample()); });
    // The frame rate line needs no call of its own here because refreshTexts() ends up refreshing
    // it too.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        refreshTexts();
        refreshCalibration();
        refreshMessage();
    });
    // First fill, as the signals tell only of later changes. refreshProfile() is left out because
    // no slider exists before the manual section is opened.
    m_sample->setSample(m_runtime.lastSample());
    refreshTexts();
    refreshCalibration();
    refreshMessage();
}

// The close callback has to name the panel, yet the panel's constructor needs the callback. A
// shared QPointer breaks the circle: the callback holds it while it is still null, and it is
// filled as soon as the panel exists.
LaserTuningPanel *LaserTuningPanel::showIn(OverlayHost &host, const QString &sceneKey,
                                           const LaserSceneLabel &sceneLabel, int width,
                                           std::function<void()> onClosed, Sources sources)
{
    // The callback may run after the host or the panel has been destroyed; both pointers turn null
    // then and the host call is skipped.
    QPointer<OverlayHost> hostGuard(&host);
    auto panel = std::make_shared<QPointer<LaserTuningPanel>>();
    auto close = [hostGuard, panel, onClosed] {
        if (hostGuard && *panel)
            hostGuard->close(*panel);
        // Runs after the host has closed the panel, and also when there was nothing left to close,
        // so the caller hears of each call.
        if (onClosed)
            onClosed();
    };
    *panel = new LaserTuningPanel(close, sceneKey, sceneLabel, sources);
    (*panel)->setPreferredWidth(width);
    host.showPanel(*panel, Qt::AlignRight | Qt::AlignTop, QMargins(0, topMargin, edgeMargin, edgeMargin));
    // The panel fades in over 200 ms; the effect goes once it is fully shown, so it costs nothing afterwards.
    auto *fade = new QGraphicsOpacityEffect(*panel);
    // Starts fully transparent, so the panel does not show at full strength before the animation's
    // first step.
    fade->setOpacity(0.0);
    (*panel)->setGraphicsEffect(fade);
    // Parented to the panel, so closing the panel during the fade ends the animation with it.
    auto *fadeIn = new QPropertyAnimation(fade, "opacity", *panel);
    fadeIn->setDuration(200);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    // Setting a null effect makes the widget delete the old one. The captured copy is a QPointer,
    // which is null if the panel has gone by then.
    QObject::connect(fadeIn, &QPropertyAnimation::finished, *panel, [shown = *panel] {
        if (shown)
            shown->setGraphicsEffect(nullptr);
    });
    // The animation deletes itself when it stops, so no pointer to it may be kept.
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    return *panel;
}

// Draws the whole background itself and does not call QFrame, so a frame shape set on the panel
// would not appear.
void LaserTuningPanel::paintEvent(QPaintEvent *)
{
    paintLaserTuningCard(*this, 14);
}

// The width is both fixed on the widget and remembered for sizeHint(), so the two agree;
// updateGeometry() tells a surrounding layout that the hint has changed.
void LaserTuningPanel::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    setFixedWidth(width);
    updateGeometry();
}

QSize LaserTuningPanel::sizeHint() const
{
    // As tall as the host lets it be: the scrolling area takes what the fixed lines leave.
    return {m_preferredWidth, QWIDGETSIZE_MAX};
}

// Numbers start at 1: slider(3) is m_sliders[2]. Returns null for 0, for 9 and for any number
// while the manual section is closed.
LaserTuningSlider *LaserTuningPanel::slider(int number) const
{
    if (number < 1 || number > static_cast<int>(m_sliders.size()))
        return nullptr;
    return m_sliders[static_cast<std::size_t>(number - 1)];
}

// Starts from the profile live at the moment of the call, so an edit keeps what a preset, undo or
// defaults set before it. The sliders are not touched here; they follow through settingsChanged.
void LaserTuningPanel::change(const std::function<LaserDetectionSettingsPtr(const LaserDetectionSettings &)> &change)
{
    m_runtime.setSettings(change(*m_runtime.settings()));
}

// Goes back to the profile that was live when the panel opened, or to the last one saved from it.
// Only the live profile changes; nothing is written to the store.
void LaserTuningPanel::undo()
{
    m_runtime.setSettings(m_openingSettings);
    m_message = QStringLiteral("Przywrócono ostatnio zapisane lub początkowe ustawienia.");
    refreshMessage();
}

// Leaves m_openingSettings alone, so undo can still bring back the earlier profile. The defaults
// depend on the scene key.
void LaserTuningPanel::defaults()
{
    m_runtime.setSettings(LaserDetectionRuntime::defaultsForScene(m_sceneKey));
    m_message = QStringLiteral("Domyślne aktywne. Zapisz dla sceny, aby je zachować.");
    refreshMessage();
}

// A coroutine: the panel may be destroyed while the write is awaited. What is needed afterwards is
// therefore copied into locals first, and members are touched only once the guard has been
// checked.
QCoro::Task<> LaserTuningPanel::save()
{
    QPointer<LaserTuningPanel> self(this);
    LaserDetectionSettings::Changes renamed;
    renamed.profileName = LaserTuningStore::savedProfileName();
    // A snapshot of the live profile under the name used for saved ones. The same object is
    // written, made live and kept as the undo point, so the three cannot differ.
    const LaserDetectionSettingsPtr stored = m_runtime.settings()->copyWith(renamed);
    LaserDetectionRuntime &runtime = m_runtime; // outlives the panel
    const QString sceneKey = m_sceneKey;

    // The temporary store lives until the end of this full expression, so it outlasts the awaited
    // write.
    const WriteResult result = co_await LaserTuningStore(sceneKey).save(stored);
    // Another scene may have become active during the write, and its live profile must not be
    // replaced by this one. The step comes before the guard because it should also happen when the
    // panel has been closed.
    if (result.ok && LaserTuningActivation::activeSceneKey() == sceneKey)
        runtime.setSettings(stored);
    if (!self)
        co_return; // closed meanwhile: the file is written, nothing is left to show
    // Only a successful write moves the undo point; after a failure, undo still returns to the
    // earlier profile.
    if (result.ok) {
        m_openingSettings = stored;
        m_message = QStringLiteral("Zapisano dla tej sceny.");
    } else {
        m_message = QStringLiteral("Nie udało się zapisać strojenia.");
    }
    refreshMessage();
    // Sent after a failed write as well, once the message is up to date, but not when the panel
    // closed during the write.
    emit saveFinished();
}

void LaserTuningPanel::setManualOpen(bool open)
{
    m_manualOpen = open;
    if (open) {
        buildManualContent();
    } else {
        // The sliders, the inner sections and the preset picker go with it; reopening starts them afresh.
        m_manualSection->clearContent();
        // These pointers lead into the content just cleared. Nulling them lets refreshProfile()
        // and slider() see that no sliders exist.
        m_sliders.fill(nullptr);
        m_advancedSection = nullptr;
        m_presetSection = nullptr;
        m_picker = nullptr;
    }
    m_footer->setVisible(open);
}

// Makes the sliders first and spreads them over two groups afterwards, then hands the finished
// tree to the section. Each pointer set here must also be reset in setManualOpen().
void LaserTuningPanel::buildManualContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    const auto &rows = sliderRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliderRow &row = rows[i];
        // Captured by value below, so each slider keeps writing to its own field after the loop
        // has moved on.
        const auto member = row.member;
        m_sliders[i] = new LaserTuningSlider(
            QString::fromUtf8(row.label), row.minimum, row.maximum,
            [this, member](double value) {
                // A moved slider reaches the runtime through change(), which passes the current
                // profile to withValue() and publishes the copy with this one field replaced.
                change([member, value](const LaserDetectionSettings &settings) {
                    return withValue(settings, member, value);
                });
            },
            content);
        m_sliders[i]->setObjectName(QStringLiteral("laserSlider%1").arg(i + 1));
    }

    column->addWidget(headingLabel(QStringLiteral("PODSTAWOWE"), content));
    column->addWidget(hintLabel(QStringLiteral("Większa minimalna plamka odrzuca drobny szum. Dłuższy odstęp "
                                               "ogranicza powtórne zliczenie błysku, ale też bardzo szybkie strzały."),
                                content));
    column->addWidget(m_sliders[0]);
    column->addWidget(m_sliders[1]);

    m_advancedSection = new LaserTuningSection(QStringLiteral("Zaawansowane progi detekcji"), content);
    m_advancedSection->setObjectName(QStringLiteral("advancedSection"));
    auto *advanced = new QWidget;
    auto *advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->setContentsMargins(0, 0, 0, 0);
    advancedColumn->setSpacing(4);
    advancedColumn->addWidget(hintLabel(QStringLiteral("Większe progi wymagają silniejszego sygnału. Zmieniaj po "
                                                       "jednym parametrze i sprawdzaj strzał na scenie."),
                                        advanced));
    // Indexes 2 to 7, which are sliders 3 to 8.
    for (std::size_t i = 2; i < m_sliders.size(); ++i)
        advancedColumn->addWidget(m_sliders[i]);
    m_advancedSection->setContent(advanced);
    column->addWidget(m_advancedSection);

    // The picker is made now, so it reads the preset file at once, and lives while its section is collapsed.
    m_presetSection = new LaserTuningSection(QStringLiteral("Zestawy ustawień"), content);
    m_presetSection->setObjectName(QStringLiteral("presetSection"));
    m_picker = new LaserPresetPicker(m_runtime);
    m_presetSection->setContent(m_picker);
    column->addWidget(m_presetSection);

    m_manualSection->setContent(content);
    // The sliders were created with ranges but no values; this puts the live profile into them.
    refreshProfile();
}

void LaserTuningPanel::setDiagnosticsOpen(bool open)
{
    if (open)
        m_diagnosticsSection->setContent(new CameraDiagnosticControls(m_calibration));
    else
        m_diagnosticsSection->clearContent(); // built again on the next opening
}

// Runs for changes of the calibration run, the scene visuals and the language, and rebuilds the
// brightness row and the mapping hint from current values.
void LaserTuningPanel::refreshCalibration()
{
    const bool mapped = m_calibration.run().mapping().has_value();
    const double brightness = m_calibration.visuals().sceneBrightness();
    m_brightnessLabel->setText(brightnessText(brightness, !AppLanguage::selected().isPolish()));
    {
        // Without the blocker, setValue would fire valueChanged, which applies and saves the
        // brightness again. It would also snap a value between steps: 0.67 gives position 9, and
        // 0.65 would be written back.
        const QSignalBlocker quiet(m_brightness);
        // Rounded because the division may fall just short of a whole step; truncation could then
        // show 0.65 at position 8 instead of 9.
        m_brightness->setValue(static_cast<int>(std::lround((brightness - brightnessMinimum) / brightnessStep)));
    }
    // The brightness can be changed only with a valid mapping and outside a running calibration.
    m_brightness->setEnabled(mapped && !m_calibration.run().calibrating());
    m_mappingHint->setText(localizedLiteral(
        mapped ? QStringLiteral("Kamera analizuje czerwony impuls tylko w obrysie ekranu.")
               : QStringLiteral("Najpierw skalibruj położenie ekranu za pomocą QR.")));
}

// Called on each profile change, whoever made it, so undo, defaults and presets move the sliders
// as well. While the manual section is closed the pointers are null and nothing happens.
void LaserTuningPanel::refreshProfile()
{
    const LaserDetectionSettings &settings = *m_runtime.settings();
    const auto &rows = sliderRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (m_sliders[i])
            m_sliders[i]->setValue(settings.*rows[i].member);
    }
}

void LaserTuningPanel::refreshTexts()
{
    m_close->setToolTip(localizedLiteral(QStringLiteral("Zamknij strojenie")));
    const QString scene = m_sceneLabel.translated ? localizedLiteral(m_sceneLabel.text) : m_sceneLabel.text;
    // The line is joined from parts that are already in their final language, so it is set as a
    // literal. With the scene name "A" in Polish it reads "SCENA: A".
    m_sceneLine->setLiteral(localizedLiteral(QStringLiteral("SCENA")) + QStringLiteral(": ") + scene);
    refreshFrameRate();
    // The three labels must be set before the loop below measures them, since a button's size hint
    // follows its text and a change of language changes the widths.
    m_undo->setText(localizedLiteral(QStringLiteral("COFNIJ")));
    m_defaults->setText(localizedLiteral(QStringLiteral("DOMYŚLNE")));
    m_save->setText(localizedLiteral(QStringLiteral("ZAPISZ DLA SCENY")));
    // The row shares its width by stretch; no button may be squeezed below its own label.
    for (QPushButton *button : {m_undo, m_defaults, m_save})
        button->setMinimumWidth(button->sizeHint().width());
}

// Depends on two sources, the runtime's frame rate text and the camera's presence, and is
// therefore connected to the signals of both.
void LaserTuningPanel::refreshFrameRate()
{
    // Without a camera no frame will come: say so, as the camera card does, rather than wait for frames for ever.
    const QString status =
        m_hardware.hasNoCamera() ? QStringLiteral("Brak wykrytej kamery") : m_runtime.cameraFrameRate();
    m_frameRate->setText(displayedNativeStatus(status));
}

// m_message holds the Polish literal, so calling this after a language change shows the same
// message in the new language.
void LaserTuningPanel::refreshMessage()
{
    m_messageLabel->setText(localizedLiteral(m_message));
}

} // namespace velkor
