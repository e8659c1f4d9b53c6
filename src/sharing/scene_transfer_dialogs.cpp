/*
 * Builds the two cards that ask for an imported stage's name and for the stage to export, and
 * turns each into a question that can be awaited. The prompts object checks its guarded host, the
 * static ask() builds a card and hands it to askModal, and the answer is the value sent with
 * confirmed, or nothing after cancelled. Both cards set their changing texts and button states in
 * refresh(), which runs at the end of construction and again when the language changes; the import
 * card also runs it on each edit of the name.
 */
#include "sharing/scene_transfer_dialogs.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/eliding_picker.h"
#include "platform/modal_dialog.h"
#include "sharing/scene_transfer_texts.h"
#include "stages/free_stage_name.h"
#include "training/dialog_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace velkor {

namespace {

constexpr int dialogWidth = 440;

// Making the layout with the card as its parent installs it there, so the card owns the column and
// the caller only fills it.
QVBoxLayout *cardColumn(QFrame &card, const QString &title)
{
    dialog_parts::styleCard(card);
    card.setFixedWidth(dialogWidth);
    auto *column = new QVBoxLayout(&card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(dialog_parts::title(title, &card));
    return column;
}

void addActionRow(QVBoxLayout &column, QPushButton *cancel, QPushButton *confirm)
{
    auto *actions = new QHBoxLayout;
    // The stretch takes the spare width, which pushes both buttons to the right edge with the
    // confirming one last.
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    column.addSpacing(6);
    column.addLayout(actions);
}

// How a transfer dialog is shown: it confirms with its value or cancels, clear of the window's edges, with
// `focus` focused.
template <typename Dialog>
ModalDialogOptions answeredOrCancelled(QWidget *focus)
{
    ModalDialogOptions options;
    // The argument of confirmed is the answer, so its type goes with the one ask() gives askModal:
    // QString for the import, int for the export.
    options.answerOn(&Dialog::confirmed);
    options.dismissOn(&Dialog::cancelled);
    options.keepClearOfEdges = true;
    options.focus = focus;
    return options;
}

} // namespace

// ---- import ------------------------------------------------------------------------------------------------------

SceneImportDialog::SceneImportDialog(ImportNameRequest request, QWidget *parent)
    : QFrame(parent), m_request(std::move(request)), m_packageText(dialog_parts::note(QString(), this)),
      m_fieldLabel(dialog_parts::sectionTitle(QStringLiteral("Nazwa w Twojej bibliotece"), this)),
      m_field(new QLineEdit(this)), m_error(dialog_parts::errorLine(this)),
      m_cancel(dialog_parts::textButton(this)), m_import(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("sceneImportDialog"));
    QVBoxLayout *column = cardColumn(*this, QStringLiteral("Importuj scenę"));
    m_field->setObjectName(QStringLiteral("sceneImportName"));
    // Set before the text, so that a longer proposal is cut to the limit as well.
    m_field->setMaxLength(maxStageNameLength);
    m_field->setMinimumHeight(34);
    m_field->setText(m_request.proposal);
    column->addWidget(m_packageText);
    column->addSpacing(4);
    column->addWidget(m_fieldLabel);
    column->addWidget(m_field);
    column->addWidget(m_error);
    addActionRow(*column, m_cancel, m_import);

    // Connected after the proposal is set, so filling the field does not run refresh() on a
    // half-built card.
    connect(m_field, &QLineEdit::textChanged, this, &SceneImportDialog::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, &SceneImportDialog::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &SceneImportDialog::cancelled);
    connect(m_import, &QPushButton::clicked, this, &SceneImportDialog::confirm);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SceneImportDialog::refresh);
    // The package text and both buttons are created without words; this first run fills them and
    // sets whether the import button is enabled.
    refresh();
}

bool SceneImportDialog::nameAcceptable() const
{
    // Judges the same trimmed text that confirm() sends: "  Tor 1 " counts as "Tor 1", and a field
    // of spaces alone counts as empty and is refused.
    const QString name = m_field->text().trimmed();
    return !name.isEmpty() && name.size() <= maxStageNameLength &&
           !scene_transfer::nameTaken(name, m_request.stageNames);
}

void SceneImportDialog::confirm()
{
    // Enter in the field comes here even while the import button is disabled, so the name is
    // checked again before it is sent.
    if (nameAcceptable())
        emit confirmed(m_field->text().trimmed());
}

// Works everything out anew from the field, the request and the language, so it may run at any
// time. It must not write to the field, since textChanged leads back here.
void SceneImportDialog::refresh()
{
    m_packageText->setLiteral(
        scene_transfer::importDialogText(m_request.packageName, AppLanguage::selected().isEnglish()));
    // Only a taken name gets a message; an empty one just leaves the import button disabled.
    const bool taken = scene_transfer::nameTaken(m_field->text().trimmed(), m_request.stageNames);
    // The same words in either language: they are not among the translated texts.
    m_error->setLiteral(taken ? QString::fromUtf8(scene_transfer::nameTakenText) : QString());
    m_error->setVisible(taken);
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_import->setText(localizedLiteral(QStringLiteral("IMPORTUJ")));
    m_import->setEnabled(nameAcceptable());
}

QCoro::Task<std::optional<QString>> SceneImportDialog::ask(OverlayHost &host, ImportNameRequest request)
{
    auto *dialog = new SceneImportDialog(std::move(request));
    // With the whole proposal selected, the first key typed replaces it, while Enter accepts it as
    // it stands.
    dialog->m_field->selectAll();
    const ModalDialogOptions options = answeredOrCancelled<SceneImportDialog>(dialog->m_field);
    co_return co_await askModal<QString>(host, dialog, options);
}

// ---- export ------------------------------------------------------------------------------------------------------

SceneExportDialog::SceneExportDialog(ExportStageRequest request, QWidget *parent)
    : QFrame(parent), m_stages(new ElidingPicker(this)), m_cancel(dialog_parts::textButton(this)),
      m_choose(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("sceneExportDialog"));
    QVBoxLayout *column = cardColumn(*this, QStringLiteral("Eksportuj scenę"));
    column->addWidget(dialog_parts::note(
        QStringLiteral("Wybierz zapisaną scenę. Paczka zawiera jej ustawienia, tło i własne cele. Bieżące zmiany w "
                       "edytorze najpierw zapisz jako scenę."),
        this));
    column->addSpacing(4);
    column->addWidget(dialog_parts::sectionTitle(QStringLiteral("Scena do eksportu"), this));
    m_stages->setObjectName(QStringLiteral("sceneExportStage"));
    // The width hint follows the minimum length set below instead of the longest name, so a long
    // stage name does not ask for more room than the fixed-width card has.
    m_stages->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_stages->setMinimumContentsLength(10);
    m_stages->setMinimumHeight(34);
    m_stages->addItems(request.stageNames);
    // With no names the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the index then stays -1. Otherwise an index outside the list moves to its nearest
    // end: of three names, 7 selects index 2 and -1 selects index 0.
    if (!request.stageNames.isEmpty())
        m_stages->setCurrentIndex(std::clamp(request.selectedIndex, 0, int(request.stageNames.size()) - 1));
    column->addWidget(m_stages);
    addActionRow(*column, m_cancel, m_choose);

    connect(m_cancel, &QPushButton::clicked, this, &SceneExportDialog::cancelled);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // The index is -1 when nothing is selected, and that must not go out as an answer.
        if (m_stages->currentIndex() >= 0)
            emit confirmed(m_stages->currentIndex());
    });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SceneExportDialog::refresh);
    refresh();
}

// The stage list is filled once in the constructor, so later runs change only the words on the
// buttons.
void SceneExportDialog::refresh()
{
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_choose->setText(localizedLiteral(QStringLiteral("WYBIERZ MIEJSCE ZAPISU")));
    m_choose->setEnabled(m_stages->count() > 0);
}

QCoro::Task<std::optional<int>> SceneExportDialog::ask(OverlayHost &host, ExportStageRequest request)
{
    auto *dialog = new SceneExportDialog(std::move(request));
    const ModalDialogOptions options = answeredOrCancelled<SceneExportDialog>(dialog->m_stages);
    co_return co_await askModal<int>(host, dialog, options);
}

// ---- the home state's questions ----------------------------------------------------------------------------------

// Out of line: the guarded pointer needs the whole host, which the header only names.
OverlaySceneTransferPrompts::OverlaySceneTransferPrompts(OverlayHost &host) : m_host(&host) {}

QCoro::Task<std::optional<QString>> OverlaySceneTransferPrompts::askImportName(ImportNameRequest request)
{
    // The guarded pointer turns null once the host is destroyed, and the question then ends
    // without building a dialog.
    if (!m_host)
        co_return std::nullopt;
    // The host is dereferenced right after the check, with no suspension between the two; nothing
    // after the await reads m_host again.
    QCoro::Task<std::optional<QString>> asking = SceneImportDialog::ask(*m_host, std::move(request));
    co_return co_await asking;
}

QCoro::Task<std::optional<int>> OverlaySceneTransferPrompts::askExportStage(ExportStageRequest request)
{
    if (!m_host)
        co_return std::nullopt;
    QCoro::Task<std::optional<int>> asking = SceneExportDialog::ask(*m_host, std::move(request));
    co_return co_await asking;
}

// The result holds only a guarded pointer to the host, so it does not keep the host alive and may
// outlast it.
std::shared_ptr<SceneTransferPrompts> overlaySceneTransferPrompts(OverlayHost &host)
{
    return std::make_shared<OverlaySceneTransferPrompts>(host);
}

} // namespace velkor
