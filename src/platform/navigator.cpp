/*
 * Runs a stack of pages inside one QStackedLayout, with the home page at index 0 and a promise
 * kept beside every pushed page. A pushed page leaves through pop() or remove(), which take its
 * entry off the stack before finish() shows the page below, schedules the deletion, announces the
 * change and completes the promise.
 */
#include "platform/navigator.h"

#include "platform/freed_memory.h"

#include <QStackedLayout>

namespace velkor {

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Waiters must not hang when the window goes away with pages still open.
    for (auto &entry : m_entries) {
        entry.result->addResult(QVariant());
        entry.result->finish();
    }
}

void Navigator::setHomePage(QWidget *page)
{
    if (m_home) {
        m_layout->removeWidget(m_home);
        m_home->deleteLater();
    }
    m_home = page;
    m_layout->insertWidget(0, page);
    // With pages pushed, a new home page slips in underneath: the visible page stays and no signal
    // is sent.
    if (m_entries.empty()) {
        m_layout->setCurrentWidget(page);
        emit currentPageChanged(page);
    }
}

QWidget *Navigator::homePage() const
{
    return m_home;
}

QFuture<QVariant> Navigator::push(QWidget *page)
{
    // QPromise can only be moved, so sharing it keeps Entry copyable, as pop() and remove() need.
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    m_entries.push_back({page, promise});
    m_layout->addWidget(page);
    m_layout->setCurrentWidget(page);
    page->setFocus();
    emit currentPageChanged(page);
    return promise->future();
}

bool Navigator::pop(const QVariant &result)
{
    if (m_entries.empty())
        return false;
    Entry entry = m_entries.back();
    m_entries.pop_back();
    finish(entry, result);
    return true;
}

bool Navigator::remove(QWidget *page, const QVariant &result)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->page == page) {
            const bool wasTop = std::next(it) == m_entries.end();
            Entry entry = *it;
            m_entries.erase(it);
            if (wasTop) {
                finish(entry, result);
            } else {
                // A covered page leaves without changing what is shown, so there is no switch and
                // no signal.
                m_layout->removeWidget(page);
                deleteSoon(page);
                entry.result->addResult(result);
                entry.result->finish();
            }
            return true;
        }
    }
    return false;
}

void Navigator::popToHome()
{
    while (pop()) {
    }
}

void Navigator::deleteSoon(QWidget *page)
{
    // A scene page leaves its frames' large pictures with the allocator's heaps, the pool threads' among them:
    // hand them back once the page is gone, or the program stays as large as the largest scene it showed.
    connect(page, &QObject::destroyed, this, [] { returnFreedMemory(); }, Qt::QueuedConnection);
    page->deleteLater();
}

void Navigator::finish(Entry entry, const QVariant &result)
{
    // Null when no home page is set or the page below was destroyed elsewhere; the signal then
    // carries null.
    QWidget *next = m_entries.empty() ? m_home.data() : m_entries.back().page.data();
    if (next)
        m_layout->setCurrentWidget(next);
    // The page may already have been destroyed; its waiter still gets the result below.
    if (entry.page) {
        m_layout->removeWidget(entry.page);
        entry.page->hide();
        deleteSoon(entry.page);
    }
    emit currentPageChanged(next);
    // Completed last, so whoever resumes here finds the stack and the visible page already
    // updated.
    entry.result->addResult(result);
    entry.result->finish();
}

QWidget *Navigator::currentPage() const
{
    return m_layout->currentWidget();
}

int Navigator::depth() const
{
    return int(m_entries.size());
}

} // namespace velkor
