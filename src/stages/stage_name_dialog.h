#pragma once

// The dialog in which the user names the stage being saved: one text field, started with a proposed name, and
// the save and cancel actions. Shown as an in-window modal; Enter in the field saves, and Escape or a click
// beside the dialog cancels.

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace velkor {

class OverlayHost;
class TrText;

class StageNameDialog : public QFrame {
    Q_OBJECT

public:
    explicit StageNameDialog(const QString &initialName, QWidget *parent = nullptr);

    TrText *fieldLabel() const { return m_label; }
    QLineEdit *nameField() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

signals:
    // The field's text as it stands, untrimmed: the caller decides what a usable name is.
    void submitted(const QString &name);
    void cancelled();

private:
    void refresh();

    TrText *m_label;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
};

// Shows the dialog over `host` with the field focused. Completes with the entered text, or with nothing when the
// user cancelled.
QCoro::Task<std::optional<QString>> showStageNameDialog(OverlayHost &host, const QString &initialName);

// The name question of the home state over the overlay host that `page` lies in; nothing (a cancel) while the
// page lies in none or is gone.
std::function<QCoro::Task<std::optional<QString>>(QString initialName)> stageNameDialogOver(QWidget *page);

} // namespace velkor
