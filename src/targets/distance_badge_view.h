#pragma once

// The plate over a placed target that tells its distance ("25 m").

#include "targets/target_box_view.h"

#include <QString>

namespace velkor {

class DistanceBadge : public TargetBoxView {
    Q_OBJECT

public:
    explicit DistanceBadge(QString text, QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    // The projection stage's text: whole metres followed by " m".
    static QString distanceText(double metres);

protected:
    void paintBox(QPainter &painter, QSizeF box) override;

private:
    QString m_text;
};

} // namespace velkor
