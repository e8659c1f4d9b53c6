/*
 * Keeps the shot handlers in one vector ordered by registration, and ties each entry to its
 * SceneShotRegistration by an id. Ids start at 1, so 0 marks a registration that owns no entry.
 */
#include "steel_arena/scene_shot_slot.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velkor {

namespace {

struct Entry {
    quint64 id;
    SceneShotHandler handler;
};

std::vector<Entry> &entries()
{
    static std::vector<Entry> registered;
    return registered;
}

quint64 nextId()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

SceneShotRegistration::SceneShotRegistration(SceneShotHandler handler)
    : m_id(nextId())
{
    entries().push_back({m_id, std::move(handler)});
}

// Zeroing the source's id makes its destructor do nothing; the entry keeps its place in the stack.
SceneShotRegistration::SceneShotRegistration(SceneShotRegistration &&other) noexcept
    : m_id(std::exchange(other.m_id, 0))
{
}

SceneShotRegistration &SceneShotRegistration::operator=(SceneShotRegistration &&other) noexcept
{
    if (this != &other) {
        // The entry held so far goes first, otherwise no registration would be left to remove it.
        release();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

SceneShotRegistration::~SceneShotRegistration()
{
    release();
}

void SceneShotRegistration::release()
{
    if (m_id == 0)
        return;
    auto &all = entries();
    all.erase(std::remove_if(all.begin(), all.end(), [id = m_id](const Entry &entry) { return entry.id == id; }),
              all.end());
    m_id = 0;
}

SceneShotHandler sceneShotHandler()
{
    const auto &all = entries();
    return all.empty() ? SceneShotHandler() : all.back().handler;
}

std::optional<double> &sceneShotTimestamp()
{
    static std::optional<double> timestamp;
    return timestamp;
}

bool deliverSceneShot(QPointF scenePoint, std::optional<double> timestamp)
{
    // This is a copy, so the handler stays alive even if it closes its own screen and erases its
    // entry during the call.
    const SceneShotHandler handler = sceneShotHandler();
    if (!handler)
        return false;
    struct ClearAfterCall {
        ~ClearAfterCall() { sceneShotTimestamp().reset(); }
    } clear;
    sceneShotTimestamp() = timestamp;
    handler(scenePoint);
    return true;
}

} // namespace velkor
