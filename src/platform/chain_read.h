#pragma once

// A store's read as a job of its write chain: it runs after the writes queued before it, off the calling thread,
// and hands its value back to the coroutine that asked.

#include "platform/write_chain.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

// What a read on the chain gave: its value, or, when it threw, what it threw and that failure's text as the chain
// reports a failed job (the Polish user text of a FormatError).
template <typename T>
struct ChainRead {
    std::optional<T> value;
    std::exception_ptr failure;
    QString error;
};

// Runs `read` as a job of `chain` and gives what it returned or threw. The job fills a slot of its own, as it runs
// on the chain's worker; the caller's object must not be touched by `read`, and may be gone after the wait. With
// `cover`, the quit may leave the read unfinished while it holds (WriteChain::QuitCover).
template <typename T>
QCoro::Task<ChainRead<T>> readOnChain(WriteChain &chain, std::function<T()> read, WriteChain::QuitCover cover = {})
{
    auto slot = std::make_shared<ChainRead<T>>();
    WriteChain::Job job = [read = std::move(read), slot] {
        try {
            slot->value.emplace(read());
        } catch (...) {
            slot->failure = std::current_exception();
            throw; // the chain turns it into the job's failure and its text
        }
        return WriteResult::success();
    };
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<WriteResult> running = chain.run(std::move(job), std::move(cover));
    const WriteResult ran = co_await running;
    slot->error = ran.error;
    co_return std::move(*slot);
}

} // namespace velkor
