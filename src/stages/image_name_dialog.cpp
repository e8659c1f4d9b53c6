/*
 * Builds the card that asks for a picture's name and turns its buttons and the Enter key into one
 * of two signals, a submitted name or a cancel. The kind picks the set of texts once, at
 * construction; the language-dependent ones are written by a refresh that runs at the end of
 * construction and again on each language change. The free function at the end builds the card and
 * leaves showing it and waiting for the answer to the shared name dialog flow.
 */
#include "stages/image_name_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/overlay_host.h"
#include "stages/name_dialog_flow.h"
#include "training/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace velkor {

// The title and label read m_texts while they are being built, so m_texts must stay declared
// before them in the class.
ImageNameDialog::ImageNameDialog(LibraryImageKind kind, const QString &suggestion, QWidget *parent)
    : QFrame(parent), m_texts(library_image::nameDialogTexts(kind)), m_title(dialog_parts::title(m_texts.title, this)),
      m_label(new TrText(m_texts.fieldLabel, this)), m_field(new QLineEdit(this)),
      m_note(new QLabel(this)), m_cancel(dialog_parts::textButton(this)),
      m_add(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("imageNameDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(library_image::nameDialogWidth);

    m_field->setObjectName(QStringLiteral("imageNameField"));
    m_field->setText(suggestion);
    m_field->setMinimumHeight(34);
    m_label->setBuddy(m_field);
    // The notes are shown as written in both languages, so they are no TrText.
    m_note->setObjectName(QStringLiteral("imageNameNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_note->setText(m_texts.note);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addSpacing(8);
    column->addWidget(m_label);
    column->addWidget(m_field);
    column->addWidget(m_note);
    column->addSpacing(8);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_add);
    column->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, &ImageNameDialog::cancelled);
    connect(m_add, &QPushButton::clicked, this, &ImageNameDialog::confirm);
    connect(m_field, &QLineEdit::returnPressed, this, &ImageNameDialog::confirm);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ImageNameDialog::refresh);
    // The placeholder and button texts are set nowhere else, so without this call they would stay
    // empty until the language changed.
    refresh();
}

void ImageNameDialog::confirm()
{
    const QString name = m_field->text().trimmed();
    // A field holding only spaces trims to nothing, so it counts as blank: the note changes, no
    // signal goes out and the user can type on.
    if (name.isEmpty()) {
        m_note->setText(m_texts.emptyNameNote);
        return;
    }
    emit submitted(name);
}

void ImageNameDialog::refresh()
{
    m_field->setPlaceholderText(localizedLiteral(m_texts.fieldHint));
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_add->setText(localizedLiteral(QStringLiteral("DODAJ")));
}

QCoro::Task<std::optional<QString>> showImageNameDialog(OverlayHost &host, LibraryImageKind kind,
                                                        const QString &suggestion)
{
    // This is a plain function, not a coroutine: the constructor has put the suggestion into the
    // field before the task is returned, so that reference need not outlive the call.
    return showNameDialog(host, new ImageNameDialog(kind, suggestion));
}

} // namespace velkor
