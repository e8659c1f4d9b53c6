/*
 * Builds the name form and turns its signals into one awaited answer. The save button and Enter in
 * the field both go through confirm, which emits confirmed only for a name that is not blank. ask
 * registers confirmed as the answer and cancelled as the dismissal, then waits for the modal to
 * end.
 */
#include "calibration/laser_preset_name_dialog.h"

#include "calibration/laser_tuning_theme.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/modal_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

LaserPresetNameDialog::LaserPresetNameDialog(QWidget *parent)
    : QFrame(parent), m_field(new QLineEdit(this)), m_cancel(new QPushButton(this)), m_save(new QPushButton(this))
{
    setObjectName(QStringLiteral("laserPresetNameDialog"));
    setPalette(laserTuningPalette());
    setFixedWidth(380);

    auto *title = new TrText(QStringLiteral("Zapisz zestaw ustawień"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    title->setWordWrap(true);
    auto *label = new TrText(QStringLiteral("Nazwa zestawu"), this);

    m_field->setObjectName(QStringLiteral("presetNameField"));
    // The limit counts the raw text, including outer spaces that confirm later trims, so an
    // emitted name can be shorter than 80 characters but not longer.
    m_field->setMaxLength(maximumNameLength);
    m_field->setMinimumHeight(32);
    m_cancel->setObjectName(QStringLiteral("presetNameCancel"));
    m_cancel->setFlat(true);
    m_save->setObjectName(QStringLiteral("presetNameSave"));
    m_save->setDefault(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(title);
    column->addWidget(label);
    column->addWidget(m_field);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, &LaserPresetNameDialog::cancelled);
    connect(m_save, &QPushButton::clicked, this, &LaserPresetNameDialog::confirm);
    // Enter is wired by hand because a QFrame lacks the default-button key handling of QDialog.
    connect(m_field, &QLineEdit::returnPressed, this, &LaserPresetNameDialog::confirm);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &LaserPresetNameDialog::refresh);
    // Gives the buttons their first captions; until this call they have none.
    refresh();
}

void LaserPresetNameDialog::paintEvent(QPaintEvent *)
{
    paintLaserTuningCard(*this, 12);
}

void LaserPresetNameDialog::confirm()
{
    // Outer spaces are cut before the test, so "  Hala " is confirmed as "Hala", while a text of
    // spaces alone emits nothing and leaves the dialog waiting.
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        return;
    emit confirmed(name);
}

void LaserPresetNameDialog::refresh()
{
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_save->setText(localizedLiteral(QStringLiteral("ZAPISZ")));
}

QCoro::Task<std::optional<QString>> LaserPresetNameDialog::ask(OverlayHost &host)
{
    auto *dialog = new LaserPresetNameDialog;
    ModalDialogOptions options;
    // The signal's QString becomes the value of the task; cancelled carries no argument and ends
    // it without a name.
    options.answerOn(&LaserPresetNameDialog::confirmed);
    options.dismissOn(&LaserPresetNameDialog::cancelled);
    options.focus = dialog->m_field;
    co_return co_await askModal<QString>(host, dialog, options);
}

} // namespace velkor
