#pragma once

// The home state's target zoom: the stored zoom of every scene, shared with the zoom dialog, and its first load,
// which a run's start and the zoom dialog wait for.

#include "home/home_concern.h"
#include "training/target_zoom_store.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <memory>

namespace velkor {

class HomeNotices;

class HomeTargetZoom : public HomeConcern {
    Q_OBJECT

public:
    HomeTargetZoom(HomeShared &shared, HomeNotices &notices);

    // Created at first use, on the documents folder's zoom file at that moment; shared with the zoom dialog.
    TargetZoomStore &store() const;
    std::shared_ptr<TargetZoomStore> sharedStore() const
    {
        store();
        return m_store;
    }
    // The zoom stored for the scene key (1 when none).
    double value(const QString &sceneKey) const { return store().value(sceneKey); }

    // Reads the zoom file; one that cannot be read leaves every scene at zoom 1 and says so on the status line.
    QCoro::Task<> load();
    // The first load, started by the home state's initState(); finished once it has ended, read or not.
    const QFuture<void> &loaded() const { return m_loaded; }
    void setLoaded(QFuture<void> loading) { m_loaded = std::move(loading); }

private:
    HomeNotices &m_notices;
    mutable std::shared_ptr<TargetZoomStore> m_store;
    QFuture<void> m_loaded;
};

} // namespace velkor
