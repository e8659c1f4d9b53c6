#pragma once

// The dialog that names a picked picture before it goes into the library as a target type or a background: one
// field started with the proposed name, a note under it, and the cancel and add actions. A blank name keeps the
// dialog open and asks for one. Shown as an in-window modal; Enter adds, Escape or a click beside it cancels.

#include "stages/library_image_import.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

class OverlayHost;
class TrText;

class ImageNameDialog : public QFrame {
    Q_OBJECT

public:
    ImageNameDialog(LibraryImageKind kind, const QString &suggestion, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_field; }
    QLabel *noteLine() const { return m_note; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *addButton() const { return m_add; }

signals:
    // The trimmed name, never blank.
    void submitted(const QString &name);
    void cancelled();

private:
    void confirm();
    void refresh();

    ImageNameDialogTexts m_texts;
    TrText *m_title;
    TrText *m_label;
    QLineEdit *m_field;
    QLabel *m_note;
    QPushButton *m_cancel;
    QPushButton *m_add;
};

// Shows the dialog over `host` with the field focused; completes with the trimmed name, or nothing when cancelled.
QCoro::Task<std::optional<QString>> showImageNameDialog(OverlayHost &host, LibraryImageKind kind,
                                                        const QString &suggestion);

} // namespace velkor
