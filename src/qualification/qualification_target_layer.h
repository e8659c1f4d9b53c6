#pragma once

// The projected range of the qualification screen: the range picture under a shade, then the board at the
// distance the run host shows with the current stage's holes. A press on it is a mouse shot.
//
// What it shows changes only with the board's place and the holes (and the size): it is painted once into a kept
// picture, which every repaint copies, and painted again when refresh() finds the board moved or the holes
// changed. It says so with pictureChanged, so that a palette keeping its recoloured picture takes the new one.

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace velkor {

class QualificationRunHost;

class QualificationTargetLayer : public QWidget {
    Q_OBJECT

public:
    static const QString rangePicture; // the application asset; a plain range gradient when it is missing

    explicit QualificationTargetLayer(QualificationRunHost &host, QWidget *parent = nullptr);

    // Takes the host's board and holes: repaints, and emits pictureChanged, when they differ from what shows.
    void refresh();
    // How often the kept picture was painted.
    int paints() const { return m_paints; }

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // What the picture shows besides the range: the board and the holes' places; no board without a model.
    struct Shown {
        std::optional<QRectF> board;
        std::vector<std::pair<double, double>> holes;
        bool operator==(const Shown &) const = default;
    };
    Shown shownNow() const;
    void paintPicture(QPainter &painter, const Shown &shown) const;

    QualificationRunHost &m_host;
    QImage m_range;
    QImage m_picture; // the range and the board as of m_shown, in device pixels
    Shown m_shown;
    bool m_pictureCurrent = false;
    int m_paints = 0;
};

} // namespace velkor
