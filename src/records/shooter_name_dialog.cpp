/*
 * Asks for a profile name in a modal card and hands the answer back through a coroutine. The
 * constructor fills the field with the proposal and wires the buttons and Enter to endModal, with
 * or without the text. askForShooterName waits for that ending and returns its outcome as an
 * optional.
 */
#include "records/shooter_name_dialog.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/modal_dialog.h"
#include "training/dialog_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

class ShooterNameDialog : public QFrame {
public:
    explicit ShooterNameDialog(const QString &proposal)
    {
        setObjectName(QStringLiteral("shooterNameDialog"));
        dialog_parts::styleCard(*this);
        // Appended to the widget's current sheet, because setStyleSheet would otherwise replace
        // it.
        setStyleSheet(styleSheet()
                      + AppStyle::sheet(u" QLabel { color: @text; }"
                                        " #shooterNameLabel { color: @mutedText; }"
                                        " QLineEdit { background: @field; color: @text; border: 1px solid @controlLine;"
                                        " border-radius: 4px; padding: 6px 8px; }"
                                        " QLineEdit:focus { border-color: @accent; }"));
        setFixedWidth(380);

        // The title and the field's label are shown as written: they are not entries of the literal table.
        auto *title = new QLabel(QStringLiteral("Nowy profil strzelca"), this);
        QFont titleFont = title->font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
        title->setFont(titleFont);
        auto *label = new QLabel(QStringLiteral("Nazwa profilu"), this);
        label->setObjectName(QStringLiteral("shooterNameLabel"));
        m_field = new QLineEdit(proposal, this);
        m_field->setObjectName(QStringLiteral("shooterNameField"));
        // Ties the label to the field, so that assistive tools can name the field by it.
        label->setBuddy(m_field);
        m_cancel = dialog_parts::textButton(this);
        m_cancel->setObjectName(QStringLiteral("shooterNameCancel"));
        m_add = dialog_parts::primaryButton(this);
        m_add->setObjectName(QStringLiteral("shooterNameAdd"));

        auto *actions = new QHBoxLayout;
        actions->addStretch(1);
        actions->addWidget(m_cancel);
        actions->addWidget(m_add);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(10);
        column->addWidget(title);
        column->addSpacing(4);
        column->addWidget(label);
        column->addWidget(m_field);
        column->addSpacing(6);
        column->addLayout(actions);

        // A text, empty or not, is an answer; a dismissal closes with no value at all.
        connect(m_cancel, &QPushButton::clicked, this, [this] { endModal(*this); });
        // The text goes out as typed, neither trimmed nor checked, so the caller has to deal with
        // blank or repeated names. Its type must stay the QString that askModal is asked for
        // below.
        connect(m_add, &QPushButton::clicked, this, [this] { endModal(*this, m_field->text()); });
        // Enter in the field gives the same answer as the add button.
        connect(m_field, &QLineEdit::returnPressed, this, [this] { endModal(*this, m_field->text()); });
        // With the dialog as context, the connection ends when the dialog is destroyed, so a later
        // change of language cannot reach deleted buttons.
        connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { retranslate(); });
        // Sets the first button texts by the same path as a later change of language; both buttons
        // must exist by now.
        retranslate();
    }

    QLineEdit *field() const { return m_field; }

private:
    void retranslate()
    {
        m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
        m_add->setText(localizedLiteral(QStringLiteral("DODAJ")));
    }

    // Children of the dialog, which deletes them; the pointers hold as long as it lives.
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_add;
};

} // namespace

// Takes the proposal by value, so the coroutine keeps its own copy. Callers must tell an empty
// optional, a dismissal, from an optional holding an empty text, which is an accepted empty field.
QCoro::Task<std::optional<QString>> askForShooterName(OverlayHost &host, QString proposal)
{
    auto *dialog = new ShooterNameDialog(proposal);
    ModalDialogOptions options;
    // Puts the cursor in the field at once, so the proposal can be edited or accepted from the
    // keyboard.
    options.focus = dialog->field();
    co_return co_await askModal<QString>(host, dialog, options);
}

} // namespace velkor
