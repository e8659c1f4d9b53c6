#pragma once

// The projected range of the qualification screen: the range picture under a shade, then the board at the
// distance the run host shows with the current stage's holes. A press on it is a mouse shot.

#include <QImage>
#include <QWidget>

namespace velkor {

class QualificationRunHost;

class QualificationTargetLayer : public QWidget {
    Q_OBJECT

public:
    static const QString rangePicture; // the application asset; a plain range gradient when it is missing

    explicit QualificationTargetLayer(QualificationRunHost &host, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QualificationRunHost &m_host;
    QImage m_range;
};

} // namespace velkor
