#pragma once

// The city walk's people: every pose of the model, farthest first, each with a soft ground shadow and drawn as a
// cross-fade of two registered walk frames; then the approach warning over the crowd, the no-shoot notice after a
// bystander hit and, once the session has an outcome, a veil with the end banner. The texts are Polish or English
// by the language chosen when the painter is made, not through the literal translation.
//
// Shadows are the one costly part (a blurred oval per figure, up to 18 a frame): every figure's shadow is the same
// shape scaled with its box, so one blurred oval per sheet proportions is drawn once and then scaled into place.
// The walkers' cross-fades are blended side by side on pool threads before they are laid over their shadows.

#include "scene_framework/scene_painter.h"
#include "scene_kit/walker_frame_painter.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPointF;

namespace velkor {

class CityModel;

class CityActorsPainter : public ScenePainter {
public:
    explicit CityActorsPainter(const CityModel &model, bool english);
    // English when the application's language is English now.
    explicit CityActorsPainter(const CityModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The figures' cells and shadows and the notices' plates; the whole scene once the end veil is up.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    bool followsRunTimeOnly() const override { return true; }

    bool english() const { return m_english; }
    // The labels of the last paint, top to bottom.
    const QStringList &labels() const { return m_labels; }

    // One label box: `text` in Arial weight 800 at `fontSize` pixels on a dark rounded plate centred on `centre`.
    static void drawLabel(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize = 13);
    // The plate drawLabel draws for `text` at `centre`.
    static QRectF labelPlate(const QString &text, QPointF centre, int fontSize = 13);

private:
    // One figure as paint draws it: the sheet, its pose box and the two registered frames.
    struct Figure {
        const QImage *sheet = nullptr;
        QRectF box;
        WalkerFrames frames;
    };
    // The figures in the scene, farthest first; those wholly outside it are left out.
    std::vector<Figure> figures(QSizeF size) const;
    void paintShadow(QPainter &painter, const QRectF &box, double aspect);
    void paintLabels(QPainter &painter, QSizeF size);
    QString warningText(double progress, std::size_t walking) const;
    QString noShootText() const;

    struct Shadow {
        QImage image;  // the blurred oval of a reference box, premultiplied
        QRectF inBox;  // where the image goes, in units of the box height from the shadow's centre
    };

    QPointer<const CityModel> m_model;
    bool m_english;
    WalkerFramePainter m_walker;
    std::vector<SheetWalker> m_crowd; // kept for its room
    QHash<int, Shadow> m_shadows; // by sheet aspect in thousandths
    QStringList m_labels;
};

} // namespace velkor
