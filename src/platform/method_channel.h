#pragma once

// Named method channels between the application and the program's native services ("velkor/timer",
// "velkor/camera_controls", …). The program registers one handler per channel name in a ChannelRegistry;
// the application calls methods through a MethodChannel and gets a ChannelReply back on a later turn of
// the event loop, never from inside invokeMethod. A channel without a handler, and a handler that does
// not know the method, answer "not implemented"; callers treat that as a service that is not there.

#include "platform/channel_value.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace velkor {

// One call as the handler receives it. (Constructors rather than aggregates: see async_flow.h on GCC 12.)
struct MethodCall {
    MethodCall(QString method = {}, ChannelValue arguments = {})
        : method(std::move(method)), arguments(std::move(arguments))
    {
    }
    QString method;
    ChannelValue arguments;
};

// What a failed call carries: an error code, a message, and optional details. Not-implemented replies
// carry only an optional message.
struct ChannelError {
    ChannelError(QString code = {}, QString message = {}, ChannelValue details = {})
        : code(std::move(code)), message(std::move(message)), details(std::move(details))
    {
    }
    QString code;
    QString message;
    ChannelValue details;
};

class ChannelReply {
public:
    enum class Kind { Success, Error, NotImplemented };

    // A success without a value (null).
    ChannelReply() = default;

    static ChannelReply success(ChannelValue value = {});
    static ChannelReply error(QString code, QString message = {}, ChannelValue details = {});
    static ChannelReply notImplemented(QString message = {});

    Kind kind() const { return m_kind; }
    bool isSuccess() const { return m_kind == Kind::Success; }
    bool isError() const { return m_kind == Kind::Error; }
    bool isNotImplemented() const { return m_kind == Kind::NotImplemented; }

    // The success value; null for a failure.
    const ChannelValue &value() const { return m_value; }
    // Code, message and details of an error; the message of a not-implemented reply.
    const ChannelError &failure() const { return m_failure; }

    // The success value, or the failure thrown as MethodCallError or MethodNotImplemented, for flows
    // that let one catch handle every failed step.
    ChannelValue valueOrThrow() const;

    QString debugText() const;
    friend bool operator==(const ChannelReply &a, const ChannelReply &b);

private:
    Kind m_kind = Kind::Success;
    ChannelValue m_value;
    ChannelError m_failure;
};

// The native side reported an error.
class MethodCallError : public std::runtime_error {
public:
    explicit MethodCallError(ChannelError error);
    const ChannelError &error() const { return m_error; }

private:
    ChannelError m_error;
};

// No native side answers the method; the message is optional.
class MethodNotImplemented : public std::runtime_error {
public:
    explicit MethodNotImplemented(QString message = {});
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A native handler. It may answer at once (co_return without waiting) or later; it may also throw
// MethodCallError or MethodNotImplemented, and any other exception answers as an error with code "error".
using ChannelHandler = std::function<QCoro::Task<ChannelReply>(MethodCall call)>;
// A handler that always answers at once.
using ImmediateChannelHandler = std::function<ChannelReply(const MethodCall &call)>;

class MethodChannel;

// Handlers by channel name. Copies share one table, so a channel keeps working whatever happens to the
// registry object it was made from.
class ChannelRegistry {
public:
    // A fresh registry without handlers (tests make their own).
    ChannelRegistry();

    // The program's registry.
    static ChannelRegistry shared();

    // Installs the handler of `channel`, replacing an earlier one; an empty handler removes it.
    void setHandler(const QString &channel, ChannelHandler handler);
    void setHandler(const QString &channel, ImmediateChannelHandler handler);
    void removeHandler(const QString &channel);
    bool hasHandler(const QString &channel) const;

    MethodChannel channel(const QString &name) const;

    struct Table; // opaque: the shared handler table

private:
    friend class MethodChannel;
    explicit ChannelRegistry(std::shared_ptr<Table> table);
    std::shared_ptr<Table> m_table;
};

class MethodChannel {
public:
    explicit MethodChannel(QString name, ChannelRegistry registry = ChannelRegistry::shared());

    const QString &name() const { return m_name; }

    // Calls `method` with `arguments`. The handler runs on the next event-loop turn (the handler in place
    // then is the one that answers), and the reply never arrives before that.
    QCoro::Task<ChannelReply> invokeMethod(const QString &method, ChannelValue arguments = {}) const;

    // The same with a callback, which is dropped when `context` is destroyed before the reply comes.
    void invokeMethod(const QString &method, ChannelValue arguments, QObject *context,
                      std::function<void(const ChannelReply &)> onReply) const;

private:
    QString m_name;
    ChannelRegistry m_registry;
};

} // namespace velkor
