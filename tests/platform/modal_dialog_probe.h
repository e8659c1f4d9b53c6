#pragma once

// A small dialog for the modal dialog helper's tests: a name field, "OK" answering with the field's text, "Cancel".

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor::test {

class NameProbeDialog : public QFrame {
    Q_OBJECT

public:
    explicit NameProbeDialog(QWidget *parent = nullptr)
        : QFrame(parent), m_field(new QLineEdit(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)),
          m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    {
        setFixedWidth(240);
        auto *column = new QVBoxLayout(this);
        column->addWidget(m_field);
        column->addWidget(m_ok);
        column->addWidget(m_cancel);
        connect(m_ok, &QPushButton::clicked, this, [this] { emit answered(m_field->text()); });
        connect(m_cancel, &QPushButton::clicked, this, &NameProbeDialog::cancelled);
    }

    // Asks for this height at least, as a dialog with a long content would.
    void setPreferredHeight(int height) { m_preferredHeight = height; updateGeometry(); }
    QSize sizeHint() const override { return QFrame::sizeHint().expandedTo({0, m_preferredHeight}); }

    QLineEdit *field() const { return m_field; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void answered(const QString &name);
    void cancelled();

private:
    QLineEdit *m_field;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    int m_preferredHeight = 0;
};

} // namespace velkor::test
