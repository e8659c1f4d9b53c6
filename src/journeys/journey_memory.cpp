#include "journeys/journey_memory.h"

#include "platform/file_write_chain.h"
#include "platform/keyed_json_file.h"

#include <memory>
#include <stdexcept>

namespace velkor {

JourneyMemory::JourneyMemory(QString file, std::mt19937 random) : m_file(std::move(file)), m_random(random) {}

QCoro::Task<JourneyMemory::Reservation> JourneyMemory::reserve(JourneyKind kind)
{
    // Both draws are made here, on the caller's thread, so the generator never reaches the chain's worker.
    const int step = std::uniform_int_distribution<int>(0, 1)(m_random);
    const int any = std::uniform_int_distribution<int>(0, 2)(m_random);
    const std::string key = toUtf8(journeyKindName(kind));
    auto chosen = std::make_shared<int>(-1);

    KeyedJsonFile::Change change = [key, step, any, chosen](KeyedJsonFile::Content &content) {
        if (content.status == KeyedJsonFile::Content::Status::unreadable)
            throw std::runtime_error(toUtf8(content.error));
        // A malformed file starts from the empty object handed over here; the write then moves the file aside.
        const auto last = content.members.find(key);
        if (last != content.members.end() && last->is_number_integer())
            *chosen = static_cast<int>((last->get<std::int64_t>() % 3 + 3 + 1 + step) % 3);
        else
            *chosen = any;
        content.members[key] = *chosen;
    };
    QCoro::Task<WriteResult> writing = KeyedJsonFile(m_file).change(writeChainForFile(m_file), std::move(change));
    // Nothing of `this` is touched after the wait: the memory may be gone by then.
    const WriteResult written = co_await std::move(writing);
    if (!written)
        co_return Reservation{std::nullopt, written.error};
    co_return Reservation{*chosen, QString()};
}

} // namespace velkor
