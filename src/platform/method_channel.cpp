/*
 * Carries calls on named channels to their handlers as coroutines, and turns what a handler
 * returns or throws into a reply value. A call takes the shared table, the channel name and the
 * arguments into its own frame, waits a turn, looks the handler up and runs it; the callback form
 * wraps that same task and runs detached. Copies of a registry, and the channels made from them,
 * share one table, so a handler set through one copy also serves calls already waiting. The table
 * has no lock, so registering and calling belong on one thread.
 */
#include "platform/method_channel.h"

#include "platform/async_flow.h"

#include <QHash>
#include <QPointer>

namespace velkor {

// No entry holds an empty handler: both setHandler overloads turn one into a removal, so a key in
// the table means a callable handler.
struct ChannelRegistry::Table {
    QHash<QString, ChannelHandler> handlers;
};

namespace {

// Handler and call are taken by value so that the coroutine frame owns them. A throw from the
// handler is kept in the task and comes out at the co_await in runHandler.
QCoro::Task<ChannelReply> answerAtOnce(ImmediateChannelHandler handler, MethodCall call)
{
    co_return handler(call);
}

QCoro::Task<ChannelReply> runHandler(ChannelHandler handler, MethodCall call)
{
    // The handler copy lives in this frame until its task is done, so a handler that captures state and
    // suspends keeps that state even if it is replaced in the registry meanwhile.
    try {
        // Awaiting inside the try also catches what a handler throws after it has suspended. The
        // two channel exceptions derive from std::runtime_error, so they must be caught before
        // std::exception or their code, details and kind would be lost.
        co_return co_await handler(std::move(call));
    } catch (const MethodCallError &error) {
        co_return ChannelReply::error(error.error().code, error.error().message, error.error().details);
    } catch (const MethodNotImplemented &error) {
        co_return ChannelReply::notImplemented(error.message());
    } catch (const std::exception &error) {
        co_return ChannelReply::error(QStringLiteral("error"), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        co_return ChannelReply::error(QStringLiteral("error"), QStringLiteral("unknown exception"));
    }
}

QCoro::Task<ChannelReply> deliver(std::shared_ptr<const ChannelRegistry::Table> table, QString channel,
                                  MethodCall call)
{
    // The caller gets its task back before any handler code runs.
    co_await nextTurn();
    // A name without an entry gives an empty handler and adds nothing to the table.
    ChannelHandler handler = table->handlers.value(channel);
    if (!handler)
        co_return ChannelReply::notImplemented();
    co_return co_await runHandler(std::move(handler), std::move(call));
}

QCoro::Task<> replyToCallback(QCoro::Task<ChannelReply> reply, QPointer<QObject> context, bool hasContext,
                              std::function<void(const ChannelReply &)> onReply)
{
    const ChannelReply answer = co_await reply;
    // The pointer is null both for a destroyed context and for a call made without one; hasContext
    // tells them apart, so a call without a context still gets its reply.
    if (hasContext && !context)
        co_return;
    if (onReply)
        onReply(answer);
}

} // namespace

ChannelReply ChannelReply::success(ChannelValue value)
{
    ChannelReply reply;
    reply.m_value = std::move(value);
    return reply;
}

ChannelReply ChannelReply::error(QString code, QString message, ChannelValue details)
{
    ChannelReply reply;
    reply.m_kind = Kind::Error;
    reply.m_failure = ChannelError{std::move(code), std::move(message), std::move(details)};
    return reply;
}

ChannelReply ChannelReply::notImplemented(QString message)
{
    ChannelReply reply;
    reply.m_kind = Kind::NotImplemented;
    reply.m_failure.message = std::move(message);
    return reply;
}

ChannelValue ChannelReply::valueOrThrow() const
{
    switch (m_kind) {
    case Kind::Success:
        break;
    case Kind::Error:
        throw MethodCallError(m_failure);
    case Kind::NotImplemented:
        throw MethodNotImplemented(m_failure.message);
    }
    return m_value;
}

QString ChannelReply::debugText() const
{
    switch (m_kind) {
    case Kind::Success:
        return QStringLiteral("success(%1)").arg(m_value.debugText());
    case Kind::Error:
        // The three texts are filled in with a single arg call, so a "%3" inside a message stays
        // as it is.
        return QStringLiteral("error(%1, %2, %3)")
            .arg(ChannelValue(m_failure.code).debugText(), ChannelValue(m_failure.message).debugText(),
                 m_failure.details.debugText());
    case Kind::NotImplemented:
        return QStringLiteral("notImplemented(%1)").arg(ChannelValue(m_failure.message).debugText());
    }
    return {};
}

bool operator==(const ChannelReply &a, const ChannelReply &b)
{
    return a.m_kind == b.m_kind && a.m_value == b.m_value && a.m_failure.code == b.m_failure.code
        && a.m_failure.message == b.m_failure.message && a.m_failure.details == b.m_failure.details;
}

// The base is initialised before m_error, so the text is built before the error is moved from:
// code "busy" and message "in use" give "busy: in use".
MethodCallError::MethodCallError(ChannelError error)
    : std::runtime_error(QStringLiteral("%1: %2").arg(error.code, error.message).toStdString()),
      m_error(std::move(error))
{
}

// The fallback text goes to what() only; message() stays empty, and so does the message of the
// reply made from it.
MethodNotImplemented::MethodNotImplemented(QString message)
    : std::runtime_error(message.isEmpty() ? std::string("method not implemented") : message.toStdString()),
      m_message(std::move(message))
{
}

ChannelRegistry::ChannelRegistry() : m_table(std::make_shared<Table>()) {}

ChannelRegistry::ChannelRegistry(std::shared_ptr<Table> table) : m_table(std::move(table)) {}

ChannelRegistry ChannelRegistry::shared()
{
    static const std::shared_ptr<Table> table = std::make_shared<Table>();
    return ChannelRegistry(table);
}

void ChannelRegistry::setHandler(const QString &channel, ChannelHandler handler)
{
    if (!handler) {
        removeHandler(channel);
        return;
    }
    m_table->handlers.insert(channel, std::move(handler));
}

void ChannelRegistry::setHandler(const QString &channel, ImmediateChannelHandler handler)
{
    // Checked before wrapping: the lambda below is never empty, so an empty handler inside it
    // would count as registered and answer with an error instead of "not implemented".
    if (!handler) {
        removeHandler(channel);
        return;
    }
    setHandler(channel, ChannelHandler([handler = std::move(handler)](MethodCall call) {
                   return answerAtOnce(handler, std::move(call));
               }));
}

void ChannelRegistry::removeHandler(const QString &channel)
{
    m_table->handlers.remove(channel);
}

bool ChannelRegistry::hasHandler(const QString &channel) const
{
    return m_table->handlers.contains(channel);
}

MethodChannel ChannelRegistry::channel(const QString &name) const
{
    return MethodChannel(name, *this);
}

MethodChannel::MethodChannel(QString name, ChannelRegistry registry)
    : m_name(std::move(name)), m_registry(std::move(registry))
{
}

QCoro::Task<ChannelReply> MethodChannel::invokeMethod(const QString &method, ChannelValue arguments) const
{
    // Not a coroutine itself: the channel object may be a temporary, so the frame gets its own copies.
    return deliver(m_registry.m_table, m_name, MethodCall{method, std::move(arguments)});
}

void MethodChannel::invokeMethod(const QString &method, ChannelValue arguments, QObject *context,
                                 std::function<void(const ChannelReply &)> onReply) const
{
    runDetached(replyToCallback(invokeMethod(method, std::move(arguments)), QPointer<QObject>(context),
                                context != nullptr, std::move(onReply)),
                QStringLiteral("reply of %1.%2").arg(m_name, method));
}

} // namespace velkor
