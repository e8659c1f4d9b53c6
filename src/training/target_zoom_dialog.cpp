/*
 * Lets the user pick a size factor for the targets of one scene and has the store write it. The
 * two step buttons, the slider and the reset go through setScale, which holds the normalised
 * factor in m_scale; refresh then derives label, slider position and enabled state from the
 * members. save marks the dialog as saving and starts writeScale, a coroutine that may outlive the
 * dialog, and saveFinished either emits applied or makes the dialog usable again with an error
 * text. showTargetZoom wraps this in a modal and turns the two signals into an optional result.
 */
#include "training/target_zoom_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "platform/modal_dialog.h"
#include "training/dialog_parts.h"
#include "training/target_zoom_store.h"
#include "platform/widget_wheel_guard.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

// The range 0.5 to 1.5 in steps of 0.05 gives (1.5 - 0.5) / 0.05 = 20 intervals, hence 21 slider
// positions. It has to change together with the step and the store's limits.
constexpr int sliderSteps = 20;

// Strips the floating-point noise of repeated ±0.05 steps, so that the file holds 0.95 and not
// 0.9500000000000001.
double withoutNoise(double scale)
{
    // Nine decimals are far finer than a step of 0.05 and far coarser than the error of a double,
    // so a real change survives and the noise goes.
    return std::round(scale * 1e9) / 1e9;
}

} // namespace

TargetZoomDialog::TargetZoomDialog(std::shared_ptr<TargetZoomStore> store, QString sceneKey, double initialScale,
                                   bool qualification, QWidget *parent)
    : QFrame(parent), m_store(std::move(store)), m_sceneKey(std::move(sceneKey)),
      m_scale(TargetZoomStore::normalize(initialScale)), m_sizeLabel(new QLabel(this)),
      m_zoomOut(new QToolButton(this)), m_slider(new QSlider(Qt::Horizontal, this)), m_zoomIn(new QToolButton(this)),
      m_reset(dialog_parts::textButton(this)), m_errorLabel(dialog_parts::errorLine(this)),
      m_cancel(dialog_parts::textButton(this)), m_apply(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("targetZoomDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(360);

    m_zoomOut->setText(QStringLiteral("−"));
    m_zoomIn->setText(QStringLiteral("+"));
    for (QToolButton *button : {m_zoomOut, m_zoomIn}) {
        button->setFixedSize(36, 36);
        button->setCursor(Qt::PointingHandCursor);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        button->setFont(font);
    }
    m_slider->setRange(0, sliderSteps);
    installWheelGuard(m_slider);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    // Two steps of 0.05 lie between ticks, so the marks stand 10% apart.
    m_slider->setTickInterval(2);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(dialog_parts::title(QStringLiteral("Przybliżenie celów"), this));
    column->addWidget(m_sizeLabel);
    auto *row = new QHBoxLayout;
    row->addWidget(m_zoomOut);
    row->addWidget(m_slider, 1);
    row->addWidget(m_zoomIn);
    column->addLayout(row);
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    column->addWidget(dialog_parts::note(QStringLiteral(
                          "Mniejszy cel — dalej. Większy — bliżej. To skala obrazu, nie odległość w metrach. "
                          "Ustawienie zostanie zapamiętane dla tej sceny. Zastosowanie zmiany kończy bieżącą serię."),
                                         this));
    if (qualification) {
        // Made only for the qualification; otherwise the pointer stays null, which callers of
        // qualificationNote() have to expect.
        m_qualificationNote = dialog_parts::note(
            QStringLiteral("FBI: skala inna niż 100% oznacza trening ze zmienionym rozmiarem tarczy, poza "
                           "standardowymi odległościami programu."),
            this);
        column->addWidget(m_qualificationNote);
    }
    column->addWidget(m_errorLabel);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);

    // normalize clamps the result, so a click at 0.5 leaves 0.5. A scale off the slider's grid
    // stays off it: 0.97 goes to 0.92, not to 0.90.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { setScale(withoutNoise(m_scale - step)); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { setScale(withoutNoise(m_scale + step)); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // Moves made by refresh itself are ignored. Position 9 gives (50 + 45) / 100.0 = 0.95; an
        // integer sum and a single division leave no noise to strip.
        if (!m_refreshing)
            setScale((50 + 5 * position) / 100.0);
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { setScale(1.0); });
    connect(m_cancel, &QPushButton::clicked, this, &TargetZoomDialog::cancelled);
    connect(m_apply, &QPushButton::clicked, this, &TargetZoomDialog::save);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &TargetZoomDialog::refresh);
    refresh();
}

void TargetZoomDialog::setScale(double scale)
{
    m_scale = TargetZoomStore::normalize(scale);
    refresh();
}

void TargetZoomDialog::save()
{
    if (m_saving)
        return;
    // Set before refresh, which disables the controls by this flag, and before the write, so that
    // a second call returns at the check above.
    m_saving = true;
    m_error.clear();
    refresh();
    writeScale();
}

QCoro::Task<> TargetZoomDialog::writeScale()
{
    QPointer<TargetZoomDialog> self(this);
    // Copies: the dialog may be gone when the write finishes.
    const std::shared_ptr<TargetZoomStore> store = m_store;
    const QString key = m_sceneKey;
    const double scale = m_scale;
    bool ok = false;
    try {
        // An exception counts as a failed save: the caller does not await this task, so an
        // escaping one would leave the dialog in its saving state.
        ok = (co_await store->forKey(key).save(scale)).ok;
    } catch (...) {
        ok = false;
    }
    // Null once the dialog is destroyed; after the wait no member may be touched before this
    // check.
    if (self)
        saveFinished(ok);
}

void TargetZoomDialog::saveFinished(bool ok)
{
    if (ok) {
        // m_saving stays true on success, so the controls remain disabled and no second save can
        // start while the modal closes.
        emit applied(m_scale);
        return;
    }
    m_saving = false;
    m_error = QStringLiteral("Nie udało się zapisać skali. Spróbuj ponownie.");
    refresh();
}

void TargetZoomDialog::refresh()
{
    // setValue below emits valueChanged when the position changes. Without the flag the handler
    // would replace a stored 0.97 by the nearest grid value, 0.95, merely because it was shown.
    m_refreshing = true;
    const QString percent = dialog_parts::percentText(m_scale);
    m_sizeLabel->setText(localizedLiteral(QStringLiteral("Rozmiar")) + QStringLiteral(": ") + percent);
    // Rounded, not truncated: for 0.95 the quotient can land just under 9, and a plain cast would
    // then show position 8.
    m_slider->setValue(static_cast<int>(std::lround((m_scale - TargetZoomStore::minimumScale) / step)));
    m_slider->setToolTip(percent);
    m_zoomOut->setToolTip(localizedLiteral(QStringLiteral("Oddal")));
    m_zoomIn->setToolTip(localizedLiteral(QStringLiteral("Przybliż")));
    m_reset->setText(localizedLiteral(QStringLiteral("Przywróć 100%")));
    m_cancel->setText(localizedLiteral(QStringLiteral("Anuluj")));
    m_apply->setText(localizedLiteral(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zastosuj")));
    for (QWidget *control : std::initializer_list<QWidget *>{m_zoomOut, m_slider, m_zoomIn, m_reset, m_cancel, m_apply})
        control->setEnabled(!m_saving);
    m_errorLabel->setLiteral(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_refreshing = false;
}

QCoro::Task<std::optional<double>> showTargetZoom(OverlayHost &host, const QString &sceneKey,
                                                  std::shared_ptr<TargetZoomStore> store, double currentScale,
                                                  bool qualification)
{
    auto *dialog = new TargetZoomDialog(std::move(store), sceneKey, currentScale, qualification);
    ModalDialogOptions options;
    options.answerOn(&TargetZoomDialog::applied);
    options.dismissOn(&TargetZoomDialog::cancelled);
    options.dismissOnScrimClick = false;
    options.holdWhile = [dialog] { return dialog->isSaving(); };
    co_return co_await askModal<double>(host, dialog, options);
}

} // namespace velkor
