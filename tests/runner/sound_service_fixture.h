#pragma once

// What the sound services' tests share: a reply collected without blocking, and a stand-in for the media decoder.

#include "platform/method_channel.h"
#include "runner/pcm_clip.h"
#include "support/task_runner.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <memory>
#include <optional>

namespace velkor::test {

// The player's replies arrive on later turns; this collects one without blocking the test.
class PendingReply {
public:
    explicit PendingReply(QCoro::Task<ChannelReply> task)
    {
        [](QCoro::Task<ChannelReply> task, std::shared_ptr<std::optional<ChannelReply>> slot) -> QCoro::Task<> {
            slot->emplace(co_await task);
        }(std::move(task), m_slot);
        settle();
    }
    bool answered() const { return m_slot->has_value(); }
    const ChannelReply &reply() const { return **m_slot; }

private:
    std::shared_ptr<std::optional<ChannelReply>> m_slot = std::make_shared<std::optional<ChannelReply>>();
};

// `decodable` decodes to a tenth of a second, anything else to nothing; with `release` it answers only once that
// has finished.
inline QCoro::Task<std::optional<PcmClip>> decodeTenthOfASecond(QByteArray bytes, QByteArray decodable,
                                                               std::optional<QFuture<void>> release = std::nullopt)
{
    if (release)
        co_await *release;
    if (bytes != decodable)
        co_return std::nullopt;
    co_return PcmClip{std::vector<qint16>(4410, 100)};
}

} // namespace velkor::test
