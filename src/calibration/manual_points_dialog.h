#pragma once

// The dialog in which the user clicks the marker centres on a camera snapshot, marker 1 first, row by row from
// the top left: the calibration pairs the i-th click with the i-th marker. It closes with the clicked points
// normalised to the snapshot, or with nothing when cancelled.

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <QCoroTask>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace velkor {

class OverlayHost;

// The snapshot fitted into the widget with its aspect kept, the picked points marked on it.
class SnapshotView : public QWidget {
    Q_OBJECT

public:
    SnapshotView(QImage image, QSizeF imageSize, QWidget *parent = nullptr);

    // Where the snapshot lies in the widget.
    QRectF imageRect() const;
    // The widget point of a point normalised to the snapshot.
    QPointF widgetPointOf(QPointF normalised) const;

    void setPoints(const QList<QPointF> &points);

signals:
    // A click on the snapshot, normalised to it.
    void tapped(QPointF normalised);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QSizeF m_imageSize;
    QList<QPointF> m_points;
};

class ManualPointsDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1000;
    static constexpr int maximumHeight = 760;

    // `image`: the snapshot as PNG; only the number of `points` is used; `imageSize`: the snapshot in pixels.
    ManualPointsDialog(const QByteArray &image, const std::vector<QPointF> &points, QSizeF imageSize,
                       QWidget *parent = nullptr);

    int pointCount() const { return m_count; }
    const QList<QPointF> &picked() const { return m_picked; }

    // Adds a point while fewer than the markers are picked; later ones are ignored.
    void pick(QPointF normalised);
    void undo();

    QLabel *prompt() const { return m_prompt; }
    SnapshotView *snapshot() const { return m_snapshot; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *confirmButton() const { return m_confirm; }

signals:
    void confirmed(const QList<QPointF> &points);
    void cancelled();

private:
    void refresh();

    int m_count;
    QList<QPointF> m_picked;
    QLabel *m_prompt;
    SnapshotView *m_snapshot;
    QPushButton *m_cancel;
    QPushButton *m_undo;
    QPushButton *m_confirm;
};

// Shows the dialog as a modal over `host` (nothing at once when it is gone), 1000 wide and min(host height - 60, 760) high, and completes with the
// picked points, or with nothing when the user cancels or dismisses it.
QCoro::Task<std::optional<std::vector<QPointF>>> pickMarkerCentres(QPointer<OverlayHost> host, QByteArray image,
                                                                   std::vector<QPointF> points, QSizeF imageSize);

} // namespace velkor
