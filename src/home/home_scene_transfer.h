#pragma once

// The home state's scene transfer: a library stage written as a scene package file, and a package file added to the
// library as a new stage. It keeps no fields of its own: the busy flag is the library's, so that the library's own
// actions see it. Its operations live in home_scene_transfer.cpp.

#include "home/home_concern.h"

#include <QCoroTask>
#include <QString>

namespace velkor {

class HomeNotices;
class HomeStageBuilder;
class HomeStageLibrary;

class HomeSceneTransfer : public HomeConcern {
    Q_OBJECT

public:
    HomeSceneTransfer(HomeShared &shared, HomeNotices &notices, HomeStageLibrary &library,
                      const HomeStageBuilder &stageBuilder);

    // Both never fail: every way out clears the transfer flag, and every failure ends in one transfer message. An
    // import adds the package as a new library stage under a free name; a failure removes what it installed.
    QCoro::Task<> importTrainingLibrary();
    QCoro::Task<> exportTrainingLibrary();
    // An import or export is under way. The library's own actions do nothing meanwhile: the transfer writes lists
    // it took from the library and would undo their changes.
    bool libraryTransferBusy() const;

private:
    HomeNotices &m_notices;
    HomeStageLibrary &m_library;
    const HomeStageBuilder &m_stageBuilder;
};

} // namespace velkor
