#pragma once

// Where the home state's concerns tell the user something, so that none of them reaches into another to do it: the
// status line under the stage (the run's), a short message at the bottom of the window, the notices of what a load
// left out, and the messages of moving scenes in and out of the library. The facade wires it once; each concern
// gets it in its constructor.

#include "home/home_concern.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velkor {

class HomeNotices {
public:
    explicit HomeNotices(HomeShared &shared) : m_shared(shared) {}
    HomeNotices(const HomeNotices &) = delete;
    HomeNotices &operator=(const HomeNotices &) = delete;

    // Where status() writes: the run's status line, set by the facade once the run exists.
    void setStatusLine(std::function<void(const QString &text)> statusLine) { m_statusLine = std::move(statusLine); }

    // The status line under the stage.
    void status(const QString &text) const;
    // `text` at the bottom of the window for `durationMs`; nothing while no view has handed in its message bar.
    void shortMessage(const QString &text, int durationMs) const;
    // Shows `text` as it is while the home screen is shown: the scene transfers' messages are Polish in both
    // languages, the record exports and the backup import translate theirs before.
    void sceneTransferMessage(const QString &text) const;
    // Tells the user once of what a load left out: now, or when the next sticky messages are set.
    void loadNotice(const QString &text);
    // Notices that waited together are shown as one message, once something can show them.
    void showPendingLoadNotices();

private:
    HomeShared &m_shared;
    std::function<void(const QString &)> m_statusLine;
    QStringList m_pendingLoadNotices;
};

} // namespace velkor
