/*
 * Builds the card that asks for a stage's name and turns the answer into an optional string. The
 * card itself only emits signals: the save button and Enter both send the field's current text,
 * the cancel button sends `cancelled`, and showNameDialog makes the task's result from a card
 * created for that one question. A caller that holds just a page uses the function from
 * stageNameDialogOver, which looks for the overlay host anew at each question.
 */
#include "stages/stage_name_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_shell.h"
#include "platform/overlay_host.h"
#include "stages/name_dialog_flow.h"
#include "training/dialog_parts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace velkor {

StageNameDialog::StageNameDialog(const QString &initialName, QWidget *parent)
    : QFrame(parent), m_label(new TrText(QStringLiteral("Nazwa konfiguracji"), this)), m_field(new QLineEdit(this)),
      m_cancel(dialog_parts::textButton(this)), m_save(dialog_parts::primaryButton(this))
{
    setObjectName(QStringLiteral("stageNameDialog"));
    dialog_parts::styleCard(*this);
    setFixedWidth(420);

    m_field->setObjectName(QStringLiteral("stageNameField"));
    m_field->setText(initialName);
    m_field->setMinimumHeight(34);
    m_label->setBuddy(m_field);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(8);
    column->addWidget(dialog_parts::title(QStringLiteral("Zapisz stage"), this));
    column->addSpacing(8);
    column->addWidget(m_label);
    column->addWidget(m_field);
    column->addSpacing(8);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);

    connect(m_cancel, &QPushButton::clicked, this, &StageNameDialog::cancelled);
    connect(m_save, &QPushButton::clicked, this, [this] { emit submitted(m_field->text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit submitted(m_field->text()); });
    // Connected before the first refresh, which fills the texts the constructor left empty.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &StageNameDialog::refresh);
    refresh();
}

// Leaves the field's text alone, so a language change while the user types loses nothing.
void StageNameDialog::refresh()
{
    m_field->setPlaceholderText(localizedLiteral(QStringLiteral("np. IPSC rozgrzewka 15 m")));
    m_cancel->setText(localizedLiteral(QStringLiteral("ANULUJ")));
    m_save->setText(localizedLiteral(QStringLiteral("ZAPISZ")));
}

QCoro::Task<std::optional<QString>> showStageNameDialog(OverlayHost &host, const QString &initialName)
{
    return showNameDialog(host, new StageNameDialog(initialName));
}

namespace {

// Takes its arguments by value because the coroutine goes on after the caller has returned;
// references could dangle by then.
QCoro::Task<std::optional<QString>> askOver(QPointer<QWidget> page, QString initialName)
{
    OverlayHost *host = page ? overlayHostOf(page) : nullptr;
    if (!host)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> answered = showStageNameDialog(*host, initialName);
    co_return co_await answered;
}

} // namespace

std::function<QCoro::Task<std::optional<QString>>(QString initialName)> stageNameDialogOver(QWidget *page)
{
    // The function may outlive the page: the QPointer turns null with it, and a later call then
    // completes with nothing.
    return [page = QPointer<QWidget>(page)](QString initialName) { return askOver(page, std::move(initialName)); };
}

} // namespace velkor
