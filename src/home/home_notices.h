#pragma once

// Where the home state's concerns tell the user something, so that none of them reaches into another to do it: the
// status line under the stage (the run's), a short message at the bottom of the window, the notices of what a load
// left out, and the messages of moving scenes in and out of the library. The facade wires the status line to the
// run once the run is made; each concern gets the notices in its constructor.

#include "home/home_concern.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace velkor {

class HomeNotices : public QObject {
    Q_OBJECT

public:
    explicit HomeNotices(HomeShared &shared) : m_shared(shared) {}

    // The status line under the stage: announced as statusWritten().
    void status(const QString &text);
    // `text` at the bottom of the window for `durationMs`; nothing while no view has handed in its message bar.
    void shortMessage(const QString &text, int durationMs) const;
    // Shows `text` as it is when the home screen is shown, until the user dismisses it: a failure, a format error,
    // a folder to check or a report read at one's own pace must not go before it is read. The scene transfers'
    // messages are Polish in both languages; the record exports and the backup import translate theirs before.
    void sceneTransferMessage(const QString &text) const;
    // Shows `text` as it is for a short while when the home screen is shown, with a close button to end it sooner:
    // a success (an export, an import, a custom target saved, a scene edit applied) or that a scene export is under
    // way. It lets clicks beside its close button through to the controls beneath it (the exports' own buttons lie
    // under it); a message that stays and was shown before comes back when it has gone.
    void passingMessage(const QString &text) const;
    // Tells the user once of what a load left out: now, or when the next sticky messages are set.
    void loadNotice(const QString &text);
    // Notices that waited together are shown as one message, once something can show them.
    void showPendingLoadNotices();

signals:
    // A concern wrote the status line; the facade hands it to the run, whose line it is.
    void statusWritten(const QString &text);

private:
    HomeShared &m_shared;
    QStringList m_pendingLoadNotices;
};

} // namespace velkor
