#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace velkor {

// The one answer to "has this sound played?": called once with true when the clip played to its end and
// false when it was stopped. It can only be moved, so exactly one holder answers; one that is dropped
// without being called answers false then, so whoever waits on a voice that nobody will finish (its output
// gone, a queued answer discarded) hears that it did not play instead of waiting for ever.
class SoundCompletion {
public:
    SoundCompletion() = default;
    template <typename Function>
        requires(!std::is_same_v<std::decay_t<Function>, SoundCompletion> && std::is_invocable_v<Function &, bool>)
    SoundCompletion(Function function) // NOLINT: implicit, so a lambda passes as a completion
        : m_callable(std::make_unique<Holder<std::decay_t<Function>>>(std::move(function)))
    {
    }
    SoundCompletion(SoundCompletion &&other) noexcept = default;
    SoundCompletion &operator=(SoundCompletion &&other) noexcept
    {
        if (this != &other) {
            answer(false);
            m_callable = std::move(other.m_callable);
        }
        return *this;
    }
    SoundCompletion(const SoundCompletion &) = delete;
    SoundCompletion &operator=(const SoundCompletion &) = delete;
    ~SoundCompletion() { answer(false); }

    explicit operator bool() const { return m_callable != nullptr; }
    // Answers at most once; later calls do nothing.
    void operator()(bool finished) { answer(finished); }

private:
    struct Callable {
        virtual ~Callable() = default;
        virtual void call(bool finished) = 0;
    };
    template <typename Function>
    struct Holder final : Callable {
        explicit Holder(Function function) : function(std::move(function)) {}
        void call(bool finished) override { function(finished); }
        Function function;
    };

    void answer(bool finished)
    {
        // Released first, so a callback that drops the last reference to whatever holds this is safe.
        if (const std::unique_ptr<Callable> callable = std::move(m_callable))
            callable->call(finished);
    }

    std::unique_ptr<Callable> m_callable;
};

} // namespace velkor
