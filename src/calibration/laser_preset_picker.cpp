/*
 * Shows a list of detection profiles in a combo box whose row number is also the index into
 * m_presets. Loading and saving are coroutines that wait for the preset store, then change
 * m_presets, m_message or m_busy. Those changes reach the widgets only through refillBox, which
 * rebuilds the rows, and refresh, which sets texts, visibility and enabled state, so a change of
 * state must be followed by the matching call.
 */
#include "calibration/laser_preset_picker.h"

#include "calibration/laser_detection_runtime.h"
#include "calibration/laser_preset_name_dialog.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/async_flow.h"
#include "platform/overlay_host.h"
#include "platform/widget_wheel_guard.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velkor {

namespace {

QIcon bookmarkIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(9, 4);
    path.lineTo(23, 4);
    path.lineTo(23, 28);
    // The bottom edge rises from y 28 at the corners to y 22 in the middle, which cuts the
    // bookmark's notch.
    path.lineTo(16, 22);
    path.lineTo(9, 28);
    path.closeSubpath();
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

LaserPresetPicker::LaserPresetPicker(LaserDetectionRuntime &runtime, NameRequest askName, QWidget *parent)
    : QWidget(parent), m_runtime(runtime), m_askName(std::move(askName)),
      m_presets(LaserPresetStore::builtInPresets()), m_hint(new QLabel(this)), m_boxLabel(new QLabel(this)),
      m_box(new QComboBox(this)), m_save(new QPushButton(this)), m_messageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("laserPresetPicker"));
    m_hint->setWordWrap(true);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_box->setObjectName(QStringLiteral("laserPresetBox"));
    installWheelGuard(m_box);
    // Long names are cut in the box rather than widening the panel.
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_box->setMinimumContentsLength(12);
    m_save->setObjectName(QStringLiteral("savePresetButton"));
    m_save->setIcon(bookmarkIcon(palette().color(QPalette::ButtonText)));
    m_messageLabel->setObjectName(QStringLiteral("presetMessage"));
    m_messageLabel->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_hint);
    column->addWidget(m_boxLabel);
    column->addWidget(m_box);
    column->addWidget(m_save, 0, Qt::AlignLeft);
    column->addWidget(m_messageLabel);

    // activated comes only from the user's choice, not from code that sets the index, so
    // rebuilding the rows cannot load a preset. It also comes when the current row is chosen
    // again.
    connect(m_box, &QComboBox::activated, this, &LaserPresetPicker::choose);
    connect(m_save, &QPushButton::clicked, this,
            [this] { runDetached(savePreset(), QStringLiteral("saving a laser preset")); });
    // The rows hold translated names, so a language change has to rebuild them as well as the
    // other texts.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        refillBox();
        refresh();
    });
    refillBox();
    refresh();
    // The box already offers the built-in presets; the stored ones join them when the read
    // finishes.
    runDetached(loadProfiles(), QStringLiteral("loading laser presets"));
}

void LaserPresetPicker::choose(int index)
{
    // Covers -1, the combo box's index for no row, as well as an index past the end: with three
    // presets only 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(m_presets.size()))
        return;
    const LaserDetectionSettingsPtr &preset = m_presets[static_cast<std::size_t>(index)];
    m_runtime.setSettings(preset);
    // Kept in the source language; refresh translates it each time it is shown.
    m_message = QStringLiteral("Wczytano: ") + preset->profileName
        + QStringLiteral(". Zapisz dla sceny, jeśli chcesz zachować zmianę.");
    refresh();
}

QCoro::Task<> LaserPresetPicker::loadProfiles()
{
    // The coroutine does not keep the widget alive, so after each wait this pointer tells whether
    // members may still be touched.
    QPointer<LaserPresetPicker> self(this);
    const LaserPresetStore::LoadResult result = co_await LaserPresetStore().load();
    if (!self)
        co_return; // the picker has gone: nothing to show
    using Status = LaserPresetStore::LoadResult::Status;
    if (result.status == Status::loaded) {
        // A stored preset with a known name replaces that entry in place, and others are appended.
        // With three built-in presets, one stored under a built-in name and one new name give four
        // rows. Other statuses, such as a file without a profiles list, change nothing and show no
        // message.
        LaserPresetStore::merge(m_presets, result.presets);
        refillBox();
    } else if (result.status == Status::failed) {
        m_message = QStringLiteral("Nie udało się odczytać zapisanych zestawów.");
    }
    refresh();
    emit settled();
}

QCoro::Task<std::optional<QString>> LaserPresetPicker::askForName()
{
    if (m_askName)
        co_return co_await m_askName();
    if (OverlayHost *host = overlayHostOf(this))
        co_return co_await LaserPresetNameDialog::ask(*host);
    // With neither a name function nor an overlay host there is nobody to ask, which savePreset
    // treats like a cancel.
    co_return std::nullopt;
}

QCoro::Task<> LaserPresetPicker::savePreset()
{
    QPointer<LaserPresetPicker> self(this);
    const std::optional<QString> name = co_await askForName();
    // A cancel leaves list and message as they were and does not emit settled.
    if (!self || !name)
        co_return;
    // Names must be unique because merge matches by name: two entries with one name would become
    // one at the next load. The comparison is exact, so "Hala" and "hala" count as different.
    if (LaserPresetStore::containsName(m_presets, *name)) {
        m_message = QStringLiteral("Ta nazwa już istnieje. Wpisz inną nazwę zestawu.");
        refresh();
        emit settled();
        co_return;
    }
    LaserDetectionSettings::Changes renamed;
    renamed.profileName = *name;
    // The live profile is read after the name was given, so it is the state at that moment that is
    // saved, not the one at the click.
    const LaserDetectionSettingsPtr preset = m_runtime.settings()->copyWith(renamed);
    // Locks the box and the save button during the write, so that neither can start another change
    // from this panel; the refresh below applies it.
    m_busy = true;
    refresh();

    // The file receives the whole list, built-in presets included. The new preset goes into a copy
    // first and joins m_presets only after a successful write, so a failed save leaves the rows
    // unchanged.
    LaserPresetList written = m_presets;
    written.push_back(preset);
    const WriteResult result = co_await LaserPresetStore().save(std::move(written));
    if (!self)
        co_return; // the write has finished; there is nothing left to show it on
    if (result.ok) {
        m_presets.push_back(preset);
        refillBox();
        m_message = QStringLiteral("Zestaw zapisany. Zapis dla sceny wykonasz osobno na dole panelu.");
    } else {
        m_message = QStringLiteral("Nie udało się zapisać zestawu.");
    }
    // Reached after success and failure alike, so the controls are unlocked before settled is
    // emitted.
    m_busy = false;
    refresh();
    emit settled();
}

void LaserPresetPicker::refillBox()
{
    // Clearing and refilling moves the current index; the blocker keeps listeners of the box from
    // seeing those steps.
    const QSignalBlocker quiet(m_box);
    const int current = m_box->currentIndex();
    m_box->clear();
    for (const LaserDetectionSettingsPtr &preset : m_presets)
        m_box->addItem(localizedLiteral(preset->profileName));
    // Restores the row by position, which holds because presets are replaced in place or appended.
    // Set explicitly even for -1, as adding items to an empty box may select the first one, and -1
    // is what shows the placeholder.
    m_box->setCurrentIndex(current < m_box->count() ? current : -1);
}

void LaserPresetPicker::refresh()
{
    m_hint->setText(localizedLiteral(QStringLiteral(
        "Zestawy to gotowe wartości suwaków, nie modele laserów. Są punktem wyjścia do własnego strojenia.")));
    m_boxLabel->setText(localizedLiteral(QStringLiteral("Wczytaj zestaw")));
    m_box->setPlaceholderText(localizedLiteral(QStringLiteral("Wczytaj zestaw")));
    m_save->setText(localizedLiteral(QStringLiteral("ZAPISZ WŁASNY ZESTAW")));
    m_box->setEnabled(!m_busy);
    m_save->setEnabled(!m_busy);
    // Without a message the label is hidden, so it takes no room in the column.
    m_messageLabel->setVisible(m_message.has_value());
    m_messageLabel->setText(m_message ? localizedLiteral(*m_message) : QString());
}

} // namespace velkor
