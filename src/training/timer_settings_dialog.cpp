/*
 * Edits a copy of the timer settings, lets the user hear them and has the store write them. A
 * control's handler copies m_value, changes its own fields and calls updateValue, which cancels a
 * running test, stores the copy and calls refresh to redraw the widgets from it. Tests run in a
 * start controller that preview() creates on first use; its changes redraw only the test block.
 * save starts writeValue, which reports back through saveFinished if the dialog still exists.
 * showTimerSettings runs the dialog as a modal and stops a test when it closes.
 */
#include "training/timer_settings_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/training_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/async_flow.h"
#include "platform/number_format.h"
#include "platform/modal_dialog.h"
#include "training/dialog_parts.h"
#include "training/distance_calibration_dialog.h"
#include "training/range_slider.h"
#include "training/timer_start_controller.h"
#include "platform/widget_wheel_guard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The outer layout takes 24 pixels from it on either side, which is the 48 subtracted for the
// scroll area's content.
constexpr int dialogWidth = 560;
constexpr int shotVolumePositions = 1000; // "continuous": fine enough that no step can be felt

QString secondsText(double seconds)
{
    return formatFixed(seconds, 1) + QStringLiteral(" s");
}

QString hertzText(double hertz)
{
    return QString::number(roundToInteger(hertz)) + QStringLiteral(" Hz");
}

// Title, second line and switch in one row.
QCheckBox *switchRow(const QString &title, const QString &subtitle, QWidget *parent, QVBoxLayout *column)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new TrText(title, row);
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(dialog_parts::note(subtitle, row, true));
    layout->addLayout(texts, 1);
    auto *box = new QCheckBox(row);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));
    layout->addWidget(box, 0, Qt::AlignVCenter);
    column->addWidget(row);
    return box;
}

// One half of the delay choice. The object name is what the dialog's style sheet selects by, so it
// has to match the names used there.
QPushButton *segment(QWidget *parent, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- SliderRow ----------------------------------------------------------------------------------------------

TimerSettingsDialog::SliderRow::SliderRow(const QString &literal, double minimum, double maximum, int steps,
                                          std::function<QString(double)> format, QWidget *parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_steps(steps), m_format(std::move(format)),
      m_label(new TrText(literal, this)), m_valueText(new QLabel(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    // The slider holds whole positions from 0 to steps; display and valueAt convert to and from
    // the real range. The row shows no value until display is called, and steps must not be zero,
    // since valueAt divides by it.
    m_slider->setRange(0, steps);
    installWheelGuard(m_slider);
    m_slider->setPageStep(1);
    m_slider->setTracking(true);
    m_valueText->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: bold;"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->addWidget(m_label, 1);
    top->addWidget(m_valueText);
    column->addLayout(top);
    column->addWidget(m_slider);
}

// Shows the value as it is while the handle goes to the nearest position: 0.7 s in a range of 0 to
// 15 with 30 steps gives 1.4, so the handle stands at 1 (0.5 s) and the text still says 0.7.
// Moving the handle emits valueChanged, so the dialog calls this with m_refreshing set.
void TimerSettingsDialog::SliderRow::display(double value)
{
    // An empty range would divide by zero and puts the handle at the start.
    const double fraction = m_maximum > m_minimum ? (value - m_minimum) / (m_maximum - m_minimum) : 0.0;
    // NaN would pass through the clamp and has no defined rounding, so a fraction that is not
    // finite also goes to position 0. Values outside the range stop at its ends.
    const double position = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * m_steps : 0.0;
    m_slider->setValue(static_cast<int>(std::lround(position)));
    m_valueText->setText(m_format(value));
    m_slider->setToolTip(m_format(value)); // the slider's own label while it is dragged
}

double TimerSettingsDialog::SliderRow::valueAt(int position) const
{
    // For the beep length, 0.2 to 1.0 in 8 steps, position 3 gives 0.2 + 3 * 0.8 / 8 = 0.5. The
    // product is taken in floating point before the division, so no integer division cuts it off.
    return m_minimum + position * (m_maximum - m_minimum) / m_steps;
}

// ---- the dialog ---------------------------------------------------------------------------------------------

TimerSettingsDialog::TimerSettingsDialog(TrainingTimerSettings settings, TimerSettingsStore store,
                                         NativeTimerAudio audio, std::shared_ptr<OneShotTimers> timers,
                                         QWidget *parent)
    : QFrame(parent), m_value(settings), m_store(std::move(store)), m_audio(std::move(audio)),
      m_timers(std::move(timers))
{
    setObjectName(QStringLiteral("timerSettingsDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(dialogWidth);
    // setStyleSheet replaces the whole sheet, so the card's own rules are read back and the new
    // ones appended; this has to follow styleCard. The two segments look like one control: only
    // the outer corners are round, and the right one has no left border, which leaves a single
    // line between them.
    setStyleSheet(styleSheet() + AppStyle::sheet(
        u"#fixedDelaySegment, #randomDelaySegment { padding: 7px 12px; border: 1px solid @controlLine;"
        " font-weight: bold; }"
        "#fixedDelaySegment { border-top-left-radius: 8px; border-bottom-left-radius: 8px;"
        " border-top-right-radius: 0; border-bottom-right-radius: 0; }"
        "#randomDelaySegment { border-top-right-radius: 8px; border-bottom-right-radius: 8px;"
        " border-top-left-radius: 0; border-bottom-left-radius: 0; border-left: none; }"
        "#fixedDelaySegment:checked, #randomDelaySegment:checked { background: @accent; color: @onAccent; }"
        "#calibrationRow { text-align: left; padding: 10px 12px; border-radius: 8px; }"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 16, 24, 18);
    outer->setSpacing(10);

    // Header.
    auto *header = new QHBoxLayout;
    header->addWidget(dialog_parts::title(QStringLiteral("TIMER I WIDOK"), this), 1);
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(34, 34);
    m_close->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_close);
    outer->addLayout(header);

    // Made without a parent and handed to the scroll area further down. The header above and the
    // save button below are laid out outside it, so both stay in view while the settings scroll.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);

    // 1. Distance calibration.
    m_calibrationRow = new QPushButton(content);
    m_calibrationRow->setObjectName(QStringLiteral("calibrationRow"));
    m_calibrationRow->setCursor(Qt::PointingHandCursor);
    {
        auto *rowLayout = new QHBoxLayout(m_calibrationRow);
        rowLayout->setContentsMargins(12, 8, 12, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new TrText(QStringLiteral("Kalibracja odległości"), m_calibrationRow);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        m_calibrationDetail = new QLabel(m_calibrationRow);
        m_calibrationDetail->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
        texts->addWidget(title);
        texts->addWidget(m_calibrationDetail);
        rowLayout->addLayout(texts, 1);
        auto *chevron = new QLabel(QStringLiteral("›"), m_calibrationRow);
        rowLayout->addWidget(chevron);
        // The labels lie on top of the button and would take the mouse events; made transparent to
        // them, they let a click on the text reach the button.
        for (QWidget *label : std::initializer_list<QWidget *>{title, m_calibrationDetail, chevron})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button takes its size hint from its own text and icon, not from a layout placed
        // inside it, so the height for the two lines has to be given here.
        m_calibrationRow->setMinimumHeight(58);
    }
    column->addWidget(m_calibrationRow);

    // 2-5. Start of the run.
    column->addSpacing(8);
    column->addWidget(dialog_parts::sectionTitle(QStringLiteral("START TRENINGU"), content));
    m_voice = switchRow(QStringLiteral("„Strzelec gotów?”"),
                        QStringLiteral("Opóźnienie liczone od końca komendy głosowej."), content, column);
    m_fixedSegment = segment(content, "fixedDelaySegment");
    m_randomSegment = segment(content, "randomDelaySegment");
    // Exclusive: checking one segment unchecks the other, which is why refresh checks one and
    // leaves the other alone.
    auto *segments = new QButtonGroup(this);
    segments->setExclusive(true);
    segments->addButton(m_fixedSegment);
    segments->addButton(m_randomSegment);
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_fixedSegment, 1);
        row->addWidget(m_randomSegment, 1);
        column->addLayout(row);
    }
    // A container of its own, so that refresh can hide range, slider and note with one call when
    // the fixed delay is chosen.
    m_randomBlock = new QWidget(content);
    {
        auto *block = new QVBoxLayout(m_randomBlock);
        block->setContentsMargins(0, 6, 0, 0);
        block->setSpacing(2);
        m_rangeText = new QLabel(m_randomBlock);
        m_range = new RangeSlider(m_randomBlock);
        m_range->setRange(0.0, 15.0, 30);
        m_range->setLabelFormat(secondsText);
        block->addWidget(m_rangeText);
        block->addWidget(m_range);
        block->addWidget(
            dialog_parts::note(QStringLiteral("Czas jest losowany na każdą serię. Bez widocznego odliczania."),
                               m_randomBlock, true));
    }
    column->addWidget(m_randomBlock);
    // 15 s in 30 steps is half a second a step, which the one decimal of secondsText shows
    // exactly. It shares its place in the column with the random block; refresh shows one of the
    // two.
    m_fixedDelay = new SliderRow(QStringLiteral("Opóźnienie"), 0.0, 15.0, 30, secondsText, content);
    column->addWidget(m_fixedDelay);

    // 6-12. Sound of the timer.
    column->addSpacing(8);
    column->addWidget(dialog_parts::sectionTitle(QStringLiteral("DŹWIĘK TIMERA"), content));
    // The step follows from range and count: 1.0 / 20 is 5% for both volumes, 2000 / 8 is 250 Hz
    // for the pitch and 0.8 / 8 is 0.1 s for the length.
    m_volume = new SliderRow(QStringLiteral("Głośność sygnału"), 0.0, 1.0, 20, dialog_parts::percentText, content);
    m_voiceVolume =
        new SliderRow(QStringLiteral("Głośność komendy"), 0.0, 1.0, 20, dialog_parts::percentText, content);
    m_frequency = new SliderRow(QStringLiteral("Wysokość sygnału"), 2000.0, 4000.0, 8, hertzText, content);
    m_beepDuration = new SliderRow(QStringLiteral("Długość sygnału"), 0.2, 1.0, 8, secondsText, content);
    for (QWidget *row : std::initializer_list<QWidget *>{m_volume, m_voiceVolume, m_frequency, m_beepDuration})
        column->addWidget(row);
    column->addWidget(dialog_parts::note(
        QStringLiteral("Krótki, jednostajny buzzer. Głośność zależy również od ustawień komputera i głośników."),
        content, true));
    m_previewSignal = new QPushButton(content);
    m_testSequence = new QPushButton(content);
    m_cancelTest = new QPushButton(content);
    for (QPushButton *button : {m_previewSignal, m_testSequence, m_cancelTest})
        button->setCursor(Qt::PointingHandCursor);
    {
        auto *row = new QHBoxLayout;
        row->addWidget(m_previewSignal);
        row->addWidget(m_testSequence);
        row->addWidget(m_cancelTest);
        row->addStretch(1);
        column->addLayout(row);
    }
    m_testStatus = new QLabel(content);
    m_testStatus->setWordWrap(true);
    m_testStatus->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: bold;"));
    column->addWidget(m_testStatus);

    // 13-17. Results on the scene.
    column->addSpacing(8);
    column->addWidget(dialog_parts::sectionTitle(QStringLiteral("WYNIKI NA SCENIE"), content));
    column->addWidget(new TrText(QStringLiteral("Układ parametrów"), content));
    m_hud = new QComboBox(content);
    installWheelGuard(m_hud);
    // The items start without text. refresh fills them in by index, so the order here must match
    // the order there; the choice itself travels as the enum value in the item data.
    m_hud->addItem(QString(), int(TrainingHudLayout::overlay));
    m_hud->addItem(QString(), int(TrainingHudLayout::bottom));
    m_hud->addItem(QString(), int(TrainingHudLayout::hidden));
    column->addWidget(m_hud);
    m_recentShots = switchRow(QStringLiteral("Wszystkie strzały i splity w nakładce"),
                              QStringLiteral("Lista rośnie w dół ekranu; długie serie można przewijać."), content,
                              column);
    m_shotSound = switchRow(QStringLiteral("Realistyczny dźwięk strzału"),
                            QStringLiteral("Wspólne ustawienie dla każdej sceny, także przy pudle."), content, column);
    m_shotVolumeText = new QLabel(content);
    m_shotVolume = new QSlider(Qt::Horizontal, content);
    installWheelGuard(m_shotVolume);
    // Unlike the slider rows, this one is a bare slider converted by hand: its handler divides by
    // the number of positions and refresh multiplies by it.
    m_shotVolume->setRange(0, shotVolumePositions);
    column->addWidget(m_shotVolumeText);
    column->addWidget(m_shotVolume);

    // 18. The save error.
    m_errorLabel = dialog_parts::errorLine(content);
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    auto *scroll = new dialog_parts::FittingScrollArea(content, dialogWidth - 48, this);
    outer->addWidget(scroll, 1);
    m_save = dialog_parts::primaryButton(this);
    m_save->setMinimumHeight(40);
    outer->addWidget(m_save);

    // Every control builds the new settings from the edited value and passes them to updateValue.
    connect(m_close, &QToolButton::clicked, this, &TimerSettingsDialog::closeRequested);
    connect(m_calibrationRow, &QPushButton::clicked, this, &TimerSettingsDialog::openDistanceCalibration);
    // clicked comes from the user and is not emitted by setChecked, so refresh can set the boxes
    // without running these handlers, and they need no m_refreshing check.
    connect(m_voice, &QCheckBox::clicked, this, [this](bool on) {
        TrainingTimerSettings next = m_value;
        next.voice = on;
        updateValue(next);
    });
    connect(m_fixedSegment, &QPushButton::clicked, this, [this] {
        TrainingTimerSettings next = m_value;
        next.randomDelay = false;
        updateValue(next);
    });
    connect(m_randomSegment, &QPushButton::clicked, this, [this] {
        TrainingTimerSettings next = m_value;
        next.randomDelay = true;
        updateValue(next);
    });
    // Both ends are taken over together, so the settings do not hold a new minimum beside an old
    // maximum in between.
    connect(m_range, &RangeSlider::valuesChanged, this, [this](double lower, double upper) {
        TrainingTimerSettings next = m_value;
        next.minimumDelay = lower;
        next.maximumDelay = upper;
        updateValue(next);
    });
    // Ties a row to one field through a member pointer. The inner lambda captures row and field by
    // value, because both parameters are gone by the time the slider moves.
    const auto bindSlider = [this](SliderRow *row, double TrainingTimerSettings::*field) {
        connect(row->slider(), &QSlider::valueChanged, this, [this, row, field](int position) {
            // Without this, merely showing a value off the slider's grid would change it: a delay
            // of 0.7 puts the handle at position 1, and the signal would write 0.5 back into the
            // settings.
            if (m_refreshing)
                return;
            TrainingTimerSettings next = m_value;
            next.*field = row->valueAt(position);
            updateValue(next);
        });
    };
    bindSlider(m_fixedDelay, &TrainingTimerSettings::fixedDelay);
    bindSlider(m_volume, &TrainingTimerSettings::volume);
    bindSlider(m_voiceVolume, &TrainingTimerSettings::voiceVolume);
    bindSlider(m_frequency, &TrainingTimerSettings::frequency);
    bindSlider(m_beepDuration, &TrainingTimerSettings::beepDuration);
    connect(m_previewSignal, &QPushButton::clicked, this, [this] {
        // The beep alone, at once: no command and no delay, whatever the settings say.
        TrainingTimerSettings beepOnly = m_value;
        beepOnly.voice = false;
        beepOnly.randomDelay = false;
        beepOnly.fixedDelay = 0.0;
        startPreview(beepOnly);
    });
    // Plays the settings as edited at this moment, saved or not, with the voice command and the
    // delay they ask for.
    connect(m_testSequence, &QPushButton::clicked, this, [this] { startPreview(m_value); });
    connect(m_cancelTest, &QPushButton::clicked, this, [this] { preview().cancel(); });
    // activated reports a choice by the user and not a setCurrentIndex from the code, so refresh
    // does not come back through here.
    connect(m_hud, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return; // an empty choice changes nothing
        TrainingTimerSettings next = m_value;
        next.hud = static_cast<TrainingHudLayout>(m_hud->itemData(index).toInt());
        updateValue(next);
    });
    connect(m_recentShots, &QCheckBox::clicked, this, [this](bool on) {
        TrainingTimerSettings next = m_value;
        next.recentShots = on;
        updateValue(next);
    });
    connect(m_shotSound, &QCheckBox::clicked, this, [this](bool on) {
        TrainingTimerSettings next = m_value;
        next.shotSound = on;
        updateValue(next);
    });
    connect(m_shotVolume, &QSlider::valueChanged, this, [this](int position) {
        if (m_refreshing)
            return;
        TrainingTimerSettings next = m_value;
        // The cast matters: integers would divide to 0 for every position below 1000. Position 250
        // gives 0.25.
        next.shotVolume = double(position) / shotVolumePositions;
        updateValue(next);
    });
    connect(m_save, &QPushButton::clicked, this, &TimerSettingsDialog::save);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &TimerSettingsDialog::refresh);
    // The buttons, list items and several labels were created empty; this first call fills in
    // their texts and the initial values.
    refresh();
}

TimerSettingsDialog::~TimerSettingsDialog()
{
    // The controller is a child object and would be deleted only by the base class, after this
    // class's members are gone. Disconnecting and disposing of it here keeps a late change signal
    // from redrawing a half-destroyed dialog.
    disposePreview();
}

// Ends the test for good. It may be called repeatedly, and is: once when the modal closes and
// again from the destructor.
void TimerSettingsDialog::disposePreview()
{
    if (!m_preview || m_preview->isDisposed())
        return;
    // Before dispose, so that a change announced while the controller shuts down does not redraw
    // the test block.
    disconnect(m_preview, nullptr, this, nullptr);
    m_preview->dispose();
}

// Creates the controller on first use, with the dialog as its parent, and returns the same one
// from then on. It is connected to refreshTestBlock rather than refresh, as progress of a test
// changes nothing in the settings.
TimerStartController &TimerSettingsDialog::preview()
{
    if (!m_preview) {
        m_preview = new TimerStartController(m_audio, m_timers, this);
        connect(m_preview, &TimerStartController::changed, this, &TimerSettingsDialog::refreshTestBlock);
    }
    return *m_preview;
}

void TimerSettingsDialog::startPreview(const TrainingTimerSettings &settings)
{
    // The callback is empty because nothing is to follow a test. The task runs detached, so the
    // button handler returns at once.
    runDetached(preview().start(settings, [] {}), QStringLiteral("timer settings test"));
}

// The single way in for edits made in the controls and for a calibration result. It does not check
// ranges and writes nothing to the store; an error text from an earlier save stays until the next
// save.
void TimerSettingsDialog::updateValue(const TrainingTimerSettings &settings)
{
    // A running test was started with the old settings, so it ends before they are replaced.
    preview().cancel();
    m_value = settings;
    refresh();
}

QCoro::Task<> TimerSettingsDialog::openDistanceCalibration()
{
    preview().cancel();
    OverlayHost *host = overlayHostOf(this);
    // Without a host there is nothing to show the second dialog in, and the click has no effect.
    if (!host)
        co_return;
    QPointer<TimerSettingsDialog> self(this);
    QPointer<OverlayHost> hostGuard(host);
    QCoro::Task<std::optional<TrainingTimerSettings>> asking = showDistanceCalibration(*host, m_value);
    const std::optional<TrainingTimerSettings> result = co_await asking;
    // During the wait the dialog may be deleted, or closed but not yet deleted, and the host may
    // be gone. The answer counts only if this dialog is still on show; self is tested before it is
    // passed on. The answer is a complete settings object and replaces m_value as a whole.
    if (result && self && hostGuard && hostGuard->isShowing(self))
        updateValue(*result);
}

void TimerSettingsDialog::save()
{
    if (m_saving)
        return;
    preview().cancel();
    // The flag precedes refresh, which turns it into the saving text and the disabled buttons, and
    // precedes the write, so a repeated call returns at the check above.
    m_saving = true;
    m_error.clear();
    refresh();
    writeValue();
}

QCoro::Task<> TimerSettingsDialog::writeValue()
{
    QPointer<TimerSettingsDialog> self(this);
    // Copies: the dialog may be gone when the write finishes.
    const TimerSettingsStore store = m_store;
    const TrainingTimerSettings settings = m_value;
    bool ok = false;
    try {
        // The call works on the local store and settings, which live in the coroutine's frame. A
        // thrown error is treated like a failed write, because save does not await this task and
        // could not catch it.
        ok = (co_await store.save(settings)).ok;
    } catch (...) {
        ok = false;
    }
    if (self)
        saveFinished(ok);
}

void TimerSettingsDialog::saveFinished(bool ok)
{
    if (ok) {
        emit saved(m_value);
        // m_saving stays set after success, so neither the save nor the close button comes back
        // while the modal is closing.
        return;
    }
    // Cleared before refresh so that the save and close buttons are enabled again for another
    // attempt; the edited settings are untouched.
    m_saving = false;
    m_error = QStringLiteral("Nie udało się zapisać ustawień. Spróbuj ponownie.");
    refresh();
}

// Redraws the widgets from the members and can run at any time, also when the language changes.
// Setting sliders emits their change signals, so the body runs with m_refreshing set, and the flag
// has to be cleared at the end or later slider moves would be ignored.
void TimerSettingsDialog::refresh()
{
    m_refreshing = true;
    const TrainingTimerSettings &v = m_value;

    m_close->setToolTip(localizedLiteral(QStringLiteral("Zamknij ustawienia")));
    m_close->setEnabled(!m_saving);

    if (v.distanceCalibrated) {
        m_calibrationDetail->setText(localizedLiteral(QStringLiteral("Strzelec")) + QStringLiteral(": ") +
                                     formatShortestReal(v.shooterDistanceMeters) + QStringLiteral(" m • ") +
                                     localizedLiteral(QStringLiteral("obraz")) + QStringLiteral(": ") +
                                     formatShortestReal(v.imageWidthMeters) + QStringLiteral(" m ") +
                                     localizedLiteral(QStringLiteral("szerokości")));
    } else {
        m_calibrationDetail->setText(localizedLiteral(QStringLiteral("Podaj odległość strzelca i szerokość obrazu")));
    }

    m_voice->setChecked(v.voice);
    m_fixedSegment->setText(localizedLiteral(QStringLiteral("STAŁY CZAS")));
    m_randomSegment->setText(localizedLiteral(QStringLiteral("LOSOWY ZAKRES")));
    (v.randomDelay ? m_randomSegment : m_fixedSegment)->setChecked(true);
    m_randomBlock->setVisible(v.randomDelay);
    m_fixedDelay->setVisible(!v.randomDelay);
    m_rangeText->setText(localizedLiteral(QStringLiteral("Zakres startu")) + QStringLiteral(": ") +
                         formatFixed(v.minimumDelay, 1) + QStringLiteral("–") + formatFixed(v.maximumDelay, 1) +
                         QStringLiteral(" s"));
    m_range->setValues(v.minimumDelay, v.maximumDelay);
    m_fixedDelay->display(v.fixedDelay);

    m_volume->display(v.volume);
    m_voiceVolume->display(v.voiceVolume);
    // The row has a meaning only with the voice command on; hiding it leaves the stored volume as
    // it is.
    m_voiceVolume->setVisible(v.voice);
    m_frequency->display(v.frequency);
    m_beepDuration->display(v.beepDuration);

    m_hud->setItemText(0, localizedLiteral(QStringLiteral("Nakładka — prawy górny róg")));
    m_hud->setItemText(1, localizedLiteral(QStringLiteral("Dolny panel")));
    m_hud->setItemText(2, localizedLiteral(QStringLiteral("Czysta scena — ukryte parametry")));
    // findData gives -1 for a value that is not in the list, and the box then shows no choice
    // instead of a wrong one.
    m_hud->setCurrentIndex(m_hud->findData(int(v.hud)));
    m_recentShots->setChecked(v.recentShots);
    m_shotSound->setChecked(v.shotSound);
    // Chosen by the language itself rather than through the literal table.
    const QString shotVolumeLabel = AppLanguage::selected().isEnglish() ? QStringLiteral("Shot volume")
                                                                        : QStringLiteral("Głośność strzału");
    m_shotVolumeText->setText(shotVolumeLabel + QStringLiteral(": ") + dialog_parts::percentText(v.shotVolume));
    // The check for finite values comes first because a clamp lets NaN through. 0.3337 becomes
    // position 334, while the label above is made from the unrounded value.
    m_shotVolume->setValue(static_cast<int>(
        std::lround(std::clamp(std::isfinite(v.shotVolume) ? v.shotVolume : 0.0, 0.0, 1.0) * shotVolumePositions)));

    m_errorLabel->setLiteral(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_save->setText(localizedLiteral(m_saving ? QStringLiteral("ZAPISYWANIE…") : QStringLiteral("ZAPISZ USTAWIENIA")));
    m_save->setEnabled(!m_saving);

    // Part of a full redraw, but separate so that the controller's signal can redraw the test
    // block alone, without touching the sliders.
    refreshTestBlock();
    m_refreshing = false;
}

void TimerSettingsDialog::refreshTestBlock()
{
    m_previewSignal->setText(localizedLiteral(QStringLiteral("ODSŁUCH SYGNAŁU")));
    m_testSequence->setText(localizedLiteral(QStringLiteral("TEST SEKWENCJI")));
    m_cancelTest->setText(localizedLiteral(QStringLiteral("ANULUJ TEST")));

    // Reads m_preview directly instead of calling preview(), so that drawing the dialog does not
    // create a controller. Without one the phase is idle.
    const TimerStartPhase phase = m_preview ? m_preview->phase() : TimerStartPhase::idle;
    // Cancelling is offered only while a test is under way: during the command, the delay or the
    // beep.
    m_cancelTest->setVisible(phase == TimerStartPhase::voice || phase == TimerStartPhase::waiting ||
                             phase == TimerStartPhase::signaling);

    // The controller's own message comes first; only when it is empty does the phase supply a
    // text, with a fixed one for the error phase.
    QString status = m_preview ? m_preview->message() : QString();
    if (status.isEmpty())
        status = phase == TimerStartPhase::error ? QStringLiteral("SPRAWDŹ DŹWIĘK") : timerStartPhaseText(phase);
    m_testStatus->setText(status.isEmpty() ? QString() : displayedTrainingStatus(status));
    m_testStatus->setVisible(!status.isEmpty());
}

QCoro::Task<std::optional<TrainingTimerSettings>> showTimerSettings(OverlayHost &host,
                                                                    const TrainingTimerSettings &settings,
                                                                    const TimerSettingsStore &store,
                                                                    const NativeTimerAudio &audio,
                                                                    std::shared_ptr<OneShotTimers> timers)
{
    // The constructor takes over the settings, store and audio before the first wait, so the
    // references passed in are not used by this function afterwards.
    auto *dialog = new TimerSettingsDialog(settings, store, audio, std::move(timers));
    ModalDialogOptions options;
    options.answerOn(&TimerSettingsDialog::saved);
    options.dismissOn(&TimerSettingsDialog::closeRequested);
    // While a write runs the modal is held open; the close button is disabled by the same flag.
    options.holdWhile = [dialog] { return dialog->isSaving(); };
    options.keepClearOfEdges = true;
    // A test of the start sequence stops as the dialog closes, not only once it is deleted.
    options.whenClosed = [dialog] { dialog->disposePreview(); };
    co_return co_await askModal<TrainingTimerSettings>(host, dialog, options);
}

} // namespace velkor
