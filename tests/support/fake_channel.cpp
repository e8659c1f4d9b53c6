/*
 * Registers a handler under the channel's name that logs each call, then either parks it on a
 * promise or answers it from a script. The test sets scripts and holds through the same state that
 * the handler reads, so a change takes effect from the next call on.
 */
#include "support/fake_channel.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QSet>

#include <deque>

namespace velkor::test {

// Shared ownership lets a handler coroutine that is still suspended outlive the FakeChannel.
struct FakeChannel::State {
    QHash<QString, std::function<ChannelReply(const ChannelValue &)>> scripts;
    QSet<QString> held;
    std::deque<std::shared_ptr<QPromise<ChannelReply>>> waiting;
    QList<MethodCall> calls;
};

namespace {

// Both parameters are taken by value because the coroutine frame must own them across the
// suspension.
QCoro::Task<ChannelReply> handle(std::shared_ptr<FakeChannel::State> state, MethodCall call)
{
    state->calls << call;
    // A hold is looked up before the scripts, so it wins over an answer set earlier for the same
    // method.
    if (state->held.contains(call.method)) {
        auto promise = std::make_shared<QPromise<ChannelReply>>();
        QFuture<ChannelReply> future = promise->future();
        promise->start();
        // Queued before the coroutine suspends, so answerHeld can find the call.
        state->waiting.push_back(promise);
        co_return co_await future;
    }
    const auto script = state->scripts.value(call.method);
    if (!script)
        co_return ChannelReply::notImplemented();
    co_return script(call.arguments);
}

} // namespace

FakeChannel::FakeChannel(ChannelRegistry registry, QString name)
    : m_registry(std::move(registry)), m_name(std::move(name)), m_state(std::make_shared<State>())
{
    m_registry.setHandler(m_name, ChannelHandler([state = m_state](MethodCall call) {
                              return handle(state, std::move(call));
                          }));
}

FakeChannel::~FakeChannel()
{
    m_registry.removeHandler(m_name);
}

MethodChannel FakeChannel::channel() const
{
    return m_registry.channel(m_name);
}

void FakeChannel::answer(const QString &method, ChannelReply reply)
{
    answer(method, [reply](const ChannelValue &) { return reply; });
}

void FakeChannel::answer(const QString &method, std::function<ChannelReply(const ChannelValue &)> reply)
{
    // Ends the hold for later calls only; those already waiting still need answerHeld.
    m_state->held.remove(method);
    m_state->scripts.insert(method, std::move(reply));
}

void FakeChannel::hold(const QString &method)
{
    m_state->held.insert(method);
}

// Counts waiting calls, not methods on hold.
int FakeChannel::heldCount() const
{
    return static_cast<int>(m_state->waiting.size());
}

// One queue serves all held methods, so the reply goes to the oldest call whatever its method;
// false when none waits.
bool FakeChannel::answerHeld(ChannelReply reply)
{
    if (m_state->waiting.empty())
        return false;
    const auto promise = m_state->waiting.front();
    m_state->waiting.pop_front();
    promise->addResult(std::move(reply));
    promise->finish();
    return true;
}

const QList<MethodCall> &FakeChannel::calls() const
{
    return m_state->calls;
}

QStringList FakeChannel::methods() const
{
    QStringList names;
    for (const MethodCall &call : m_state->calls)
        names << call.method;
    return names;
}

} // namespace velkor::test
