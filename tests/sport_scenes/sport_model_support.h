#pragma once

#include "scene_framework/scene_painter.h"
#include "sport_scenes/sport_model.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace velkor::test {

inline const QSizeF sportView(1280, 720);

// A live run right after the start signal: no lead-in, no demonstration.
inline std::unique_ptr<SportModel> liveSportModel(SportKind kind, SportSettings settings = {}, bool motion = true,
                                                  double adaptiveInterval = SportModel::defaultAdaptiveInterval,
                                                  std::uint32_t seed = 7)
{
    auto model = std::make_unique<SportModel>(kind, settings, adaptiveInterval, seed);
    model->reset({.awaitSignal = true, .demonstration = false, .motion = motion});
    model->beginOnSignal();
    return model;
}

// Advances in frames of `frame` seconds until `seconds` have passed or the run completed.
inline void runFor(SportModel &model, double seconds, double frame = 1.0 / 60)
{
    for (double done = 0; done < seconds - 1e-12 && !model.completedAt(); done += frame)
        model.advance(sportView, std::min(frame, seconds - done));
}

// `painter`'s paint of a scene of `size` on a transparent picture.
inline QImage paintWith(ScenePainter &painter, QSizeF size = sportView)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

} // namespace velkor::test
