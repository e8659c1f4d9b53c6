// Opening a journey route's bundled pictures from a benchmark: the loading runs on the event loop, which is turned
// here until it settles.
#pragma once

#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"
#include "journeys/journey_model.h"
#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QSizeF>
#include <QString>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace velkor::bench {

struct OpenedRoute {
    std::optional<PatrolAssets> assets;
    QString error; // why the route did not load
    bool done = false;
};

namespace detail {

inline QCoro::Task<> loadRouteInto(JourneyAssets *journeys, JourneyKind kind, std::shared_ptr<OpenedRoute> outcome)
{
    try {
        PatrolAssets assets = co_await journeys->load(kind);
        outcome->assets = std::move(assets);
    } catch (const std::exception &error) {
        outcome->error = QString::fromUtf8(error.what());
    }
    outcome->done = true;
}

} // namespace detail

// The route's pictures through `journeys`, or why they did not load.
inline std::shared_ptr<OpenedRoute> openRoute(JourneyAssets &journeys, JourneyKind kind)
{
    auto outcome = std::make_shared<OpenedRoute>();
    runDetached(detail::loadRouteInto(&journeys, kind, outcome), QStringLiteral("journey route"));
    while (!outcome->done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return outcome;
}

// The route's bundled pictures, opened once for the whole program.
inline std::shared_ptr<const PatrolModelPictures> routePictures(JourneyKind kind)
{
    static std::map<JourneyKind, std::shared_ptr<const PatrolAssets>> opened;
    auto &pictures = opened[kind];
    if (!pictures) {
        const auto outcome = openRoute(JourneyAssets::shared(), kind);
        if (!outcome->assets)
            qFatal("the route %s did not load: %s", qPrintable(journeyKindName(kind)), qPrintable(outcome->error));
        pictures = std::make_shared<const PatrolAssets>(std::move(*outcome->assets));
    }
    return pictures;
}

// A running route at `size` in its first event with an opponent out (or as far as 20 s when none came).
inline std::unique_ptr<JourneyModel> runningRoute(JourneyKind kind, QSizeF size)
{
    auto model = std::make_unique<JourneyModel>(routePictures(kind), kind, 1, PatrolSettings{}, std::mt19937(7));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    while (!model->completedAt() && model->activeEnemies().empty() && model->elapsed() < 20)
        model->advance(size, 1.0 / 60);
    for (int frame = 0; frame < 30 && !model->completedAt(); ++frame)
        model->advance(size, 1.0 / 60);
    return model;
}

} // namespace velkor::bench
