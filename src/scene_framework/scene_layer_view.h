#pragma once

// One painted layer of an animated scene in a widget of its own, so that it repaints apart from the controls laid
// over it. A kept layer (the background) paints its painter once per size into a picture and shows that picture
// until the size changes or the view is told the content moved; a live layer (the targets) paints its painter
// on every repaint, over what lies beneath.

#include "platform/kept_picture_source.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

class ScenePainter;

class SceneLayerView : public QWidget, public KeptPictureSource {
    Q_OBJECT

public:
    enum class Mode { kept, live };

    SceneLayerView(Mode mode, QWidget *parent = nullptr);

    void setPainter(std::shared_ptr<ScenePainter> painter);
    ScenePainter *painter() const { return m_painter.get(); }
    // A kept layer paints its painter again at the next repaint: only around its moving parts when the painter
    // names them (where they were at the last paint and where they are now), all of it otherwise.
    void invalidate();
    // A live layer shows the model's latest change: it repaints where its painter drew last and where it draws
    // now, or everything when the painter does not say where it draws.
    void refresh();
    // Where the painter draws now, in the layer's pixels; nothing: anywhere. The painter is asked once per
    // refresh: what it drew last refresh is what shows until the next one.
    std::optional<QRegion> paintedArea() const;
    // Where a layer above covers this kept layer with opaque pixels now, in its own pixels (nothing: nowhere known).
    // Where it moved, a painter that may is then asked to leave those pixels as they are, and they are painted
    // again once they show.
    using CoveredArea = std::function<std::optional<QRegion>()>;
    void setCoveredArea(CoveredArea covered) { m_covered = std::move(covered); }

    // A left-button press on the layer, at its position in the layer.
    void setOnPress(std::function<void(QPointF)> onPress) { m_onPress = std::move(onPress); }

    // The kept picture for the current size (null before the first paint; after invalidate() the last one until
    // the next paint) and how often it was painted.
    const QImage &keptPicture() const { return m_kept; }
    int paints() const { return m_paints; }

    // A kept layer's picture, painted first where it is stale, and the pixels of it left out under a cover; a
    // live layer keeps none.
    const QImage &pictureNow() override;
    QRegion pixelsLeftOut() const override;

signals:
    // A kept layer let its picture go (new painter, new size or invalidate()): what shows it must ask again.
    void keptPictureDropped();
    // A kept layer paints `area` of its picture again at the next repaint (invalidate() of a painter that names
    // its moving parts); the rest of the picture stays as it was.
    void keptPictureChanged(const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Paints the kept picture where it is stale, all of it when it is not current, at the current size.
    void bringKeptUpToDate();
    // Tells the painter which device pixels of `stale` the covered area hides, before the parts are painted; where
    // it may leave them out, the covered part of `stale` in the layer's pixels, else none.
    QRegion tellCovered(const QRegion &stale, qreal ratio);

    Mode m_mode;
    std::shared_ptr<ScenePainter> m_painter;
    std::function<void(QPointF)> m_onPress;
    QImage m_kept;
    bool m_keptCurrent = false; // m_kept shows the painter's drawing as of now, but for m_stale
    // The parts of m_kept to paint again, one clip each (its moving parts, where they were and are); they share no
    // pixel.
    std::vector<QRect> m_stale;
    QRegion m_movingShown;      // where m_kept shows the painter's moving parts (as of the last paint)
    CoveredArea m_covered;
    QRegion m_leftOut;          // where m_kept is not painted for what covers it: painted again once it shows
    std::vector<QRect> m_coveredPixels; // the covered device pixels the painter is told of, kept between paints
    QRegion m_shownArea; // where the live layer shows its painter's drawing (as of the last refresh)
    // The painter's answers as of the last refresh (paintedArea) and invalidate() (movingArea): each is asked once
    // a frame, for the painter draws the same until the model changes, and each change ends in one of those.
    std::optional<std::optional<QRegion>> m_paintedAsked;
    std::optional<std::optional<QRegion>> m_movingAsked;
    int m_paints = 0;
};

} // namespace velkor
