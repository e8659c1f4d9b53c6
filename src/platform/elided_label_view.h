#pragma once

// A one-line label whose text is cut with an ellipsis when the label is narrower than it.

#include <QLabel>
#include <QString>

namespace velkor {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is painted at the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velkor
