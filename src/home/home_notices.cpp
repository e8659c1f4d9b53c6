/*
 * Passes each text on to a signal, a service or a view hook. A short, transfer or passing message
 * with no receiver set is dropped; load notices queue instead until the sticky hook takes them.
 */
#include "home/home_notices.h"

namespace velkor {

void HomeNotices::status(const QString &text)
{
    emit statusWritten(text);
}

void HomeNotices::shortMessage(const QString &text, int durationMs) const
{
    if (m_shared.services.showMessage)
        m_shared.services.showMessage(text, durationMs);
}

void HomeNotices::sceneTransferMessage(const QString &text) const
{
    if (m_shared.mounted && m_shared.hooks.stickyMessage)
        m_shared.hooks.stickyMessage(text, {}, {});
}

void HomeNotices::passingMessage(const QString &text) const
{
    if (m_shared.mounted && m_shared.hooks.transientMessage)
        m_shared.hooks.transientMessage(text);
}

void HomeNotices::loadNotice(const QString &text)
{
    // A text already waiting is not queued twice; once shown and cleared, it can be queued again.
    if (!m_pendingLoadNotices.contains(text))
        m_pendingLoadNotices.append(text);
    showPendingLoadNotices();
}

void HomeNotices::showPendingLoadNotices()
{
    // Notices that waited together are shown as one message: the bar holds one at a time.
    if (m_pendingLoadNotices.isEmpty() || !m_shared.hooks.stickyMessage)
        return;
    // False means nothing was shown, so the queue stays for a later call.
    if (m_shared.hooks.stickyMessage(m_pendingLoadNotices.join(u' '), {}, {}))
        m_pendingLoadNotices.clear();
}

} // namespace velkor
