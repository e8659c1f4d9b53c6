#pragma once

// A small scene for the host tests: the steel arena's model with plain painters that count their paints, so a test
// can tell when the host painted which layer.

#include "scene_framework/reactive_scene.h"
#include "scene_framework/reactive_scene_definition.h"
#include "steel_arena/steel_arena_model.h"

#include <QPainter>

#include <memory>

namespace velkor::test {

// A flat backdrop with a stripe; counts its paints.
class CountingBackdrop : public ScenePainter {
public:
    explicit CountingBackdrop(bool followsModel = false) : m_follows(followsModel) {}
    void paint(QPainter &painter, QSizeF size) override
    {
        ++paints;
        painter.fillRect(QRectF(QPointF(0, 0), size), QColor(20, 28, 40));
        painter.fillRect(QRectF(0, size.height() * 0.6, size.width(), 4), QColor(60, 90, 110));
    }
    bool followsModel() const override { return m_follows; }

    int paints = 0;

private:
    bool m_follows;
};

// A light disc for every standing plate, a teal one for every fallen plate.
class PlateDiscs : public ScenePainter {
public:
    explicit PlateDiscs(const SteelArenaModel &model) : m_model(model) {}
    void paint(QPainter &painter, QSizeF size) override
    {
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
            painter.setBrush(m_model.fallTimes()[i] ? QColor(40, 200, 180) : QColor(220, 220, 220));
            const double r = m_model.radius(size);
            painter.drawEllipse(m_model.center(i, size), r, r);
        }
    }

private:
    const SteelArenaModel &m_model;
};

inline ReactiveSceneDefinition hostTestDefinition(std::shared_ptr<ScenePainter> backdrop = nullptr)
{
    ReactiveSceneDefinition definition;
    definition.title = QStringLiteral("TEST ARENA");
    definition.subtitle = QStringLiteral("Sześć celów.");
    definition.breadcrumb = QStringLiteral("SCENA 00 / TEST");
    definition.category = QStringLiteral("STEEL");
    definition.storageKey = QStringLiteral("host_test_sessions");
    definition.staticModeLabel = QStringLiteral("STATYCZNE");
    definition.motionModeLabel = QStringLiteral("WAHADŁO");
    definition.impactSound = QStringLiteral("steelHit");
    definition.impactOnHit = true;
    definition.showsModeButtons = true;
    definition.hintText = QStringLiteral("Trafiaj cele.");
    definition.createScene = reactiveSceneFactory<SteelArenaModel>({
        .createModel = [] { return std::make_unique<SteelArenaModel>(); },
        .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<PlateDiscs>(model); },
    });
    definition.environmentPainter = backdrop ? std::move(backdrop) : std::make_shared<CountingBackdrop>();
    return definition;
}

} // namespace velkor::test
