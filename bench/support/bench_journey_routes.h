// Opening a journey route's bundled pictures from a benchmark: the loading runs on the event loop, which is turned
// here until it settles.
#pragma once

#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_assets.h"
#include "platform/async_flow.h"

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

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

} // namespace velkor::bench
