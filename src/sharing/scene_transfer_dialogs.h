#pragma once

// The in-window dialogs of the scene import and export, on the training dialogs' card:
// - the import name dialog: what the package is, and a field for the stage's name in the library, which must be
//   1 to 160 characters after trimming and repeat no library stage's name in any letter case; "IMPORTUJ" is
//   enabled only then, and a taken name shows why;
// - the export stage dialog: a drop-down of the library stages, starting at the selected one.
// OverlaySceneTransferPrompts asks the home state's questions through them.

#include "sharing/scene_transfer_prompts.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

class OverlayHost;
class TrText;

class SceneImportDialog : public QFrame {
    Q_OBJECT

public:
    explicit SceneImportDialog(ImportNameRequest request, QWidget *parent = nullptr);

    // Shows the dialog as a modal of `host`; gives the trimmed name, or nothing when the user cancels or dismisses
    // it (or the host goes away).
    static QCoro::Task<std::optional<QString>> ask(OverlayHost &host, ImportNameRequest request);

    // The trimmed text is a name the import may take.
    bool nameAcceptable() const;

    TrText *packageText() const { return m_packageText; }
    QLineEdit *field() const { return m_field; }
    TrText *errorLabel() const { return m_error; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *importButton() const { return m_import; }

signals:
    void confirmed(const QString &name);
    void cancelled();

private:
    void confirm();
    void refresh();

    ImportNameRequest m_request;
    TrText *m_packageText;
    TrText *m_fieldLabel;
    QLineEdit *m_field;
    TrText *m_error;
    QPushButton *m_cancel;
    QPushButton *m_import;
};

class SceneExportDialog : public QFrame {
    Q_OBJECT

public:
    explicit SceneExportDialog(ExportStageRequest request, QWidget *parent = nullptr);

    // Shows the dialog as a modal of `host`; gives the chosen stage's index, or nothing when the user cancels or
    // dismisses it (or the host goes away).
    static QCoro::Task<std::optional<int>> ask(OverlayHost &host, ExportStageRequest request);

    QComboBox *stageChoice() const { return m_stages; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *chooseButton() const { return m_choose; }

signals:
    void confirmed(int index);
    void cancelled();

private:
    void refresh();

    QComboBox *m_stages;
    QPushButton *m_cancel;
    QPushButton *m_choose;
};

// The home state's questions asked through the dialogs over `host`; while the host is gone every question is
// answered with nothing.
class OverlaySceneTransferPrompts final : public SceneTransferPrompts {
public:
    explicit OverlaySceneTransferPrompts(OverlayHost &host);

    QCoro::Task<std::optional<QString>> askImportName(ImportNameRequest request) override;
    QCoro::Task<std::optional<int>> askExportStage(ExportStageRequest request) override;

private:
    QPointer<OverlayHost> m_host;
};

} // namespace velkor
