/*
 * Keeps one lazily created store and fills it in a coroutine that reports a failed read only if
 * its object still exists and is mounted.
 */
#include "home/home_target_zoom.h"

#include "home/home_notices.h"
#include "platform/storage_paths.h"

#include <QPointer>

#include <exception>

namespace velkor {

HomeTargetZoom::HomeTargetZoom(HomeShared &shared, HomeNotices &notices) : HomeConcern(shared), m_notices(notices) {}

TargetZoomStore &HomeTargetZoom::store() const
{
    if (!m_store)
        m_store = std::make_shared<TargetZoomStore>(StoragePaths::join(
            StoragePaths::homeDocumentsFolder(), QString::fromLatin1(TargetZoomStore::fileName)));
    return *m_store;
}

QCoro::Task<> HomeTargetZoom::load()
{
    // The object may be destroyed while the read is awaited, so the failure is only noted in a
    // local until this guard has been checked.
    QPointer<HomeTargetZoom> self(this);
    bool failed = false;
    try {
        co_await store().load();
    } catch (const std::exception &) {
        failed = true; // every scene keeps the zoom 1
    }
    if (!self || !mounted())
        co_return;
    if (failed)
        m_notices.status(QStringLiteral("Nie udało się odczytać skali celów"));
    update();
}

} // namespace velkor
