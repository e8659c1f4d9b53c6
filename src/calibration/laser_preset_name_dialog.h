#pragma once

// The in-window dialog that asks for the name of a new laser preset: a field of at most 80 characters that has the
// focus, "ANULUJ" and "ZAPISZ". Saving (the button or Enter) takes the trimmed text and does nothing while the
// text is blank.

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace velkor {

class OverlayHost;

class LaserPresetNameDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int maximumNameLength = 80;

    explicit LaserPresetNameDialog(QWidget *parent = nullptr);

    // Shows the dialog as a modal of `host`; gives the trimmed name, or nothing when the user cancels or dismisses
    // it (or the host goes away).
    static QCoro::Task<std::optional<QString>> ask(OverlayHost &host);

    QLineEdit *field() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void confirmed(const QString &name);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void confirm();
    void refresh();

    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
};

} // namespace velkor
