/*
 * Keeps a stack of receivers and hands each shot to the last one added that is still registered.
 * The stack owns its list while a Registration holds only a weak pointer to it, so either may be
 * destroyed first.
 */
#include "platform/laser_shot_receivers.h"

#include <algorithm>
#include <utility>

namespace velkor {

// The moved-from id becomes 0, so its destructor leaves the entry alone.
LaserShotReceivers::Registration::Registration(Registration &&other) noexcept
    : m_entries(std::move(other.m_entries))
    , m_id(std::exchange(other.m_id, 0))
{
}

LaserShotReceivers::Registration &LaserShotReceivers::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        // The entry held so far must go first: once its id is overwritten, nothing could remove
        // it.
        release();
        m_entries = std::move(other.m_entries);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

LaserShotReceivers::Registration::~Registration()
{
    release();
}

void LaserShotReceivers::Registration::release()
{
    if (m_id == 0)
        return;
    if (const std::shared_ptr<Entries> entries = m_entries.lock()) {
        entries->erase(std::remove_if(entries->begin(), entries->end(),
                                      [id = m_id](const Entry &entry) { return entry.id == id; }),
                       entries->end());
    }
    m_entries.reset();
    m_id = 0;
}

LaserShotReceivers::Registration LaserShotReceivers::add(LaserShotReceiver &receiver)
{
    // Counted up before use, so ids start at 1 and 0 can mean not registered.
    const quint64 id = ++m_lastId;
    m_entries->push_back({id, &receiver});
    return Registration(m_entries, id);
}

LaserShotReceiver *LaserShotReceivers::newest() const
{
    return m_entries->empty() ? nullptr : m_entries->back().receiver;
}

bool LaserShotReceivers::deliver(const LaserShot &shot) const
{
    LaserShotReceiver *receiver = newest();
    if (!receiver)
        return false;
    receiver->takeLaserShot(shot);
    return true;
}

} // namespace velkor
