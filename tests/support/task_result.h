#pragma once

// A running task looked at from plain test code the way a QFuture is: isFinished() once it has ended, then
// result() (its failure rethrown). Assigning a task starts watching it: `future = showTargetZoom(...)`.

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace velkor::test {

template <typename T>
class TaskResult {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    // Shared with the watching coroutine, which may end after this object is gone.
    struct State {
        bool finished = false;
        std::optional<Stored> value;
        std::exception_ptr error;
    };

public:
    TaskResult() = default;
    TaskResult(QCoro::Task<T> task) : m_state(std::make_shared<State>()) { watch(std::move(task), m_state); }

    bool isFinished() const { return m_state && m_state->finished; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    U result() const
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        return *m_state->value;
    }

    // Moves the value out of a task that has finished (its failure rethrown).
    T take()
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*m_state->value);
    }

private:
    static QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                state->value = true;
            } else {
                state->value.emplace(co_await task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace velkor::test
