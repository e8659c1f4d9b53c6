#pragma once

#include "platform/method_channel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velkor::test {

// A scripted native side of one channel: it records every call and answers from its script. Methods
// without a script answer "not implemented", like a native service that lacks them.
class FakeChannel {
public:
    FakeChannel(ChannelRegistry registry, QString name);
    // Removes its handler, so the channel answers "not implemented" again. Calls still held stay
    // unanswered, as with a native side that went away.
    ~FakeChannel();
    FakeChannel(const FakeChannel &) = delete;
    FakeChannel &operator=(const FakeChannel &) = delete;

    MethodChannel channel() const;

    // Every later call of `method` answers `reply` (or what `reply` makes of the arguments).
    void answer(const QString &method, ChannelReply reply);
    void answer(const QString &method, std::function<ChannelReply(const ChannelValue &arguments)> reply);

    // Later calls of `method` wait until the test answers them with answerHeld, oldest first.
    void hold(const QString &method);
    int heldCount() const;
    bool answerHeld(ChannelReply reply);

    const QList<MethodCall> &calls() const;
    QStringList methods() const; // the called method names, in call order

    struct State; // opaque: shared with the handler

private:
    ChannelRegistry m_registry;
    QString m_name;
    std::shared_ptr<State> m_state;
};

} // namespace velkor::test
