#pragma once

// One loading of a value (decoded pictures, a picture set) that every caller shares: the first request starts it on
// the job pool (job_pool.h), later requests wait for that same loading, and its value is kept for the next ones. A loading that
// fails is forgotten, so that the request after it starts a new one instead of repeating the stored failure.
//
//     static SharedLoad<QImage> backdrop([] { return decodeBackdrop(); });
//     const QImage image = co_await backdrop.load();
//
// Owners usually keep one for the whole process (a static); waiters hold the loading's state, so they may outlive
// the owner. Used on the user-interface thread; only `produce` runs on the worker.

#include "platform/job_pool.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

template <typename T>
class SharedLoad {
public:
    // `produce` builds the value, or throws; it runs on a worker thread (inline when there is no application).
    explicit SharedLoad(std::function<T()> produce)
        : m_state(std::make_shared<State>())
    {
        m_state->produce = std::move(produce);
    }

    // The value of the loading under way, or of a new one when none is under way and none has succeeded. Its
    // failure reaches every caller waiting for it.
    QCoro::Task<T> load() { return awaitLoading(m_state); }

    // The value of the last successful loading, or nothing; a later failure leaves it as it was.
    const std::optional<T> &value() const { return m_state->value; }
    bool isLoading() const { return m_state->future.has_value() && !m_state->future->isFinished(); }

private:
    struct State {
        std::function<T()> produce;
        std::optional<QFuture<T>> future; // the loading under way or succeeded
        quint64 started = 0;              // loadings started, to tell a failed one from its successor
        std::optional<T> value;
    };

    static QCoro::Task<T> awaitLoading(std::shared_ptr<State> state)
    {
        if (!state->future) {
            state->future = start(state);
            ++state->started;
        }
        const quint64 loading = state->started;
        QFuture<T> future = *state->future;
        std::exception_ptr failure;
        try {
            T value = co_await future;
            state->value = value;
            co_return value;
        } catch (...) {
            failure = std::current_exception();
        }
        if (state->started == loading)
            state->future.reset(); // a retry may already have started a new loading: keep that one
        std::rethrow_exception(failure);
    }

    // The worker settles the loading itself; its value is stored by its waiters on the user-interface thread.
    static QFuture<T> start(const std::shared_ptr<State> &state)
    {
        return runOnJobPool([produce = state->produce] { return produce(); });
    }

    std::shared_ptr<State> m_state;
};

} // namespace velkor
